// The driver's commands on the shipped scenes, where a script meets what a person would: a
// control scrolled out of view, one under a full-screen panel, a process-wide flag written from
// a scene that has no component of its class, and the ad networks' delay set after a request.

#include <string>

#include "app_script.h"

namespace {

using Json = nlohmann::json;

class DriverOnScenes : public AppScript {};

TEST_F(DriverOnScenes, AClickFailsWhereAFingerCouldNotReachAndNamesWhatCovers) {
  struct Case {
    const char* name;
    const char* before;
    const char* path;
    const char* error;  // a part of the error text; empty: the click goes through
  };
  for (const Case& c : {
           Case{"a tile below the screen", "", "Canvas/ScrollView/Content/Tile19(Clone)/ChooseButton", "is off the screen"},
           Case{"a button under the full-screen ad", "call NativeInterstitial.ShowNative\nframes 1\n", "Canvas/SettingsButton",
                "is covered at its centre by \"NativeInterstitial/NativeFullScreen\""},
           Case{"the ad panel's own close", "call NativeInterstitial.ShowNative\nframes 1\n", "NativeInterstitial/CloseNative", ""},
           Case{"a button's label is the button", "", "Canvas/ScrollView/Content/Tile00(Clone)/LockPanel/UnlockButton/Label", ""},
           Case{"the settings button", "", "Canvas/SettingsButton", ""},
       }) {
    SCOPED_TRACE(c.name);
    auto lines = Run(std::string("frames 10\n") + c.before + "click " + c.path + "\nframes 1\n", "ChoseGun1");
    const Json error = Find(lines, "error");
    if (*c.error) {
      ASSERT_FALSE(error.is_null());
      EXPECT_NE(error["error"].get<std::string>().find(c.error), std::string::npos) << error.dump();
      EXPECT_EQ(status_, 1);
    } else {
      EXPECT_TRUE(error.is_null()) << error.dump();
      EXPECT_EQ(status_, 0);
    }
  }
}

// The left-app flag of the selection scenes, read and written from the shocker scene.
TEST_F(DriverOnScenes, AStaticFieldIsWrittenAsItIsReadWithoutALiveComponent) {
  auto lines = Run(
      "frames 2\n"
      "set ManagerOfScene.SomethingIsTurnedOn true\n"
      "get ManagerOfScene.SomethingIsTurnedOn\n"
      "set ManagerOfScene.SomethingIsTurnedOn false\n"
      "get ManagerOfScene.SomethingIsTurnedOn\n",
      "SampleScene");
  EXPECT_EQ(status_, 0) << lines.back();
  auto v = Values(lines);
  ASSERT_EQ(v.size(), 2u);
  EXPECT_EQ(v[0], true);
  EXPECT_EQ(v[1], false);
}

// Closing the full-screen ad asks for the next one at once; an `ads delay` later in the same
// step still holds its answer back, on every run whatever the SDK thread's timing.
TEST_F(DriverOnScenes, AnAdsDelayInTheStepOfARequestAppliesToIt) {
  for (int run = 0; run < 5; ++run) {
    std::filesystem::remove_all(dir_ / "data");
    auto lines = Run(
        "frames 10\n"
        "call NativeInterstitial.ShowNative\n"
        "frames 1\n"
        "call NativeInterstitial.CloseInterstital\n"
        "ads delay 30\n"
        "frames 29\n"
        "get NativeInterstitial.nativeLoaded\n"
        "frames 3\n"
        "get NativeInterstitial.nativeLoaded\n",
        "ChoseGun1");
    ASSERT_EQ(status_, 0) << lines.back();
    auto v = Values(lines);
    EXPECT_EQ(v.at(0), false) << run;
    EXPECT_EQ(v.at(1), true) << run;
  }
}

}  // namespace
