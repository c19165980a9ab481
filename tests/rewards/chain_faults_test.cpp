// The ad chains under the faults of real SDKs, through the app and its shipped scenes: answers
// delivered twice, loads never answered, the exit panel's reload loop, the app-open ad around
// the other full-screen ads, and the hand-backs that must restart a chain.

#include <map>

#include "rewards/flow.h"

namespace {

using flow::Json;
using flow::Requests;

class ChainFaults : public flow::AppTest {};

std::map<std::string, int> PerSetting(const Json& ads) {
  std::map<std::string, int> n;
  for (const Json& r : ads["requests"]) {
    if (r["setting"].is_string()) ++n[r["setting"].get<std::string>()];
    else ++n["second " + r["format"].get<std::string>()];
  }
  return n;
}

int LinesStartingWith(const flow::Lines& out, const std::string& prefix) {
  int n = 0;
  for (const Json& l : out.all()) n += l.contains("text") && l["text"].get<std::string>().rfind(prefix, 0) == 0;
  return n;
}

// A failing exit unit reloads at once after each failure: one loop, one request every three
// frames at the default answer delay of two frames, however often the answers come and
// however often No is pressed.
TEST_F(ChainFaults, TheExitPanelRunsOneReloadLoopWithDuplicatesAndAfterEveryNo) {
  const char* cases[] = {
      "ads duplicate yes\n",
      "call OnExit.ShowNative\nframes 5\ncall OnExit.No\nframes 4\ncall OnExit.ShowNative\ncall OnExit.No\nframes 1\n"
      "call OnExit.ShowNative\nframes 2\ncall OnExit.No\n",
  };
  for (const char* c : cases) {
    auto out = Run(std::string("ads answer adUnits.exitNative fail\n") + c +
                       "frames 30\n"
                       "ads\n"
                       "log\n"
                       "frames 300\n"
                       "ads\n"
                       "log\n",
                   "ChoseRegularOrSkin");
    const int requests = PerSetting(out.Ads(1))["adUnits.exitNative"];
    EXPECT_GE(requests, 95) << c;
    EXPECT_LE(requests, 102) << c;
    // Dropped answers are logged at most once a second: 300 frames are five seconds.
    EXPECT_LE(LinesStartingWith(out, "OnExit dropped "), 7) << c;
  }
}

// Each unit id of a chain is asked once in a round whether or not every answer comes twice.
TEST_F(ChainFaults, DuplicatedAnswersForkNoChain) {
  struct Case {
    const char* scene;
    const char* answers;
    std::map<std::string, int> expected;
  };
  const Case cases[] = {
      {"ChoseGun1",
       "ads answer adUnits.nativeFullScreen[0] fail\nads answer adUnits.nativeFullScreen[1] fail\n"
       "ads answer adUnits.nativeFullScreen[2] fail\nads answer adUnits.nativeFullScreen[3] fail\n"
       "ads answer adUnits.nativeFullScreen[4] fail\nads answer adUnits.nativeFullScreen[5] fail\n"
       "ads answer second-interstitial fail\n",
       {{"adUnits.nativeFullScreen[0]", 1}, {"adUnits.nativeFullScreen[1]", 1}, {"adUnits.nativeFullScreen[2]", 1},
        {"adUnits.nativeFullScreen[3]", 1}, {"adUnits.nativeFullScreen[4]", 1}, {"adUnits.nativeFullScreen[5]", 1},
        {"second interstitial", 1}}},
      {"ChoseGun1",
       "ads answer adUnits.nativeBanner[0] fail\nads answer adUnits.banner[0] fail\nads answer adUnits.banner[1] fail\n"
       "ads answer second-banner fill\n",
       {{"adUnits.nativeBanner[0]", 1}, {"adUnits.banner[0]", 1}, {"adUnits.banner[1]", 1}, {"second banner", 1}}},
      {"SampleScene", "ads answer adUnits.nativeTiles[0] fail\nads answer adUnits.nativeTiles[1] fail\n",
       {{"adUnits.nativeTiles[0]", 1}, {"adUnits.nativeTiles[1]", 1}, {"adUnits.nativeTiles[2]", 1}}},
  };
  for (const Case& c : cases) {
    auto out = Run(std::string(c.answers) + "ads duplicate yes\nframes 60\nads\nlog\n", c.scene);
    const Json ads = out.Ads();
    auto n = PerSetting(ads);
    for (const auto& [setting, count] : c.expected) EXPECT_EQ(n[setting], count) << setting;
    if (n.count("adUnits.banner[0]")) {
      int firstNetworkViews = 0;
      for (const Json& v : ads["bannerViews"]) firstNetworkViews += v["network"] == "first";
      EXPECT_LE(firstNetworkViews, 1);
    }
  }
}

// A tile whose ad loaded keeps it when answers come twice: the repeated failure of the unit
// before it must not move the tile on to the next unit and its cross-promo.
TEST_F(ChainFaults, ATileWithALoadedAdKeepsItUnderDuplicatedFailures) {
  auto out = Run(
      "ads answer adUnits.nativeTiles[0] fail\n"
      "ads answer adUnits.nativeTiles[1] fill\n"
      "ads answer adUnits.nativeTiles[2] fail\n"
      "ads duplicate yes\n"
      "frames 40\n"
      "get Admob1.adNativePanel.activeSelf\n"
      "get Admob1.CrossPromo.activeSelf\n"
      "get Admob1.idAppIndex\n");
  EXPECT_EQ(out.Got("Admob1.adNativePanel.activeSelf"), true);
  EXPECT_EQ(out.Got("Admob1.CrossPromo.activeSelf"), false);
  EXPECT_EQ(out.Got("Admob1.idAppIndex"), 1);
}

// A load never answered counts as a failure after 60 s of the app's unscaled clock: a warning
// naming the chain and its unit, and the chain's next step.
TEST_F(ChainFaults, ALoadNeverAnsweredFailsAfterItsWatchdogAndTheChainGoesOn) {
  struct Case {
    const char* scene;
    const char* silent;
    const char* chain;
    const char* next;
  };
  const Case cases[] = {
      {"ChoseRegularOrSkin", "adUnits.exitNative", "OnExit", "adUnits.exitNative"},
      {"ChoseGun1", "adUnits.nativeRewarded[0]", "Rewarded", "adUnits.nativeRewarded[1]"},
      {"ChoseGun1", "adUnits.nativeFullScreen[0]", "NativeInterstitial", "adUnits.nativeFullScreen[1]"},
      {"ChoseGun1", "adUnits.nativeBanner[0]", "AdmobBANER", "adUnits.banner[0]"},
      {"ChoseGun1", "adUnits.appOpenNative", "OpenUpAd", "adUnits.appOpen[0]"},
      {"SampleScene", "adUnits.nativeTiles[0]", "Admob", "adUnits.nativeTiles[1]"},
  };
  for (const Case& c : cases) {
    auto out = Run(std::string("ads answer ") + c.silent +
                       " silent\n"
                       "dt 0.25\n"
                       "frames 20\n"
                       "ads\n"
                       "frames 200\n"  // 50 s: not yet
                       "ads\n"
                       "frames 48\n"   // 62 s
                       "ads\n"
                       "log\n",
                   c.scene);
    const std::string prefix = std::string(c.chain) + ": no answer from ca-app-pub-";
    int warnings = 0;
    for (const Json& l : out.all()) {
      if (l.contains("text") && l["text"].get<std::string>().rfind(prefix, 0) == 0) {
        ++warnings;
        EXPECT_EQ(l["level"], "warning");
      }
    }
    EXPECT_EQ(warnings, 1) << c.silent;
    EXPECT_EQ(PerSetting(out.Ads(1))[c.next], 0) << c.silent << ": before the watchdog";
    EXPECT_GE(PerSetting(out.Ads(2))[c.next], 1) << c.silent << ": after it";
  }
}

const char* kEveryRewardedIdFails =
    "ads answer adUnits.nativeRewarded[0] fail\n"
    "ads answer adUnits.nativeRewarded[1] fail\n"
    "ads answer adUnits.rewarded[0] fail\n"
    "ads answer adUnits.rewarded[1] fail\n";

// Each exhaustion of the first network's rewarded units asks the second network; each "no
// video" it reports restarts the chain 5 s later, not only the first.
TEST_F(ChainFaults, EveryNoVideoReportRestartsTheRewardedChain) {
  auto out = Run(std::string(kEveryRewardedIdFails) +
                 "frames 20\n"
                 "ads video unavailable\n"
                 "frames 2\n"
                 "wait 5.5\n"  // the restart, and a second exhaustion
                 "ads\n"
                 "ads video unavailable\n"
                 "frames 2\n"
                 "ads\n"
                 "wait 5.5\n"
                 "ads\n");
  EXPECT_EQ(PerSetting(out.Ads(0))["adUnits.nativeRewarded[0]"], 2);
  EXPECT_EQ(PerSetting(out.Ads(0))["second rewarded-video"], 0) << "the video wrapper asks no load";
  EXPECT_EQ(PerSetting(out.Ads(1))["adUnits.nativeRewarded[0]"], 0);
  EXPECT_EQ(PerSetting(out.Ads(2))["adUnits.nativeRewarded[0]"], 1) << "the second report restarted the chain";
}

// The second network's banner that fails its first load hands the slot back: the banner
// chain starts over 10 s later.
TEST_F(ChainFaults, ASecondNetworkBannerThatNeverLoadsRestartsTheBannerChain) {
  auto out = Run(
      "ads answer adUnits.nativeBanner[0] fail\n"
      "ads answer adUnits.banner[0] fail\n"
      "ads answer adUnits.banner[1] fail\n"
      "ads answer second-banner fail\n"
      "frames 30\n"
      "ads\n"
      "wait 9\n"
      "ads\n"
      "wait 2\n"
      "ads\n"
      "log\n");
  EXPECT_EQ(PerSetting(out.Ads(0))["second banner"], 1);
  EXPECT_EQ(PerSetting(out.Ads(1))["adUnits.nativeBanner[0]"], 0);
  EXPECT_EQ(PerSetting(out.Ads(2))["adUnits.nativeBanner[0]"], 1);
  EXPECT_EQ(out.Count("Pozvan TryAgain Baner"), 2) << "once a round";
}

// The app-open ad never comes up over another full-screen ad or on the return from one.
TEST_F(ChainFaults, TheAppOpenAdStaysAwayFromTheOtherFullScreenAds) {
  struct Case {
    const char* name;
    const char* script;
  };
  const Case cases[] = {
      {"the second network's video",
       "ads answer adUnits.nativeRewarded[0] fail\nads answer adUnits.nativeRewarded[1] fail\n"
       "ads answer adUnits.rewarded[0] fail\nads answer adUnits.rewarded[1] fail\n"
       "frames 20\nads video available yes\nframes 3\ncall ManagerOfScene.UnlockBtn 2\nframes 2\n"
       "ads close\nframes 3\n"},
      {"a rewarded page closed early",
       "ads answer adUnits.nativeRewarded[0] fail\nads answer adUnits.nativeRewarded[1] fail\n"
       "frames 20\ncall ManagerOfScene.UnlockBtn 1\nframes 2\nads close\nframes 3\n"},
      {"two returns under the full-screen panel",
       "frames 10\ncall NativeInterstitial.ShowNative\nframes 2\n"
       "focus lost\nframes 2\nfocus gained\nframes 2\nfocus lost\nframes 2\nfocus gained\nframes 2\n"},
      {"two returns under the native rewarded panel",
       "frames 10\ncall ManagerOfScene.UnlockBtn 0\nframes 2\n"
       "focus lost\nframes 2\nfocus gained\nframes 2\nfocus lost\nframes 2\nfocus gained\nframes 2\n"},
  };
  for (const Case& c : cases) {
    auto out = Run(std::string("set NativeInterstitial.firstTime false\n") + c.script +
                   "get OpenUpAd.adNativePanel.activeInHierarchy\n"
                   "get OpenUpAd.OpenUPOpened\n");
    EXPECT_EQ(out.Got("OpenUpAd.adNativePanel.activeInHierarchy"), false) << c.name;
    EXPECT_EQ(out.Got("OpenUpAd.OpenUPOpened"), false) << c.name;
    EXPECT_TRUE(out.Errors().empty()) << c.name << ": " << out.Errors().front();
  }
}

// Closing the app-open panel while another full-screen panel has come up over it leaves the
// banner hidden and the music paused until that panel closes.
TEST_F(ChainFaults, ClosingTheAppOpenPanelUnderAnotherRestoresNothing) {
  auto out = Run(
      "set NativeInterstitial.firstTime false\n"
      "frames 10\n"
      "call AdmobBANER.BannersControl true\n"
      "focus lost\nframes 2\nfocus gained\nframes 2\n"
      "get OpenUpAd.adNativePanel.activeInHierarchy\n"
      "call NativeInterstitial.ShowNative\n"
      "frames 2\n"
      "call OpenUpAd.ButtonForClose\n"
      "frames 2\n"
      "get AdmobBANER.adNativePanel.activeSelf\n"
      "get SoundManager.BGSource.playing\n"
      "call NativeInterstitial.CloseInterstital\n"
      "frames 2\n"
      "get AdmobBANER.adNativePanel.activeSelf\n");
  EXPECT_EQ(out.Got("OpenUpAd.adNativePanel.activeInHierarchy"), true);
  EXPECT_EQ(out.Got("AdmobBANER.adNativePanel.activeSelf", 0), false);
  EXPECT_EQ(out.Got("SoundManager.BGSource.playing"), false);
  EXPECT_EQ(out.Got("AdmobBANER.adNativePanel.activeSelf", 1), true);
  EXPECT_TRUE(out.Errors().empty()) << out.Errors().front();
}

}  // namespace
