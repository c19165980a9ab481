// The phone's back key while something lies over the scene: the app's own full-screen ad panels,
// an ad network's page and the no-connection cover take the screen whole, so the back key must
// not change screens or panels behind them; once they are gone it works again.

#include "rewards/flow.h"

namespace {

using flow::Json;
using flow::kIntoMenu;
using flow::Requests;

class BackKeyFlow : public flow::AppTest {};

struct Cover {
  const char* name;
  const char* scene;   // where the run starts
  const char* before;  // brings the scene to the state the back key meets
  const char* cover;   // puts the cover up
  const char* probe;   // a field whose value the back key would change behind the cover
  Json expected;       // that value while covered
  bool sdkPage = false;  // the network's own page is on screen
};

TEST_F(BackKeyFlow, TheBackKeyDoesNothingBehindAFullScreenCover) {
  const std::string menu = std::string(kIntoMenu) + "call ManagerOfScene.LanguageBtn false\nframes 1\n";
  for (const Cover& c : {
           Cover{"the rewarded panel", "ChoseGun1", "frames 10\n", "call ManagerOfScene.UnlockBtn 2\nframes 1\n",
                 "Rewarded.adNativePanel.activeInHierarchy", true},
           Cover{"the full-screen ad panel", "ChoseGun1", "frames 10\n", "call NativeInterstitial.ShowNative\nframes 1\n",
                 "NativeInterstitial.adNativePanel.activeInHierarchy", true},
           Cover{"the network's rewarded page", "ChoseGun1",
                 "ads answer adUnits.nativeRewarded[0] fail\nads answer adUnits.nativeRewarded[1] fail\nframes 20\n",
                 "call ManagerOfScene.UnlockBtn 2\nframes 1\n", "Rewarded.rewardedVideoLoaded", true, true},
           Cover{"the no-connection cover of a list", "ChoseGun1", "frames 10\n", "net none\nframes 3\n",
                 "InternetManager.InternetBG.activeInHierarchy", true},
           Cover{"the no-connection cover of the shocker", "SampleScene", "frames 10\n", "net none\nframes 3\n",
                 "InternetManager.InternetBG.activeInHierarchy", true},
           Cover{"the app-open panel", "LoadingScene", menu.c_str(), "focus lost\nframes 1\nfocus gained\nframes 1\n",
                 "OpenUpAd.adNativePanel.activeInHierarchy", true},
       }) {
    SCOPED_TRACE(c.name);
    auto out = Run(std::string(c.before) + c.cover + "get " + c.probe + "\n"
                       "scene\n"
                       "get ManagerOfScene.LanguagePanel.activeSelf\n"
                       "ads\n"
                       "key back\n"
                       "frames 2\n"
                       "scene\n"
                       "get ManagerOfScene.LanguagePanel.activeSelf\n"
                       "ads\n"
                       "get NativeInterstitial.adNativePanel.activeInHierarchy\n"
                       "log\n",
                   c.scene);
    EXPECT_EQ(out.Got(c.probe), c.expected);
    EXPECT_EQ(!out.Ads(0)["screen"].is_null(), c.sdkPage);
    EXPECT_EQ(out.Scene(1), out.Scene(0));
    EXPECT_EQ(out.Got("ManagerOfScene.LanguagePanel.activeSelf", 1), out.Got("ManagerOfScene.LanguagePanel.activeSelf", 0));
    EXPECT_TRUE(Requests(out.Ads(1), "adUnits.nativeFullScreen").empty());
    EXPECT_FALSE(out.Logged("Nema reklama!"));
    EXPECT_TRUE(out.EngineErrors().empty()) << out.EngineErrors().front();
  }
}

// The reported case: the back key on the rewarded panel, then the panel's close. The reward opens
// its model and no full-screen ad waits underneath.
TEST_F(BackKeyFlow, ClosingTheRewardedPanelAfterTheBackKeyOpensTheModelWithNoAdBehind) {
  auto out = Run(
      "frames 10\n"
      "call ManagerOfScene.UnlockBtn 2\n"
      "frames 1\n"
      "key back\n"
      "frames 2\n"
      "click Rewarded/Canvas/NativeRewardedPanel/Close\n"
      "frames 3\n"
      "scene\n"
      "prefs get UnlockedShockerString text\n"
      "get NativeInterstitial.adNativePanel.activeInHierarchy\n"
      "key back\n"
      "frames 2\n"
      "scene\n");
  EXPECT_EQ(out.Scene(0), "SampleScene");
  EXPECT_EQ(out.Pref("UnlockedShockerString"), "2");
  EXPECT_EQ(out.Got("NativeInterstitial.adNativePanel.activeInHierarchy"), false);
  EXPECT_EQ(out.Scene(1), "ChoseGun1");  // uncovered, the back key works again
}

}  // namespace
