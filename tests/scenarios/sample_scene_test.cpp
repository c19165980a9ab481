// The shocker scene as shipped, driven by scripts through the real app: the flows a person
// goes through, checked on the game's state and on the simulated phone.

#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <random>
#include <sstream>

#include "platform/render/image_io.h"
#include "support/app_lines.h"

namespace {

namespace fs = std::filesystem;
using Json = nlohmann::json;

// Runs the shocker scene in a separate process for each script and checks the JSON lines it
// prints. A command such as get, frames or device prints one line, so a line's index is its
// command's place in the script, counted from 0, and adding a command shifts the later indices;
// log comes last because its line count varies. The runs of one test share a data folder, so prefs
// written through Store or by an earlier start are there for the next Run, while status_ holds the
// exit status of the latest.
class SampleScene : public ::testing::Test {
 protected:
  void SetUp() override {
    std::random_device rd;
    dir_ = fs::temp_directory_path() / ("shocker-scenario-" + std::to_string(rd()));
    fs::create_directories(dir_);
  }
  void TearDown() override { fs::remove_all(dir_); }

  // Runs the script in a fresh process on this test's data folder; every line parsed.
  std::vector<Json> Run(const std::string& script, const std::string& options = "") {
    const fs::path file = dir_ / "script.txt";
    // The temporary stream closes at the end of this statement, so the script is written out
    // before the app starts.
    std::ofstream(file) << script;
    const std::string command = std::string(SHOCKER_APP) + " --headless --scene SampleScene --seed 5 --data-dir " +
                                (dir_ / "data").string() + " " + options + " --script " + file.string() + " 2>/dev/null";
    return RunAppLines(command, status_);
  }
  // Stores values for the next start of the scene (a run of its own).
  void Store(const std::string& prefs) {
    Run(prefs + "quit\n");
    ASSERT_EQ(status_, 0);
  }

  fs::path dir_;
  int status_ = -1;
};

// at() throws on a missing line or a line without a value, which gtest reports as a failure of the
// test. The result refers into lines, so lines must outlive it.
const Json& Value(const std::vector<Json>& lines, size_t i) { return lines.at(i).at("value"); }

// The data folder is new, so the settings show their defaults: sound on, vibration and light off.
// IN reads 1 since this start is already counted; it is back at 0 on the fourth, when the rate
// panel comes.
TEST_F(SampleScene, AFirstVisitShowsModelZeroThePermissionPanelAndTheStoredSettings) {
  auto lines = Run(
      "frames 2\n"
      "get Manager.shockerNum\n"
      "get Manager.LightPermisionPanel.activeSelf\n"
      "get Manager.SoundOnImage.activeSelf\n"
      "get Manager.VibrationOffImage.activeSelf\n"
      "get Manager.lightOffImage.activeSelf\n"
      "prefs get IN int\n"
      "get SoundManager.ListOfSources.1.clip\n"
      "log\n");
  ASSERT_EQ(status_, 0);
  ASSERT_GE(lines.size(), 8u);
  EXPECT_EQ(Value(lines, 1), 0);
  EXPECT_EQ(Value(lines, 2), true);
  EXPECT_EQ(Value(lines, 3), true);
  EXPECT_EQ(Value(lines, 4), true);
  EXPECT_EQ(Value(lines, 5), true);
  EXPECT_EQ(Value(lines, 6), 1);
  EXPECT_EQ(Value(lines, 7), "question.wav");  // effect clip 10 opened the permission panel
  for (size_t i = 8; i < lines.size(); ++i) EXPECT_NE(lines[i].at("level"), "error") << lines[i];
}

// Model 4 is stored first, so the press goes to the button of Shocker04. The state is read five
// frames into the hold and again five frames after the release.
TEST_F(SampleScene, HoldingTheShockButtonRunsTheWholeShockAndReleaseEndsIt) {
  Store("prefs set Shocker int 4\nprefs set Vibration int 1\nprefs set PermisionForFirstTime int 1\n");
  auto lines = Run(
      "frames 3\n"
      "get ShockerManager.gameObject.position\n"  // 1
      "press World/Shockers/Shocker04/ShockButton\n"
      "frames 5\n"
      "get ShockerManager.gameObject.position\n"  // 4
      "get ShockerManager.ShockIsEnable\n"
      "get ShockerManager.electricity.activeSelf\n"
      "get SoundManager.ListOfSources.0\n"  // 7
      "device\n"
      "release World/Shockers/Shocker04/ShockButton\n"
      "frames 5\n"
      "get ShockerManager.gameObject.position\n"  // 11
      "get ShockerManager.ShockIsEnable\n"
      "get ShockerManager.electricity.activeSelf\n"
      "device\n");  // 14
  ASSERT_EQ(status_, 0);
  ASSERT_EQ(lines.size(), 15u);
  // The resting height is taken from the run itself; index 1 is y. The press lifts the object by
  // 1.5, and the release must bring it back to this height.
  const double rest = Value(lines, 1)[1];
  EXPECT_NEAR(Value(lines, 4)[1].get<double>(), rest + 1.5, 1e-4);
  EXPECT_EQ(Value(lines, 5), false);
  EXPECT_EQ(Value(lines, 6), true);
  EXPECT_EQ(Value(lines, 7), Json::parse(R"({"clip": "shock_1.wav", "volume": 0.9, "playing": true})"));
  EXPECT_EQ(lines[8]["vibrating"], true);
  // As an Android waveform this is 0 ms off and 1 ms on, repeated from index 0, so it has no end
  // of its own. Hence the check on cancelCalls after the release.
  EXPECT_EQ(lines[8]["waveform"], Json::parse(R"({"timings": [0, 1], "repeat": 0})"));
  EXPECT_NEAR(Value(lines, 11)[1].get<double>(), rest, 1e-4);
  EXPECT_EQ(Value(lines, 12), true);
  EXPECT_EQ(Value(lines, 13), false);
  EXPECT_EQ(lines[14]["vibrating"], false);
  EXPECT_EQ(lines[14]["cancelCalls"], 1);
}

// Going away from the app mid-shock lifts the finger: the shock ends as on a release.
class LeavingTheAppMidShock : public SampleScene, public ::testing::WithParamInterface<const char*> {};

// No release is sent: the parameter line alone has to end the shock. It must be a single command,
// or the indices noted in the script would shift.
TEST_P(LeavingTheAppMidShock, EndsTheShock) {
  Store("prefs set Vibration int 1\nprefs set Light int 1\nprefs set PermisionForFirstTime int 1\n");
  auto lines = Run(
      "device permission camera granted\n"
      "frames 3\n"
      "press World/Shockers/Shocker00/ShockButton\n"
      "frames 5\n"
      "device\n"  // 4
      + std::string(GetParam()) + "\n"
      "frames 2\n"
      "get ShockerManager.electricity.activeSelf\n"  // 7
      "get SoundManager.ListOfSources.0.playing\n"
      "device\n"
      "get ShockerManager.batteryFill.fillAmount\n"  // 10
      "frames 60\n"
      "get ShockerManager.batteryFill.fillAmount\n"  // 12
      "get ShockerManager.ShockIsEnable\n");
  ASSERT_EQ(status_, 0);
  ASSERT_EQ(lines.size(), 14u);
  EXPECT_EQ(lines[4]["vibrating"], true);
  EXPECT_EQ(Value(lines, 7), false);
  EXPECT_EQ(Value(lines, 8), false);
  EXPECT_EQ(lines[9]["vibrating"], false);
  EXPECT_EQ(lines[9]["torch"]["0"], false);
  EXPECT_EQ(lines[9]["cancelCalls"], 1);
  EXPECT_EQ(Value(lines, 12), Value(lines, 10));  // the battery no longer drains
  EXPECT_EQ(Value(lines, 13), true);
}

INSTANTIATE_TEST_SUITE_P(Ways, LeavingTheAppMidShock, ::testing::Values("focus lost", "pause on"));

// RegularOrSkinGun 0 makes the back key lead to ChoseGun1, the scene that until-scene waits for.
// The device is read before and after the change, to show that vibration and torch were really on
// and that leaving the scene, without a release, turned them off.
TEST_F(SampleScene, LeavingTheSceneMidShockStopsSoundVibrationAndTorch) {
  Store("prefs set Vibration int 1\nprefs set Light int 1\nprefs set PermisionForFirstTime int 1\n"
        "prefs set RegularOrSkinGun int 0\n");
  const std::string stand_in = std::string("--assets ") + SHOCKER_TEST_DATA_DIR + "/leave_case";
  auto lines = Run(
      "device permission camera granted\n"
      "frames 3\n"
      "press World/Shockers/Shocker00/ShockButton\n"
      "frames 3\n"
      "device\n"  // 4
      "key back\n"
      "until-scene ChoseGun1\n"
      "frames 2\n"
      "device\n"  // 8
      "get SoundManager.ListOfSources.0.playing\n",
      stand_in);
  ASSERT_EQ(status_, 0) << lines.back();
  ASSERT_EQ(lines.size(), 10u);
  EXPECT_EQ(lines[4]["vibrating"], true);
  EXPECT_EQ(lines[4]["torch"]["0"], true);
  EXPECT_EQ(lines[8]["vibrating"], false);
  EXPECT_EQ(lines[8]["cancelCalls"], 1);
  EXPECT_EQ(lines[8]["torch"]["0"], false);
  EXPECT_EQ(lines[8]["bridgeRefsLive"], 0);  // the vibrator went with its controller, cancelled first
  EXPECT_EQ(Value(lines, 9), false);
}

// With ask, the phone's dialog is still open after the Allow click and can be photographed;
// ask-grant in the light test answers it. No frames run between the two pictures, so the overlay
// is the difference to look for.
TEST_F(SampleScene, ADeviceScreenshotShowsThePhonesDialogOverTheFrame) {
  const fs::path plain = dir_ / "plain.png", phone = dir_ / "phone.png";
  auto lines = Run(
      "device permission camera ask\n"
      "frames 2\n"
      "click Canvas/LightPermisionPanel/Card/AllowButton\n"
      "frames 2\n"
      "device\n"  // 4
      "screenshot " + plain.string() + "\n"
      "screenshot " + phone.string() + " device\n"
      "screenshot " + phone.string() + " phone\n");
  ASSERT_EQ(lines.size(), 8u);
  EXPECT_EQ(status_, 1);  // the last one names no known overlay
  EXPECT_EQ(lines[7]["line"], 8);
  ASSERT_TRUE(lines[4]["permissionDialog"].is_string());
  auto a = engine::LoadTexture(plain, "plain"), b = engine::LoadTexture(phone, "phone");
  ASSERT_EQ(a->width(), b->width());
  ASSERT_EQ(a->height(), b->height());
  // The dialog's white card lies across the middle of the picture, over the game's panel.
  auto white = [](engine::Color32 p) { return p.r > 230 && p.g > 230 && p.b > 230; };
  const int w = a->width(), h = a->height();
  // At a width of 540 the points are x = 67, 230 and 472. Each must be white with the overlay and
  // not white without it, so a white area of the game itself cannot pass for the dialog.
  for (int x : {w / 8, w / 2 - 40, w * 7 / 8}) {
    EXPECT_TRUE(white(b->GetPixel32(x, h / 2))) << x;
    EXPECT_FALSE(white(a->GetPixel32(x, h / 2))) << x;
  }
}

// A language file from outside with a hint of a million characters: the hint is cut with a
// warning naming its key, and the scene still draws and runs.
TEST_F(SampleScene, AMillionCharacterHintIsCutAndTheSceneRuns) {
  const fs::path languages = dir_ / "long" / "Resources" / "Languages";
  fs::create_directories(languages);
  std::string hint;
  while (hint.size() < 1000000) hint += "HOLD TO SHOCK ";
  std::ofstream(languages / "local_en") << "msgid \"HoldToShock\"\nmsgstr \"" << hint << "\"\n\n";
  const fs::path shot = dir_ / "long.png";
  auto lines = Run(
      "frames 2\n"
      "get ShockerManager.TapToShockText.activeSelf\n"  // 1
      "obj World/TapToShock\n"
      "screenshot " + shot.string() + "\n"  // 3
      "frames 60\n"
      "log\n",
      "--assets " + (dir_ / "long").string());
  ASSERT_EQ(status_, 0);
  ASSERT_GE(lines.size(), 5u);
  EXPECT_EQ(Value(lines, 1), true);
  const std::string shown = lines[2]["components"]["Text"]["text"];
  EXPECT_LE(shown.size(), 4000u);
  EXPECT_EQ(hint.compare(0, shown.size(), shown), 0);
  EXPECT_EQ(lines[3]["width"], 540);
  EXPECT_EQ(lines[4]["frames"], 60);
  bool warned = false;
  for (size_t i = 5; i < lines.size(); ++i) {
    const std::string text = lines[i]["text"];
    warned = warned || (lines[i]["level"] == "warning" && text.find("\"HoldToShock\"") != std::string::npos);
  }
  EXPECT_TRUE(warned);
}

// The button stays held for 360 frames to drain the battery, and the panel is checked two frames
// after that. The electricity must be off by then, although the release comes later in the script.
TEST_F(SampleScene, AnEmptyBatteryShowsItsPanelAndTheChargeButtonRefillsIt) {
  Store("prefs set PermisionForFirstTime int 1\n");
  auto lines = Run(
      "frames 2\n"
      "press World/Shockers/Shocker00/ShockButton\n"
      "frames 360\n"
      "get ShockerManager.batteryFill.fillAmount\n"  // 3
      "get Manager.BatteryPanel.activeSelf\n"
      "frames 2\n"
      "get Manager.BatteryPanel.activeSelf\n"  // 6
      "get ShockerManager.electricity.activeSelf\n"
      "release World/Shockers/Shocker00/ShockButton\n"
      "frames 10\n"
      "click Canvas/BatteryPanel/Card/ChargeButton\n"
      "wait 0.55\n"
      "get ShockerManager.batteryFill.fillAmount\n"  // 12
      "get ShockerManager.ShockIsEnable\n"
      "get Manager.BatteryPanel.activeSelf\n");
  ASSERT_EQ(status_, 0);
  ASSERT_EQ(lines.size(), 15u);
  EXPECT_LT(Value(lines, 3).get<double>(), 0.01);
  EXPECT_EQ(Value(lines, 6), true);
  EXPECT_EQ(Value(lines, 7), false);
  // JSON numbers compare by value, so a fill of 1.0 equals 1. The 0.55 s wait covers the refill.
  EXPECT_EQ(Value(lines, 12), 1);
  EXPECT_EQ(Value(lines, 13), true);
  EXPECT_EQ(Value(lines, 14), false);
}

// Allow stores Light 1, and the settings panel is closed next, which brings up a full-screen ad.
// Both are closed before the press so that neither lies over the shock button.
TEST_F(SampleScene, TheLightGoesThroughThePermissionAndThenFlashesTheTorch) {
  auto lines = Run(
      "device permission camera ask-grant\n"
      "frames 2\n"
      "click Canvas/LightPermisionPanel/Card/AllowButton\n"
      "frames 2\n"
      "prefs get Light int\n"  // 4
      "prefs get PermisionForFirstTime int\n"
      "wait 0.4\n"
      "get Manager.lightOnImage.activeSelf\n"  // 7
      "click Canvas/SettingsPanel/Card/Close\n"
      "frames 2\n"
      "click NativeInterstitial/CloseNative\n"  // closing the settings brought the full-screen ad
      "frames 2\n"
      "press World/Shockers/Shocker00/ShockButton\n"
      "wait 0.5\n"
      "device\n"  // 14
      "release World/Shockers/Shocker00/ShockButton\n"
      "frames 1\n"
      "device\n");  // 17
  ASSERT_EQ(status_, 0);
  ASSERT_EQ(lines.size(), 18u);
  EXPECT_EQ(Value(lines, 4), 1);
  EXPECT_EQ(Value(lines, 5), 1);
  EXPECT_EQ(Value(lines, 7), true);
  // 0.5 s holds 16 whole steps of 0.03 s; the floor of 10 leaves room for steps that have to wait
  // for the next frame.
  EXPECT_GE(lines[14]["torchSwitches"].get<int>(), 10);  // one switch per 0.03 s
  EXPECT_EQ(lines[17]["torch"].begin().value(), false);
  EXPECT_EQ(lines[17]["bridgeRefsLive"], 1);  // the vibrator service only
}

// Each Run is a new process on the same data folder, so the count of starts has to live in the
// prefs. IN reads 1 after the first start and 0 again on the fourth, when the panel shows.
TEST_F(SampleScene, TheRatePanelComesOnTheFourthStart) {
  for (int start = 1; start <= 3; ++start) {
    auto lines = Run("frames 1\nget Manager.RateUSPanel.activeSelf\n");
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(Value(lines, 1), false) << start;
  }
  auto lines = Run("frames 1\nget Manager.RateUSPanel.activeSelf\nprefs get IN int\nprefs get FirstTimePanel int\n");
  ASSERT_EQ(lines.size(), 4u);
  EXPECT_EQ(Value(lines, 1), true);
  EXPECT_EQ(Value(lines, 2), 0);
  EXPECT_EQ(Value(lines, 3), 1);
}

// A stored 0 leads back to ChoseGun1, as in the test that leaves the scene mid-shock. Here 2 is
// the damaged value, and the back key goes to ChoseRegularOrSkin instead.
TEST_F(SampleScene, TheBackKeyWithADamagedListOpensTheMainMenu) {
  Store("prefs set RegularOrSkinGun int 2\nprefs set PermisionForFirstTime int 1\n");
  auto lines = Run("frames 2\nkey back\nframes 2\nscene\n");
  ASSERT_EQ(status_, 0);
  EXPECT_EQ(lines.back(), Json::parse(R"({"scene": "ChoseRegularOrSkin"})"));
}

// The fourth visit brings the rate panel and, while the permission was never asked, the camera
// panel as well: one panel at a time, the rate panel first, so a tap on it reaches it alone.
TEST_F(SampleScene, TheRatePanelAndThePermissionPanelComeOneAfterTheOther) {
  Store("prefs set IN int 3\n");
  auto lines = Run(
      "device permission camera ask\n"
      "frames 2\n"
      "get Manager.RateUSPanel.activeSelf\n"  // 2
      "get Manager.LightPermisionPanel.activeSelf\n"
      "click Canvas/RateUSPanel/Card/FeedbackButton\n"
      "frames 2\n"
      "get Manager.TellUsWhyPanel.activeSelf\n"  // 6
      "get Manager.LightPermisionPanel.activeSelf\n"
      "device\n"  // 8
      "call Manager.X\n"
      "frames 2\n"
      "get Manager.LightPermisionPanel.activeSelf\n");  // 11
  ASSERT_EQ(status_, 0);
  ASSERT_EQ(lines.size(), 12u);
  EXPECT_EQ(Value(lines, 2), true);
  EXPECT_EQ(Value(lines, 3), false);
  EXPECT_EQ(Value(lines, 6), true);  // the tap reached the rate panel
  EXPECT_EQ(Value(lines, 7), false);
  EXPECT_TRUE(lines[8]["permissionDialog"].is_null());  // and not the camera panel's allow
  EXPECT_EQ(Value(lines, 11), true);  // the camera panel follows once the rate panels are gone
}

// The camera permission as the phone may hold it: granted in the phone's settings (before the
// visit or while the panel is up), or refused by the system's dialog.
TEST_F(SampleScene, TheLightFollowsThePermissionThePhoneHolds) {
  struct Case {
    const char* name;
    const char* script;
    bool panelAfter, lightOn;
  };
  for (const Case& c : {
           Case{"granted before: no panel, the switch turns the light on", "device permission camera granted\nframes 2\n"
                "get Manager.LightPermisionPanel.activeSelf\ncall Manager.LightButton\n", false, true},
           Case{"granted while the panel is up: allow turns the light on", "device permission camera ask\nframes 2\n"
                "get Manager.LightPermisionPanel.activeSelf\ndevice permission camera granted\n"
                "click Canvas/LightPermisionPanel/Card/AllowButton\n", false, true},
           Case{"refused by the system: the panel closes, the light stays off", "device permission camera ask-deny\nframes 2\n"
                "get Manager.LightPermisionPanel.activeSelf\nclick Canvas/LightPermisionPanel/Card/AllowButton\n", false, false},
       }) {
    SCOPED_TRACE(c.name);
    fs::remove_all(dir_ / "data");
    auto lines = Run(std::string(c.script) +
                     "frames 2\n"
                     "wait 0.4\n"
                     "get Manager.LightPermisionPanel.activeSelf\n"
                     "get Manager.lightActive\n"
                     "prefs get Light int\n"
                     "call Manager.LightButton\n"  // off again, or the panel again when not allowed
                     "call Manager.LightButton\n"
                     "frames 1\n"
                     "get Manager.lightActive\n");
    ASSERT_EQ(status_, 0) << lines.back();
    auto v = [&] {
      std::vector<Json> out;
      for (const Json& l : lines)
        if (l.contains("value") && (l.contains("get") || l.contains("key"))) out.push_back(l["value"]);
      return out;
    }();
    ASSERT_EQ(v.size(), 5u);
    EXPECT_EQ(v[1], c.panelAfter);
    EXPECT_EQ(v[2], c.lightOn);
    EXPECT_EQ(v[3], c.lightOn ? 1 : 0);
    EXPECT_EQ(v[4], c.lightOn);  // the switch works again and again once the light is allowed
  }
}

// A paused app takes no touches: the shock button does nothing until the app resumes.
TEST_F(SampleScene, APausedAppDoesNotShockUntilItResumes) {
  Store("prefs set PermisionForFirstTime int 1\n");
  auto lines = Run(
      "frames 2\n"
      "pause on\n"
      "frames 1\n"
      "press World/Shockers/Shocker00/ShockButton\n"
      "frames 5\n"
      "get ShockerManager.electricity.activeSelf\n"  // 5
      "pause off\n"
      "frames 1\n"
      "press World/Shockers/Shocker00/ShockButton\n"
      "frames 5\n"
      "get ShockerManager.electricity.activeSelf\n");  // 10
  ASSERT_EQ(status_, 0);
  ASSERT_EQ(lines.size(), 11u);
  EXPECT_EQ(Value(lines, 5), false);
  EXPECT_EQ(Value(lines, 10), true);
}

}  // namespace
