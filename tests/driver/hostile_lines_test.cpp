// Driver lines with numbers and literals chosen to break it: each must end, at once, with a
// clear error, and leave game time finite and the probe's fields as they were.

#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "driver/command_support.h"
#include "platform/engine/engine.h"
#include "probe.h"
#include "platform/storage/data_dir.h"
#include "platform/storage/sqlite_preferences.h"
#include "storage/full_disk_vfs.h"
#include "storage/temp_dir.h"
#include "support/test_app.h"

namespace {

using Json = nlohmann::json;

class HostileLines : public ::testing::Test {
 protected:
  HostileLines() : engine_(app_.MakeEngine({{SHOCKER_TEST_DATA_DIR}, 7, false})) { engine_.Boot("DriverScene"); }

  testsupport::TestApp app_;
  engine::Engine& engine_;
};

struct Case {
  const char* script;  // the last line is the hostile one
  const char* error;   // a part of its error
};

TEST_F(HostileLines, EndAtOnceWithAnErrorAndLeaveTimeFinite) {
  const std::string deep = std::string(100000, '[') + std::string(100000, ']');
  const std::string longText(1 << 20, 'x');
  const Case cases[] = {
      {"wait 1e308", "frames"},
      {"wait 1e30", "frames"},
      {"frames 2147483647", "at most 1000000 frames"},
      {"frames 1000001", "at most 1000000 frames"},
      {"dt 1e-300\nwait 1", "frames"},
      {"dt 1e308", "dt must be at most"},
      {"dt 61", "dt must be at most"},
      {"timescale 1e308", "timescale must be at most"},
      {"timescale 101", "timescale must be at most"},
      {"timescale 100\ndt 60\nwait 1e10", "frames"},
      {"set DriverProbe.speed 1e308", "out of range"},
      {"set DriverProbe.speed -1e39", "out of range"},
      {"set DriverProbe.offset [1e308, 0, 0]", "out of range"},
      {"set DriverProbe.tint [0, 0, 0, 1e300]", "out of range"},
      {"set DriverProbe.updates 18446744073709551615", "integer"},
      {"set DriverProbe.targets [[[[[[[[[[1]]]]]]]]]]", "expected"},
      {"set DriverProbe.texture \"/etc/hostname\"", "no asset named \"/etc/hostname\""},
      {"set DriverProbe.texture \"../../../../../../etc/hostname\"", "no asset named \"../../../../../../etc/hostname\""},
      {"set DriverProbe.texture \"scenes\\\\DriverScene.json\"", "no asset named"},
  };
  const float speed = DriverProbe::instance->speed;
  const engine::Vec3 offset = DriverProbe::instance->offset;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.script);
    ScriptLines r = app_.Run(std::string(c.script) + "\n");
    ASSERT_FALSE(r.lines.empty());
    const Json& last = r.lines.back();
    ASSERT_TRUE(last.contains("error")) << last.dump();
    EXPECT_NE(last["error"].get<std::string>().find(c.error), std::string::npos) << last.dump();
    EXPECT_EQ(r.status, 1);
    EXPECT_TRUE(std::isfinite(engine_.time().time()));
    // Whatever failed, the next command still runs and reads a finite time.
    ScriptLines after = app_.Run("dt 0.0166666667\ntimescale 1\nframes 1\n");
    ASSERT_EQ(after.lines.size(), 3u);
    EXPECT_TRUE(after.lines[2]["time"].is_number()) << after.lines[2].dump();
  }
  EXPECT_EQ(DriverProbe::instance->speed, speed) << "no refused value was written";
  EXPECT_EQ(DriverProbe::instance->offset.x, offset.x);

  // Nesting too deep for the values it would make, long literals and long words anywhere are
  // refused and quoted briefly.
  for (const std::string& line :
       {"set DriverProbe.targets " + deep, "set DriverProbe.targets [" + std::string(2, '"') + longText + "]",
        "set DriverProbe.targets " + longText, longText, "get " + longText, "call DriverProbe." + longText,
        "prefs get " + longText + " " + longText, "wait " + longText}) {
    ScriptLines r = app_.Run(line + "\n");
    ASSERT_EQ(r.lines.size(), 1u);
    ASSERT_TRUE(r.lines[0].contains("error")) << r.lines[0].dump().substr(0, 300);
    EXPECT_LT(r.lines[0]["error"].get<std::string>().size(), 1000u);
  }
}

TEST_F(HostileLines, TheLargestAllowedValuesStillWork) {
  ScriptLines r = app_.Run(
      "dt 60\n"
      "timescale 100\n"
      "wait 60000\n"
      "set DriverProbe.speed 3.4e38\n"
      "get DriverProbe.speed\n");
  ASSERT_EQ(r.lines.size(), 5u);
  EXPECT_EQ(r.status, 0) << r.lines.back().dump();
  EXPECT_EQ(r.lines[2]["frames"], 10);
  EXPECT_EQ(r.lines[2]["time"], 60000);
  EXPECT_TRUE(r.lines[4]["value"].is_number()) << r.lines[4].dump();
}

// A wait whose scene never comes ends at the frame bound even when its time limit is huge
// (over an empty world that never loads the scene, so that the million frames are quick).
TEST(UntilScene, StopsAtTheFrameBound) {
  testsupport::TestApp app;
  engine::Engine& e = app.MakeEngine({{SHOCKER_TEST_DATA_DIR}, 7, false});
  ScriptLines r = app.Run("dt 1e-9\nuntil-scene DriverScene 1e308\n");
  ASSERT_EQ(r.lines.size(), 2u);
  ASSERT_TRUE(r.lines[1].contains("error")) << r.lines[1].dump();
  EXPECT_NE(r.lines[1]["error"].get<std::string>().find(std::to_string(driver::kMaxCommandFrames)), std::string::npos);
  EXPECT_EQ(e.frameCount(), static_cast<uint64_t>(driver::kMaxCommandFrames));
}

// On a full disk `prefs set` says that its save failed; the value stays set for the game and
// the first save with room writes it.
TEST(PrefsOnAFullDisk, AFailedSaveIsReportedAndTheValueKept) {
  storage_test::FullDiskVfs disk;
  storage_test::TempDir dir;
  engine::Logger log;
  // Made before the app, so that the engine (which holds it) goes first.
  auto store = engine::SqlitePreferences::Open(engine::PrefsFile(dir.path()), log);
  testsupport::TestApp app;
  engine::Engine& e = app.MakeEngine({{SHOCKER_TEST_DATA_DIR}, 7, false, store.get()});
  e.Boot("DriverScene");
  std::ostringstream out;
  driver::Driver drv({e, app.capture(), *store, store.get()}, out);

  disk.SetFull(true);
  ScriptLines r = RunDriverScript(drv, out, "prefs set Sound int 1\nprefs get Sound int\n");
  ASSERT_EQ(r.lines.size(), 2u);
  EXPECT_EQ(r.lines[0]["ok"], false) << r.lines[0].dump();
  EXPECT_NE(r.lines[0]["error"].get<std::string>().find("could not be saved"), std::string::npos);
  EXPECT_EQ(r.lines[1]["value"], 1);
  EXPECT_EQ(r.status, 1);

  disk.SetFull(false);
  r = RunDriverScript(drv, out, "prefs set Vibro int 1\n");
  ASSERT_EQ(r.lines.size(), 1u);
  EXPECT_EQ(r.lines[0]["ok"], true) << r.lines[0].dump();
  auto reopened = engine::SqlitePreferences::Open(engine::PrefsFile(dir.path()), log);
  EXPECT_EQ(reopened->GetInt("Sound", -1), 1);
  EXPECT_EQ(reopened->GetInt("Vibro", -1), 1);
}

}  // namespace
