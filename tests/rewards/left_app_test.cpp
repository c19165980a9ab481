// Every in-app action that hands the screen to another app or a system dialog sets the
// left-app flag, so that the return after it brings no app-open ad; the return clears it.

#include "rewards/flow.h"

namespace {

using flow::Json;

class LeftApp : public flow::AppTest {};

struct Case {
  const char* scene;
  const char* action;  // driver lines
  // How the person comes back: the app that took the screen has the focus until then.
  const char* back = "frames 1\ndevice return\nframes 2\n";
};

// The system's permission dialog takes the focus while it is open and gives it back when answered.
const char* kAnswerDialog = "device answer grant\nframes 2\n";

TEST_F(LeftApp, EachWayOutOfTheAppSetsTheFlagAndTheReturnClearsItWithoutAnAd) {
  const Case cases[] = {
      {"ChoseRegularOrSkin", "call ManagerOfScene.Rate\n"},
      {"ChoseRegularOrSkin", "call ManagerOfScene.MoreGames\n"},
      {"ChoseRegularOrSkin", "call ManagerOfScene.Share\n"},
      {"ChoseRegularOrSkin", "call ManagerOfScene.PrivacyPolicy\n"},
      {"ChoseRegularOrSkin", "call ManagerOfScene.CrossPromoLinks 2\n"},
      {"ChoseRegularOrSkin", "device return after 4\ncall ManagerOfScene.PrivacyPolicy\n", "frames 4\n"},  // back by themselves
      {"SampleScene", "call Manager.CrossPromoLinks 1\n"},
      {"SampleScene", "call Manager.Rate\n"},
      {"SampleScene", "call Manager.OpenEmailToSendFeedback \"it tingles\"\n"},
      {"SampleScene", "device permission camera ask\ncall Manager.AllowDenyForPermision 1\n", kAnswerDialog},
      {"ChoseGun1", "device permission camera ask\ncall ManagerOfScene.LightButton\ncall ManagerOfScene.AllowDenyForPermision 1\n", kAnswerDialog},
  };
  for (const Case& c : cases) {
    // Past the loading scene (no app-open ad before it), the full-screen ad of the continue
    // button closed, then into the scene of the case.
    std::string into = std::string(c.scene) == "ChoseRegularOrSkin" ? ""
                       : std::string(c.scene) == "ChoseGun1"        ? "call ManagerOfScene.RegularOrSkinGunChose 0\nframes 3\n"
                                                                    : "call ManagerOfScene.RegularOrSkinGunChose 0\nframes 3\n"
                                                                      "call ManagerOfScene.GunChose 0\nframes 3\n"
                                                                      "call NativeInterstitial.CloseInterstital\nframes 2\n";
    auto out = Run(std::string("wait 5.2\ncall LoadingManager.ContinueButton\nframes 3\n"
                               "call NativeInterstitial.CloseInterstital\nframes 3\n") +
                       into +
                       "scene\n"
                       "get ManagerOfScene.SomethingIsTurnedOn\n" +
                       c.action +
                       "frames 2\n"
                       "get ManagerOfScene.SomethingIsTurnedOn\n" +
                       c.back +
                       "get ManagerOfScene.SomethingIsTurnedOn\n"
                       "get OpenUpAd.adNativePanel.activeInHierarchy\n",
                   "LoadingScene");
    EXPECT_EQ(out.Scene(), c.scene) << c.action;
    EXPECT_EQ(out.Got("ManagerOfScene.SomethingIsTurnedOn", 0), false) << c.action;
    EXPECT_EQ(out.Got("ManagerOfScene.SomethingIsTurnedOn", 1), true) << c.action;
    EXPECT_EQ(out.Got("ManagerOfScene.SomethingIsTurnedOn", 2), false) << c.action;
    EXPECT_EQ(out.Got("OpenUpAd.adNativePanel.activeInHierarchy"), false) << c.action;
    EXPECT_TRUE(out.Errors().empty()) << c.action << out.Errors().front();
  }
}

}  // namespace
