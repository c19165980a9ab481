// The store through the real app: while another process holds the store's lock, every save
// the app makes (a script's `prefs set`, the game's own) fails out loud, `prefs set` says
// "ok": false, and the run's exit status is 1; once the lock is gone the next save writes
// everything the run kept.

#include <gtest/gtest.h>
#include <sqlite3.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "other_process.h"
#include "platform/storage/data_dir.h"
#include "soak/app_process.h"
#include "temp_dir.h"

namespace {

namespace fs = std::filesystem;
using Json = nlohmann::json;

void HoldTheLockUntilTold(const fs::path& file, const storage_test::Step& step) {
  sqlite3* db = nullptr;
  if (sqlite3_open(file.c_str(), &db) != SQLITE_OK || sqlite3_exec(db, "BEGIN EXCLUSIVE", nullptr, nullptr, nullptr) != SQLITE_OK) {
    _exit(5);
  }
  step.Signal();
  step.Wait();
  sqlite3_exec(db, "ROLLBACK", nullptr, nullptr, nullptr);
  sqlite3_close(db);
}

class AppStore : public ::testing::Test {
 protected:
  AppStore() {
    fs::create_directories(data_);
    // A store with one value, as an earlier run left it.
    AppProcess first(SHOCKER_APP, Args(), (dir_.path() / "first.err").string());
    EXPECT_EQ(first.Send({"prefs set Sound int 1"}), std::vector<Json>{Json::parse(R"({"key": "Sound", "ok": true})")});
    EXPECT_EQ(first.Finish(), 0);
  }
  std::vector<std::string> Args(const std::string& scene = "") const {
    std::vector<std::string> args = {"--headless", "--script", "-", "--seed", "1", "--data-dir", data_.string()};
    if (!scene.empty()) args.insert(args.end(), {"--scene", scene});
    return args;
  }

  storage_test::TempDir dir_;
  fs::path data_ = dir_.path() / "data";
  fs::path file_ = engine::PrefsFile(data_);
};

TEST_F(AppStore, ASaveTheLockKeepsOutIsReportedAndWrittenOnceTheLockIsGone) {
  storage_test::OtherProcess other(false, [&](const storage_test::Step& step) { HoldTheLockUntilTold(file_, step); });
  ASSERT_TRUE(other.step().Wait());

  AppProcess app(SHOCKER_APP, Args(), (dir_.path() / "app.err").string());
  auto lines = app.Send({"prefs set Vibration int 1", "prefs get Sound int"});
  ASSERT_EQ(lines.size(), 2u);
  EXPECT_EQ(lines[0]["ok"], false) << lines[0];
  EXPECT_NE(lines[0]["error"].get<std::string>().find("locked"), std::string::npos) << lines[0];
  other.step().Signal();
  ASSERT_EQ(other.Join(), 0);

  lines = app.Send({"prefs set Light int 1", "prefs get Sound int"});
  ASSERT_EQ(lines.size(), 2u);
  EXPECT_EQ(lines[0], Json::parse(R"({"key": "Light", "ok": true})"));
  EXPECT_EQ(lines[1]["value"], 1) << "the file's values come in once it can be read";
  EXPECT_EQ(app.Finish(), 1) << "a save failed during the run";

  AppProcess after(SHOCKER_APP, Args(), (dir_.path() / "after.err").string());
  lines = after.Send({"prefs get Sound int", "prefs get Vibration int", "prefs get Light int"});
  ASSERT_EQ(lines.size(), 3u);
  for (const Json& line : lines) EXPECT_EQ(line["value"], 1) << line;
  EXPECT_EQ(after.Finish(), 0);
}

// A save of the game's own (a language choice) fails without any command failing: the exit
// status still says so, and the save at exit writes what it kept once the lock is gone.
TEST_F(AppStore, AFailedSaveOfTheGameItselfMakesTheRunFailAndTheExitWritesIt) {
  storage_test::OtherProcess other(false, [&](const storage_test::Step& step) { HoldTheLockUntilTold(file_, step); });
  ASSERT_TRUE(other.step().Wait());

  AppProcess app(SHOCKER_APP, Args("ChoseRegularOrSkin"), (dir_.path() / "app.err").string());
  auto lines = app.Send({"frames 2", "call ManagerOfScene.LanguageBtn false", "frames 2",
                         "call LanguageManager.TurnOnOffLanguages 2", "log"});
  ASSERT_GE(lines.size(), 4u);
  EXPECT_EQ(lines[3]["ok"], true) << lines[3];
  bool reported = false;
  for (size_t i = 4; i < lines.size(); ++i) {
    reported = reported || (lines[i]["level"] == "error" &&
                            lines[i]["text"].get<std::string>().find("Could not save preferences") != std::string::npos);
  }
  EXPECT_TRUE(reported) << "the failed save is in the log";
  other.step().Signal();
  ASSERT_EQ(other.Join(), 0);
  EXPECT_EQ(app.Finish(), 1);

  AppProcess after(SHOCKER_APP, Args(), (dir_.path() / "after.err").string());
  lines = after.Send({"prefs get Language text", "prefs get LanguageNumber int", "prefs get Sound int"});
  ASSERT_EQ(lines.size(), 3u);
  EXPECT_EQ(lines[0]["value"], "de");
  EXPECT_EQ(lines[1]["value"], 2);
  EXPECT_EQ(lines[2]["value"], 1);
  EXPECT_EQ(after.Finish(), 0);
}

}  // namespace
