// A person's whole way through the rewarded unlocks: from the loading scene into the regular
// list, one locked model unlocked by each of the three rewarded kinds, each ending in the
// shocker scene with that model, and the list remembering all three.

#include "rewards/flow.h"

namespace {

using flow::Json;

class WholeFlow : public flow::AppTest {};

TEST_F(WholeFlow, EachRewardedKindUnlocksALockedModelAndOpensItInTheShockerScene) {
  auto out = Run(
      "wait 5.2\n"
      "call LoadingManager.ContinueButton\n"
      "frames 3\n"
      // Each full-screen ad (after the continue button and after each way back) is closed as a
      // person would: the back key does nothing while one is up.
      "call NativeInterstitial.CloseInterstital\n"
      "frames 1\n"
      "call ManagerOfScene.RegularOrSkinGunChose 0\n"
      "frames 10\n"
      "scene\n"
      "get ManagerOfScene.LockPanel.1.activeSelf\n"
      // 1. The native rewarded panel, for lock slot 1 (model 11). Its close restarts the
      //    chain; from then on the natives fail, so the full-screen ad is next.
      "call ManagerOfScene.UnlockBtn 1\n"
      "ads answer adUnits.nativeRewarded[0] fail\n"
      "ads answer adUnits.nativeRewarded[1] fail\n"
      "frames 1\n"
      "click Rewarded/Canvas/NativeRewardedPanel/Close\n"
      "frames 3\n"
      "scene\n"
      "get Manager.shockerNum\n"
      "key back\n"
      "frames 10\n"
      "call NativeInterstitial.CloseInterstital\n"
      "frames 1\n"
      "scene\n"
      "get ManagerOfScene.LockPanel.1.activeSelf\n"
      "get Rewarded.rewardedVideoLoaded\n"
      // 2. The full-screen rewarded ad, for lock slot 3 (model 3). After it, every first
      //    network id fails and the second network has a video.
      "call ManagerOfScene.UnlockBtn 3\n"
      "ads answer adUnits.rewarded[0] fail\n"
      "ads answer adUnits.rewarded[1] fail\n"
      "frames 1\n"
      "ads earn\n"
      "frames 1\n"
      "ads close\n"
      "frames 12\n"
      "ads video available yes\n"
      "frames 2\n"
      "scene\n"
      "get Manager.shockerNum\n"
      "key back\n"
      "frames 10\n"
      "call NativeInterstitial.CloseInterstital\n"
      "frames 1\n"
      "scene\n"
      "get Rewarded.rewardedVideoLoaded\n"
      "get Rewarded.ironSource.Video.LoadedAd\n"
      // 3. The second network's video, for lock slot 0 (model 2).
      "call ManagerOfScene.UnlockBtn 0\n"
      "frames 1\n"
      "ads close\n"
      "frames 3\n"
      "scene\n"
      "get Manager.shockerNum\n"
      "prefs get UnlockedShockerString text\n"
      // The return from the second network's video brings no app-open panel over the reward.
      "get OpenUpAd.adNativePanel.activeInHierarchy\n"
      "key back\n"
      "frames 10\n"
      "get ManagerOfScene.LockPanel.0.activeSelf\n"
      "get ManagerOfScene.LockPanel.1.activeSelf\n"
      "get ManagerOfScene.LockPanel.2.activeSelf\n"
      "get ManagerOfScene.LockPanel.3.activeSelf\n"
      "log\n",
      "LoadingScene");
  EXPECT_EQ(out.Scene(0), "ChoseGun1");
  EXPECT_EQ(out.Got("ManagerOfScene.LockPanel.1.activeSelf"), true);
  EXPECT_EQ(out.Scene(1), "SampleScene");
  EXPECT_EQ(out.Got("Manager.shockerNum", 0), 11);
  EXPECT_EQ(out.Scene(2), "ChoseGun1");
  EXPECT_EQ(out.Got("ManagerOfScene.LockPanel.1.activeSelf", 1), false);
  EXPECT_EQ(out.Got("Rewarded.rewardedVideoLoaded"), true);
  EXPECT_EQ(out.Scene(3), "SampleScene");
  EXPECT_EQ(out.Got("Manager.shockerNum", 1), 3);
  EXPECT_EQ(out.Scene(4), "ChoseGun1");
  EXPECT_EQ(out.Got("Rewarded.rewardedVideoLoaded", 1), false);
  EXPECT_EQ(out.Got("Rewarded.ironSource.Video.LoadedAd"), true);
  EXPECT_EQ(out.Scene(5), "SampleScene");
  EXPECT_EQ(out.Got("Manager.shockerNum", 2), 2);
  EXPECT_EQ(out.Pref("UnlockedShockerString"), "1,3,0");
  EXPECT_EQ(out.Got("OpenUpAd.adNativePanel.activeInHierarchy"), false);
  EXPECT_EQ(out.Got("ManagerOfScene.LockPanel.0.activeSelf"), false);
  EXPECT_EQ(out.Got("ManagerOfScene.LockPanel.1.activeSelf", 2), false);
  EXPECT_EQ(out.Got("ManagerOfScene.LockPanel.2.activeSelf"), true);
  EXPECT_EQ(out.Got("ManagerOfScene.LockPanel.3.activeSelf"), false);
  EXPECT_TRUE(out.Logged("Ucitava novi Native Reward "));
  EXPECT_TRUE(out.Logged("Rewarded ad full screen content closed."));
  EXPECT_TRUE(out.Logged("Pozvana je ta funkcija ! "));
  EXPECT_TRUE(out.EngineErrors().empty()) << out.EngineErrors().front();
}

}  // namespace
