// Application services: text resources by path, the clock the game sees, opening addresses,
// and the screen height.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "platform/application/app_services.h"
#include "platform/engine/engine.h"
#include "platform/ui/display.h"

namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

// Runs SwitchableAppServices over a real engine whose two asset folders are small trees in the
// temporary directory. SetUp writes the trees before it creates the engine, and TearDown lets go
// of the engine before it deletes them. Each test builds its own services from the shared engine
// and settings, then changes one outside input, such as the clock, the platform or the display,
// and checks what the services answer.
class AppServicesTest : public ::testing::Test {
 protected:
  void SetUp() override {
    root_ = fs::temp_directory_path() /
            ("shocker_app_" + std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()));
    // The folder is named after the test, so a run that was cut short may have left one behind.
    // Stale files would otherwise mix with the new ones.
    fs::remove_all(root_);
    Write("first/Resources/Languages/local_de.txt", "msgid \"a\"\nmsgstr \"erste\"\n");
    Write("second/Resources/Languages/local_de.txt", "shadowed");
    Write("second/Resources/Languages/local_pt.txt", "segunda");
    Write("second/Resources/notes", "no extension");
    // Sits beside Resources and not below it. The lookups that try to climb out aim at this file.
    Write("first/secret", "outside the resources");
    engine::EngineOptions options;
    options.assetFolders = {root_ / "first", root_ / "second"};
    engine_ = std::make_unique<engine::Engine>(options);
    settings_.packageId = "com.example.app";
  }
  void TearDown() override {
    engine_.reset();
    fs::remove_all(root_);
  }
  void Write(const std::string& relative, const std::string& text) {
    fs::path p = root_ / relative;
    fs::create_directories(p.parent_path());
    // The stream is a temporary, so it is flushed and closed at the end of this statement and the
    // file is complete for the next step.
    std::ofstream(p) << text;
  }

  fs::path root_;
  std::unique_ptr<engine::Engine> engine_;
  application::Settings settings_;
};

TEST_F(AppServicesTest, TextResourcesAreFoundBelowResourcesAndNowhereElse) {
  application::SwitchableAppServices app(*engine_, settings_);
  struct Case {
    std::string path;
    std::optional<std::string> text;
  };
  // The extension .txt may be left off or written out, and a file without one is found as it is.
  // Both "../secret" and "Languages/../../secret" lead to first/secret, and so does the absolute
  // path. That file exists, so an empty result there means the path was refused and not that
  // nothing was found.
  const Case cases[] = {
      {"Languages/local_de", "msgid \"a\"\nmsgstr \"erste\"\n"},  // the first folder wins
      {"Languages/local_pt", "segunda"},
      {"Languages/local_pt.txt", "segunda"},
      {"notes", "no extension"},
      {"Languages/local_xx", std::nullopt},
      {"../secret", std::nullopt},
      {"Languages/../../secret", std::nullopt},
      {(root_ / "first/secret").string(), std::nullopt},
      {"Languages\\local_de", std::nullopt},
      {"", std::nullopt},
      {"Languages", std::nullopt},  // a folder is not a resource
  };
  for (const auto& c : cases) EXPECT_EQ(app.LoadTextResource(c.path), c.text) << c.path;
}

// The check that a resource lies inside the asset folders is made at every read, on the file
// actually opened: one swapped for a link out (or for a file behind a folder link out) while
// the app runs is refused, with an error, and the same name reads again once it is back.
TEST_F(AppServicesTest, AResourceSwappedForALinkOutWhileRunningIsNotRead) {
  application::SwitchableAppServices app(*engine_, settings_);
  const fs::path file = root_ / "second/Resources/Languages/local_pt.txt";
  ASSERT_EQ(app.LoadTextResource("Languages/local_pt"), "segunda");  // the index is built

  Write("outside/stolen.txt", "stolen");
  fs::remove(file);
  fs::create_symlink(root_ / "outside/stolen.txt", file);
  EXPECT_EQ(app.LoadTextResource("Languages/local_pt"), std::nullopt);

  fs::remove(file);
  fs::rename(root_ / "second/Resources/Languages", root_ / "second/Resources/Kept");
  fs::create_directories(root_ / "outside/Languages");
  Write("outside/Languages/local_pt.txt", "stolen too");
  fs::create_directory_symlink(root_ / "outside/Languages", root_ / "second/Resources/Languages");
  EXPECT_EQ(app.LoadTextResource("Languages/local_pt"), std::nullopt);

  fs::remove(root_ / "second/Resources/Languages");
  fs::rename(root_ / "second/Resources/Kept", root_ / "second/Resources/Languages");
  Write("second/Resources/Languages/local_pt.txt", "segunda again");
  EXPECT_EQ(app.LoadTextResource("Languages/local_pt"), "segunda again");
}

TEST_F(AppServicesTest, TheClockCanBeMovedByHours) {
  const application::LocalTime start{std::chrono::milliseconds(1'700'000'000'000)};
  auto clock = std::make_shared<application::ManualClock>(start);
  application::SwitchableAppServices app(*engine_, settings_, {.clock = clock});
  EXPECT_EQ(app.Now(), start);
  app.ShiftClock(4h);
  EXPECT_EQ(app.Now(), start + 4h);
  // Moves the clock underneath after the shift was made. Services that had stored a fixed time in
  // ShiftClock would still answer start + 4h; the expected sum shows that the shift is added on
  // each reading.
  clock->Advance(30min);
  EXPECT_EQ(app.Now(), start + 4h + 30min);
}

TEST_F(AppServicesTest, AnOpenedAddressReachesTheOpenerWithThePlatformThenTheListeners) {
  application::SwitchableAppServices app(*engine_, settings_);
  std::vector<std::string> opened, told;
  app.SetUrlOpener([&](const std::string& url, application::RuntimePlatform platform) {
    // Throws before anything is recorded, so a failed address is missing from the opened list too.
    if (url.rfind("market:", 0) == 0 && platform == application::RuntimePlatform::Android) {
      throw std::runtime_error("no store app");
    }
    opened.push_back(std::string(application::RuntimePlatformName(platform)) + " " + url);
  });
  app.AddUrlListener([&](const std::string& url) { told.push_back(url); });

  app.OpenURL("https://example.com");
  // The opener's exception must pass through to the caller, and the listeners must not hear of the
  // address.
  EXPECT_THROW(app.OpenURL("market://details?id=a.b"), std::runtime_error);
  // The same address now succeeds, so the platform is looked up at each call. The first entry
  // shows that it is Android until it is set.
  app.SetPlatform(application::RuntimePlatform::Desktop);
  app.OpenURL("market://details?id=a.b");
  EXPECT_EQ(opened, (std::vector<std::string>{"android https://example.com", "desktop market://details?id=a.b"}));
  EXPECT_EQ(told, (std::vector<std::string>{"https://example.com", "market://details?id=a.b"})) << "only opened ones";
}

TEST_F(AppServicesTest, ScreenHeightIsTheDisplays) {
  application::SwitchableAppServices app(*engine_, settings_);
  // Set after the services were built, so the height must be read from the display on request and
  // not copied at construction.
  engine_->Service<engine::Display>().height = 1280;
  EXPECT_EQ(app.screenHeight(), 1280);
  EXPECT_EQ(app.identifier(), "com.example.app");
}

}  // namespace
