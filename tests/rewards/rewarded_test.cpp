// Rewarded unlocks through the real selection lists: which kind an unlock picks, when each kind
// grants, and how the chain starts over.

#include "rewards/flow.h"

namespace {

using flow::Json;
using flow::Requests;

// Drives the rewarded unlocks of the selection list with scripts and checks what each run printed.
// A test first sets how the ad units answer, which settles the kind the chain ends up holding:
// native panel, then full-screen ad, then the second network's video. An unlock shows that kind,
// and the checks pin the moment of the grant: the close for the panel and the video, the earned
// reward for the full-screen ad. The number given to Got, Ads or Pref picks the nth report of that
// command, counted from 0.
class RewardedFlow : public flow::AppTest {};

// Both native rewarded unit ids fail, so the chain goes on to the full-screen kind.
const char* kNoNative =
    "ads answer adUnits.nativeRewarded[0] fail\n"
    "ads answer adUnits.nativeRewarded[1] fail\n";
// And both full-screen ids too: the second network's video is all that is left.
const char* kNoFirstNetwork =
    "ads answer adUnits.nativeRewarded[0] fail\n"
    "ads answer adUnits.nativeRewarded[1] fail\n"
    "ads answer adUnits.rewarded[0] fail\n"
    "ads answer adUnits.rewarded[1] fail\n";

// The music is started first so that its silence behind the panel means something. The bare ads
// before the unlock matters too: a report lists the requests made since the previous one, so the
// second report holds just what the close asked for, not the request from startup.
TEST_F(RewardedFlow, TheNativePanelOpensForTheSlotAndGrantsItWhenClosed) {
  auto out = Run(
      "frames 10\n"
      "call SoundManager.PlayBGSound 0 0.2\n"
      "frames 2\n"
      "get Rewarded.loadedNativeRewarded\n"
      "ads\n"
      "call ManagerOfScene.UnlockBtn 2\n"
      "get Rewarded.adNativePanel.activeInHierarchy\n"
      "get Rewarded.button.activeInHierarchy\n"
      "get SoundManager.BGSource.playing\n"
      "get ManagerOfScene.SomethingIsTurnedOn\n"
      "prefs get UnlockedShockerString text\n"
      "frames 1\n"
      "click Rewarded/Canvas/NativeRewardedPanel/Close\n"
      "frames 1\n"
      "ads\n"
      "get Rewarded.adNativePanel.activeInHierarchy\n"
      "get SoundManager.BGSource.playing\n"
      "prefs get UnlockedShockerString text\n"
      "prefs get Shocker int\n"
      "prefs get Skin int\n"
      "frames 1\n"
      "scene\n"
      "log\n");
  EXPECT_EQ(out.Got("Rewarded.loadedNativeRewarded"), true);
  EXPECT_EQ(out.Got("Rewarded.adNativePanel.activeInHierarchy"), true);
  EXPECT_EQ(out.Got("Rewarded.button.activeInHierarchy"), true);
  EXPECT_EQ(out.Got("SoundManager.BGSource.playing"), false);  // the music stops while the panel is up
  EXPECT_EQ(out.Got("ManagerOfScene.SomethingIsTurnedOn"), true);
  EXPECT_EQ(out.Pref("UnlockedShockerString"), nullptr);  // nothing granted before the close
  // Closing: the chain starts over at native unit id 0, the panel goes, the music plays.
  auto again = Requests(out.Ads(1), "adUnits.nativeRewarded");
  // Exactly one request: id 0 fills, so id 1 is not asked. ASSERT stops the test on an empty list,
  // before the index below.
  ASSERT_EQ(again.size(), 1u);
  EXPECT_EQ(again[0]["setting"], "adUnits.nativeRewarded[0]");
  EXPECT_EQ(out.Got("Rewarded.adNativePanel.activeInHierarchy", 1), false);
  EXPECT_EQ(out.Got("SoundManager.BGSource.playing", 1), true);
  // The close stores the slot number in UnlockedShockerString and the model behind that slot in
  // Shocker. Slot 2 stands for model 14 here; in the tests below slot 1 gives 11 and slot 3 gives
  // 3.
  EXPECT_EQ(out.Pref("UnlockedShockerString", 1), "2");
  EXPECT_EQ(out.Pref("Shocker"), 14);
  EXPECT_EQ(out.Pref("Skin"), 0);
  EXPECT_EQ(out.Scene(), "SampleScene");
  EXPECT_TRUE(out.Logged("Ucitava novi Native Reward "));
  EXPECT_TRUE(out.EngineErrors().empty()) << out.EngineErrors().front();
}

// The delay is set after the first ad has loaded and before the close, so it holds back the load
// that the close starts. No frames run between the close and the second call, so that load cannot
// have answered yet.
TEST_F(RewardedFlow, AnUnlockRightAfterAClosedPanelOpensItAgainWithTheOldAd) {
  // The next native load is still under way (100 frames) when the second unlock comes.
  auto out = Run(
      "frames 10\n"
      "call ManagerOfScene.UnlockBtn 0\n"
      "ads delay 100\n"
      "call Rewarded.CloseNativeRewarded\n"
      "get Rewarded.loadedNativeRewarded\n"
      "get Rewarded.adNativePanel.activeInHierarchy\n"
      "call Rewarded.ShowNativeRewardedAd 1\n"
      "get Rewarded.adNativePanel.activeInHierarchy\n"
      "get Rewarded.rewaredNumber\n");
  EXPECT_EQ(out.Got("Rewarded.loadedNativeRewarded"), true);
  EXPECT_EQ(out.Got("Rewarded.adNativePanel.activeInHierarchy"), false);
  EXPECT_EQ(out.Got("Rewarded.adNativePanel.activeInHierarchy", 1), true);
  EXPECT_EQ(out.Got("Rewarded.rewaredNumber"), 1);
}

// The 12 frames give the chain time to fail on both native ids and load full-screen id 0. Earn and
// close are separate commands with reads after each: the slot is stored at the earn, and the flags
// drop at the close.
TEST_F(RewardedFlow, TheFullScreenAdGrantsOnTheEarnedRewardAndItsCloseClearsTheFlags) {
  auto out = Run(std::string(kNoNative) +
                 "frames 12\n"
                 "get Rewarded.loadedNativeRewarded\n"
                 "get Rewarded.rewardedVideoLoaded\n"
                 "ads\n"
                 "call ManagerOfScene.UnlockBtn 1\n"
                 "frames 1\n"
                 "ads\n"
                 "ads earn\n"
                 "frames 1\n"
                 "get Rewarded.RewardedShowed\n"
                 "get ManagerOfScene.SomethingIsTurnedOn\n"
                 "prefs get UnlockedShockerString text\n"
                 "prefs get Shocker int\n"
                 "ads\n"
                 "ads close\n"
                 "frames 1\n"
                 "get Rewarded.RewardedShowed\n"
                 "get ManagerOfScene.SomethingIsTurnedOn\n"
                 "log\n");
  EXPECT_EQ(out.Got("Rewarded.loadedNativeRewarded"), false);
  EXPECT_EQ(out.Got("Rewarded.rewardedVideoLoaded"), true);
  auto first = out.Ads(0);
  ASSERT_EQ(Requests(first, "adUnits.rewarded").size(), 1u);
  EXPECT_EQ(Requests(first, "adUnits.rewarded")[0]["setting"], "adUnits.rewarded[0]");
  EXPECT_EQ(out.Ads(1)["screen"]["format"], "rewarded");
  EXPECT_EQ(out.Got("Rewarded.RewardedShowed"), true);
  EXPECT_EQ(out.Got("ManagerOfScene.SomethingIsTurnedOn"), true);
  EXPECT_EQ(out.Pref("UnlockedShockerString"), "1");
  EXPECT_EQ(out.Pref("Shocker"), 11);
  // The earned reward started the next chain while the ad was still up.
  EXPECT_EQ(Requests(out.Ads(2), "adUnits.nativeRewarded").size(), 1u);
  EXPECT_EQ(out.Got("Rewarded.RewardedShowed", 1), false);
  EXPECT_EQ(out.Got("ManagerOfScene.SomethingIsTurnedOn", 1), false);
  EXPECT_TRUE(out.Logged("Rewarded ad full screen content closed."));
}

// The failure is switched on after the ad has loaded, so it is the show that fails, not the load.
// The report before the unlock takes the startup requests out of the way, and the native request
// in the next one belongs to the restarted chain.
TEST_F(RewardedFlow, AFullScreenAdThatFailsToOpenGrantsNothingAndStartsOver) {
  auto out = Run(std::string(kNoNative) +
                 "frames 12\n"
                 "ads fail-open yes\n"
                 "ads\n"
                 "call ManagerOfScene.UnlockBtn 1\n"
                 "frames 2\n"
                 "ads\n"
                 "get Rewarded.RewardedShowed\n"
                 "prefs get UnlockedShockerString text\n"
                 "log\n");
  EXPECT_TRUE(out.Ads(1)["screen"].is_null());
  EXPECT_EQ(Requests(out.Ads(1), "adUnits.nativeRewarded").size(), 1u);
  EXPECT_EQ(out.Got("Rewarded.RewardedShowed"), false);
  EXPECT_EQ(out.Pref("UnlockedShockerString"), nullptr);
  bool logged = false;
  // Compares the start of the text, because the message goes on with the error itself. rfind with
  // position 0 can match only there, and value() gives an empty string for a line without the key
  // instead of throwing.
  for (const Json& l : out.all()) {
    logged = logged || (l.value("level", "") == "error" &&
                        l.value("text", "").rfind("Rewarded ad failed to open full screen content with error : ", 0) == 0);
  }
  EXPECT_TRUE(logged);
}

// The delay counts from the report that no video is available. Two frames and 4.9 s later the
// third ads report must still be empty; another 0.2 s makes 5.1 s, and the fourth shows the new
// chain.
TEST_F(RewardedFlow, WhenEveryFirstNetworkIdFailsTheVideoIsAskedOnceAndTheChainRestartsFiveSecondsAfterNoVideo) {
  auto out = Run(std::string(kNoFirstNetwork) +
                 "frames 20\n"
                 "ads\n"
                 "ads video unavailable\n"
                 "frames 2\n"
                 "ads\n"
                 "wait 4.9\n"
                 "ads\n"
                 "wait 0.2\n"
                 "ads\n"
                 "log\n");
  auto first = out.Ads(0);
  EXPECT_EQ(Requests(first, "adUnits.nativeRewarded").size(), 2u);
  EXPECT_EQ(Requests(first, "adUnits.rewarded").size(), 2u);
  EXPECT_EQ(out.Count(" Request za IS video"), 1);
  EXPECT_TRUE(Requests(out.Ads(1), "adUnits.nativeRewarded").empty());
  EXPECT_TRUE(Requests(out.Ads(2), "adUnits.nativeRewarded").empty());  // not before 5 s
  auto later = Requests(out.Ads(3), "adUnits.nativeRewarded");
  // The count is left open, since id 0 fails again and id 1 may follow within the same 0.2 s.
  ASSERT_FALSE(later.empty());
  EXPECT_EQ(later[0]["setting"], "adUnits.nativeRewarded[0]");
}

// No ads earn is sent here: the close alone brings the grant, unlike with the full-screen ad. The
// prefs are read once while the video is up and once after it closes.
TEST_F(RewardedFlow, TheSecondNetworksVideoGrantsItsSlotWhenItCloses) {
  auto out = Run(std::string(kNoFirstNetwork) +
                 "frames 20\n"
                 "ads video available yes\n"
                 "frames 2\n"
                 "get Rewarded.ironSource.Video.LoadedAd\n"
                 "call ManagerOfScene.UnlockBtn 3\n"
                 "frames 1\n"
                 "ads\n"
                 "prefs get UnlockedShockerString text\n"
                 "ads close\n"
                 "frames 2\n"
                 "prefs get UnlockedShockerString text\n"
                 "prefs get Shocker int\n"
                 "log\n");
  EXPECT_EQ(out.Got("Rewarded.ironSource.Video.LoadedAd"), true);
  EXPECT_EQ(out.Ads(0)["screen"]["format"], "rewarded-video");
  EXPECT_EQ(out.Pref("UnlockedShockerString"), nullptr);  // granted on the close, not before
  EXPECT_EQ(out.Pref("UnlockedShockerString", 1), "3");
  EXPECT_EQ(out.Pref("Shocker"), 3);
  EXPECT_TRUE(out.Logged("Ima IS Rewarded!! "));
  EXPECT_TRUE(out.Logged("Pozvana je ta funkcija ! "));
}

// The order of the script builds the state. Full-screen id 0 is set to fill before the network
// drops, so the chain restarted by net lan loads it. Native id 0 turns silent before the earn,
// because the earn starts the next chain; left on fail, that chain would go on and load a fresh
// full-screen ad. The back key returns to the list for the second unlock.
TEST_F(RewardedFlow, AfterAFullScreenShowTheHeldAdIsSpentAndAnUnlockDoesNothingEvenWithAVideo) {
  // The second network's video is ready first; then the network comes back and the restarted
  // chain holds a full-screen ad. After that ad is shown, the next chain is kept waiting
  // (silent natives), so rewardedVideoLoaded stays set and wins over the video.
  auto out = Run(std::string(kNoFirstNetwork) +
                 "frames 20\n"
                 "ads video available yes\n"
                 "frames 2\n"
                 "ads answer adUnits.rewarded[0] fill\n"
                 "net none\n"
                 "frames 2\n"
                 "net lan\n"
                 "frames 20\n"
                 "get Rewarded.rewardedVideoLoaded\n"
                 "call ManagerOfScene.UnlockBtn 0\n"
                 "frames 1\n"
                 "ads answer adUnits.nativeRewarded[0] silent\n"
                 "ads earn\n"
                 "frames 1\n"
                 "ads close\n"
                 "frames 1\n"
                 "key back\n"
                 "frames 3\n"
                 "scene\n"
                 "get Rewarded.rewardedVideoLoaded\n"
                 "get Rewarded.ironSource.Video.LoadedAd\n"
                 "ads\n"
                 "call ManagerOfScene.UnlockBtn 2\n"
                 "frames 2\n"
                 "ads\n"
                 "prefs get UnlockedShockerString text\n"
                 "log\n");
  EXPECT_EQ(out.Got("Rewarded.rewardedVideoLoaded"), true);
  EXPECT_EQ(out.Scene(), "ChoseGun1");
  EXPECT_EQ(out.Got("Rewarded.rewardedVideoLoaded", 1), true);
  EXPECT_EQ(out.Got("Rewarded.ironSource.Video.LoadedAd"), true);
  EXPECT_TRUE(out.Ads(1)["screen"].is_null());
  EXPECT_FALSE(out.Logged("Ima IS Rewarded!! "));
  // Slot 0 came from the full-screen ad. A second grant would have added its slot to the list, as
  // in "0,2".
  EXPECT_EQ(out.Pref("UnlockedShockerString"), "0");
}

// The pages say when the reward comes: the first network's after its countdown on screen, the
// second network's video with its close (it has no countdown).
TEST_F(RewardedFlow, EachNetworksPageSaysWhenItsRewardComes) {
  struct Case {
    const char* name;
    const char* setup;
    const char* early;  // the page's line at once
    const char* later;  // and six seconds later
  };
  for (const Case& c : {Case{"first network", kNoNative, "Reward in 5 s", "Reward earned"},
                        Case{"second network", kNoFirstNetwork, "Reward when the video closes", "Reward when the video closes"}}) {
    SCOPED_TRACE(c.name);
    std::filesystem::remove_all(dir_ / "data");
    auto out = Run(std::string(c.setup) +
                   "frames 20\n"
                   "ads video available yes\n"
                   "frames 2\n"
                   "call ManagerOfScene.UnlockBtn 0\n"
                   "frames 2\n"
                   "obj AdNetworkSdk/FullScreenAd/Countdown\n"
                   "wait 6\n"
                   "obj AdNetworkSdk/FullScreenAd/Countdown\n");
    std::vector<std::string> lines;
    for (const Json& l : out.all()) {
      if (l.contains("path")) lines.push_back(l["components"]["Text"]["text"]);
    }
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[0], c.early);
    EXPECT_EQ(lines[1], c.later);
  }
}

}  // namespace
