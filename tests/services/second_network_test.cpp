// The second network's wrappers against the simulated SDK: the loaded/failed guards of the
// banner, the one-shot failure hand-over of the interstitial, the rewarded video's
// ShowIsActive and RewardCall, the pause forwarding; with single and duplicated events.

#include "second_network_fixture.h"

namespace services_test {
namespace {

// Each test runs twice. With false the simulator raises each of its events once, with true it
// raises them twice, so an expectation without GetParam() in it also states that a repeated event
// has no further effect.
class SecondNetworkTest : public SecondNetworkFixture, public ::testing::WithParamInterface<bool> {
 protected:
  void SetUp() override {
    Build();
    ads().SetDuplicate(GetParam());
  }
};

INSTANTIATE_TEST_SUITE_P(Delivery, SecondNetworkTest, ::testing::Values(false, true),
                         [](const auto& info) { return info.param ? "Duplicated" : "Single"; });

// ---------------------------------------------------------------- banner

TEST_P(SecondNetworkTest, ABannerLoadsHiddenOnceAndShowsOnlyWhenAsked) {
  banner_->RequestBanner();
  Frames(4);
  EXPECT_TRUE(banner_->LoadedAd);
  // The count is 1 in both runs. With duplicated events the second loaded event finds LoadedAd
  // already true and logs nothing more.
  EXPECT_EQ(Logged("BannerAdLoadedEvent With AdInfo adUnit: banner, adNetwork: simulated test network, instanceName: test"), 1u);
  ASSERT_EQ(ads().bannerViews().size(), 1u);
  EXPECT_FALSE(ads().bannerViews()[0].visible) << "a requested banner stays hidden";
  banner_->ShowBanner();
  EXPECT_TRUE(banner_->ISShowedBanner);
  EXPECT_TRUE(ads().bannerViews()[0].visible);
  banner_->HideBanner();
  EXPECT_FALSE(banner_->ISShowedBanner);
  EXPECT_FALSE(ads().bannerViews()[0].visible);
}

TEST_P(SecondNetworkTest, ABannerFailureHandsOverOnceForTheFirstLoadAndForALoadedBanner) {
  ads().SetAnswer("second-banner", sim::Answer::Fail);
  banner_->RequestBanner();
  Frames(4);
  EXPECT_FALSE(banner_->LoadedAd);
  EXPECT_EQ(calls_.Count("AdmobBANER.TryAgain"), 1u) << "a failed first load hands the slot back, once";
  net().LoadBanner(sdk::SecondBannerSize::Banner, sdk::SecondBannerPosition::Bottom);  // a load the wrapper never asked for
  Frames(4);
  EXPECT_EQ(calls_.Count("AdmobBANER.TryAgain"), 1u) << "a failure with nothing loaded and nothing asked is ignored";
  banner_->ShowBanner();
  banner_->HideBanner();
  EXPECT_FALSE(banner_->ISShowedBanner) << "show and hide without a loaded banner change nothing";

  ads().SetAnswer("second-banner", sim::Answer::Fill);
  banner_->RequestBanner();
  Frames(4);
  banner_->ShowBanner();
  ASSERT_TRUE(banner_->LoadedAd);
  ads().SetAnswer("second-banner", sim::Answer::Fail);
  net().LoadBanner(sdk::SecondBannerSize::Banner, sdk::SecondBannerPosition::Bottom);  // the SDK refreshes it
  Frames(4);
  EXPECT_FALSE(banner_->LoadedAd);
  EXPECT_EQ(calls_.Count("AdmobBANER.TryAgain"), 2u);
  EXPECT_TRUE(banner_->ISShowedBanner) << "only show and hide change it";
}

TEST_P(SecondNetworkTest, ABannerClickSetsTheLeftAppFlagAndTakesTheFocus) {
  banner_->RequestBanner();
  Frames(4);
  banner_->ShowBanner();
  ASSERT_TRUE(ads().Click());
  Frames(2);
  EXPECT_TRUE(calls_.somethingIsTurnedOn);
}

// ---------------------------------------------------------------- interstitial

TEST_P(SecondNetworkTest, ReadyMarksTheInterstitialOnceButSetsTheFlagEveryTime) {
  interstitial_->RequestInterstital();
  Frames(4);
  EXPECT_TRUE(InterstitalIS::InterstitialReady);
  EXPECT_TRUE(InterstitalIS::IsLoaded);
  EXPECT_EQ(Logged("Pozvao Request za IronSource"), 1u);
  EXPECT_EQ(Logged("Ucitao IS"), 1u);
  const size_t flags = calls_.Count("SomethingIsTurnedOn=true");
  // The handler sets the flag on each ready event but logs only on the change to ready. Two events
  // therefore give two flag calls and a single log line.
  EXPECT_EQ(flags, GetParam() ? 2u : 1u);
  interstitial_->RequestInterstital();  // ready again while marked ready
  Frames(4);
  EXPECT_EQ(Logged("Ucitao IS"), 1u);
  // The second request adds as many flag calls as the first: 2 in total with single events and 4
  // with duplicated ones. The log count above stays at 1 because InterstitialReady was never
  // cleared in between.
  EXPECT_EQ(calls_.Count("SomethingIsTurnedOn=true"), 2 * flags);
}

// IsLoaded acts as the arming switch. A failure that finds it true clears it and hands over to the
// native interstitial, and a failure that finds it false does nothing. In the duplicated run the
// first two requests bring four failures and still only one hand-over.
TEST_P(SecondNetworkTest, LoadFailuresHandOverOncePerArming) {
  ads().SetAnswer("second-interstitial", sim::Answer::Fail);
  interstitial_->RequestInterstital();
  Frames(4);
  interstitial_->RequestInterstital();  // no re-arm in between
  Frames(4);
  EXPECT_EQ(calls_.Count("NativeInterstitial.TryAgain"), 1u);
  EXPECT_EQ(Logged("Nije ucitao IS"), 1u);
  EXPECT_FALSE(InterstitalIS::IsLoaded);
  InterstitalIS::IsLoaded = true;  // the native chain re-arms before its next request
  // Armed again by hand, the next failure is free to hand over, which takes the count from 1 to 2.
  // Without the re-arm it would stay at 1.
  interstitial_->RequestInterstital();
  Frames(4);
  EXPECT_EQ(calls_.Count("NativeInterstitial.TryAgain"), 2u);
}

TEST_P(SecondNetworkTest, ShowingAndClosingTheInterstitial) {
  interstitial_->ShowInterstital();  // nothing ready: nothing at all
  EXPECT_TRUE(calls_.calls.empty());
  EXPECT_FALSE(ads().fullScreen());

  interstitial_->RequestInterstital();
  Frames(4);
  // The request has already recorded a flag call of its own. The list is emptied so that the exact
  // comparison below sees the calls of the show alone.
  calls_.calls.clear();
  interstitial_->ShowInterstital();
  ASSERT_TRUE(ads().fullScreen());
  EXPECT_EQ(ads().fullScreen()->format, "interstitial");
  // The whole list is compared, so the order counts: the banners go down first, then the flag is
  // set.
  EXPECT_EQ(calls_.calls, (std::vector<std::string>{"AdmobBANER.BannersControl(false)", "SomethingIsTurnedOn=true"}));
  calls_.calls.clear();
  ASSERT_TRUE(ads().Click());
  Frames(2);
  // The click handler has no guard, unlike the ready and close handlers, so a duplicated click is
  // logged twice.
  EXPECT_EQ(Logged("Clicked on IS"), GetParam() ? 2u : 1u);
  calls_.calls.clear();
  ASSERT_TRUE(ads().CloseFullScreen());
  Frames(2);
  EXPECT_FALSE(InterstitalIS::InterstitialReady);
  EXPECT_EQ(Logged("Closed IronSource Interstital"), 1u);
  // Closing undoes the show in this order: the flag is cleared, the banners return, and the reload
  // is asked for last. A duplicated close finds InterstitialReady already false, so each call
  // still appears just once.
  EXPECT_EQ(calls_.calls, (std::vector<std::string>{"SomethingIsTurnedOn=false", "AdmobBANER.BannersControl(true)",
                                                    "NativeInterstitial.PermanentReload"}));
}

// The close is raised on the event itself, with no ad on screen. The first one comes before any
// request, when nothing listens yet. The second reaches the handler that the request attached,
// which must stop at InterstitialReady being false.
TEST_P(SecondNetworkTest, ACloseWithNothingMarkedReadyChangesNothing) {
  net().InterstitialAdClosed.Raise(engine_.log(), "closed", sdk::AdInfo{});
  EXPECT_TRUE(calls_.calls.empty()) << "no handler attached yet";
  interstitial_->RequestInterstital();
  InterstitalIS::InterstitialReady = false;
  net().InterstitialAdClosed.Raise(engine_.log(), "closed", sdk::AdInfo{});
  EXPECT_TRUE(calls_.calls.empty());
  EXPECT_EQ(Logged("Closed IronSource Interstital"), 0u);
}

// ---------------------------------------------------------------- rewarded video

TEST_P(SecondNetworkTest, AvailabilityReportsFollowTheSdk) {
  video_->RequestVideo();
  EXPECT_EQ(Logged(" Request za IS video"), 1u);
  EXPECT_TRUE(net().trackingNetwork());
  ads().SetVideoAvailable(true);
  Frames(2);
  EXPECT_TRUE(video_->LoadedAd);
  // The manager's answer is checked next to the wrapper's own flag, since callers ask the manager
  // whether a video can be shown.
  EXPECT_TRUE(manager_->HaveWW());
  ads().SetVideoAvailable(false);
  Frames(2);
  EXPECT_FALSE(video_->LoadedAd);
}

TEST_P(SecondNetworkTest, TheRewardRunsOncePerCloseWatchedOrNot) {
  video_->RequestVideo();
  ads().SetVideoAvailable(true);
  Frames(2);
  int rewards = 0;
  // The second pass skips the reward countdown and closes at once, yet it must pay as well:
  // rewards goes from 0 to 1 to 2.
  for (bool watched : {true, false}) {
    SCOPED_TRACE(watched ? "watched" : "closed early");
    const int before = rewards;
    manager_->ShowVideo([&] { ++rewards; });
    ASSERT_TRUE(ads().fullScreen());
    EXPECT_TRUE(VideoIS::ShowIsActive);
    if (watched) ads().Advance(sim::AdSimulator::kRewardCountdown);
    ads().CloseFullScreen();
    Frames(3);
    // A close pays only while ShowIsActive is true and then clears it, so a duplicated close does
    // not pay a second time.
    EXPECT_EQ(rewards, before + 1);
    EXPECT_FALSE(VideoIS::ShowIsActive);
  }
  EXPECT_EQ(Logged("Invoke funkciju koju sam prosledio! "), 2u);
  EXPECT_TRUE(video_->hasRewardCall()) << "kept until the next request or show";
}

// ShowIsActive also limits these reports. The first report finds it false, asks for another try
// and sets it to true. Later reports are ignored until a close clears it. In the duplicated run
// the first two reports make four events and one TryAgain.
TEST_P(SecondNetworkTest, UnavailableReportsActOnceUntilAShowCloses) {
  video_->RequestVideo();
  ads().ReportVideoUnavailable();
  Frames(2);
  ads().ReportVideoUnavailable();
  Frames(2);
  EXPECT_EQ(calls_.Count("Rewarded.TryAgain"), 1u) << "only the first report without a show and close in between";
  EXPECT_TRUE(VideoIS::ShowIsActive);

  ads().SetVideoAvailable(true);
  Frames(2);
  int rewards = 0;
  // The flag is still true from the unavailable report, and that must not stop the show. The close
  // checked below pays this call once.
  video_->ShowVideo([&] { ++rewards; });
  ads().ReportVideoUnavailable();  // during the show
  Frames(2);
  EXPECT_EQ(calls_.Count("Rewarded.TryAgain"), 1u);
  ads().CloseFullScreen();
  Frames(2);
  ads().ReportVideoUnavailable();
  Frames(2);
  EXPECT_EQ(calls_.Count("Rewarded.TryAgain"), 2u) << "after the close the next report acts again";
  EXPECT_EQ(Logged(" Nije uspeo da ucita ISVideo , ucitaj ponovo za par sekundi"), 2u);
  EXPECT_EQ(rewards, 1);
}

TEST_P(SecondNetworkTest, ShowVideoWithoutAVideoShowsNothingAndKeepsTheCall) {
  video_->RequestVideo();
  ads().SetVideoAvailable(true);
  Frames(2);
  int first = 0, second = 0;
  manager_->ShowVideo([&] { ++first; });
  ads().CloseFullScreen();
  Frames(2);
  ASSERT_EQ(first, 1);
  ads().SetVideoAvailable(false);
  Frames(2);
  // An unavailable report can set this flag too. Clearing it by hand makes the check after the
  // refused show tell whether that show itself set it.
  VideoIS::ShowIsActive = false;
  manager_->ShowVideo([&] { ++second; });
  EXPECT_FALSE(ads().fullScreen());
  EXPECT_FALSE(VideoIS::ShowIsActive);
  // The call kept is still the first one: a later close runs it, not the refused one.
  VideoIS::ShowIsActive = true;
  // With the flag set, the close passes its check and runs the kept call. first goes from 1 to 2,
  // while the refused call was never stored and second stays 0.
  net().RewardedVideoAdClosed.Raise(engine_.log(), "closed", sdk::AdInfo{});
  EXPECT_EQ(first, 2);
  EXPECT_EQ(second, 0);
}

TEST_P(SecondNetworkTest, TheCloseStartsTheVideoUnitAgain) {
  video_->RequestVideo();
  ads().SetVideoAvailable(true);
  Frames(2);
  const int inits = ads().secondInits();
  manager_->ShowVideo([] {});
  ads().CloseFullScreen();
  Frames(2);
  // The count is compared with a value read just before the show, so earlier starts do not matter.
  // One close starts the unit once more, duplicated or not.
  EXPECT_EQ(ads().secondInits(), inits + 1);
  EXPECT_TRUE(net().trackingNetwork());
}

// ---------------------------------------------------------------- pause

TEST_P(SecondNetworkTest, PauseAndResumeReachTheSdk) {
  engine_.SetPause(true);
  Frames(1);
  EXPECT_EQ(net().paused(), true);
  engine_.SetPause(false);
  Frames(1);
  EXPECT_EQ(net().paused(), false);
  // Two changes make two calls, so each one is forwarded exactly once.
  EXPECT_EQ(net().pauseCalls(), 2);
}

}  // namespace
}  // namespace services_test
