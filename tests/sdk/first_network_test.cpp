// The first ad network's simulator: answers as scripted per unit, after the scripted delay,
// on the main thread, twice when told; content parts; dropped answers for dead receivers.

#include <thread>
#include <vector>

#include "platform/application/settings.h"
#include "platform/sim/second_network_sim.h"
#include "platform/ui/texture.h"
#include "sdk_fixture.h"

namespace sdktest {
namespace {

using sim::Answer;

// Collects what LoadNative's handlers hear. They write through a reference, so the result must
// stay alive for as long as an answer may still arrive. onMainThread starts true and each event is
// ANDed into it, so a single event on another thread leaves it false for good.
struct NativeResult {
  int loaded = 0, failed = 0, clicked = 0;
  uint64_t frame = 0;
  std::shared_ptr<sdk::NativeAd> ad;
  bool onMainThread = true;
};

class FirstNetworkTest : public SdkFixture {
 protected:
  // Subscribes before calling LoadAd, so no event can be missed. The handlers belong to receiver_,
  // and destroying its object cuts them off. The caller may keep the returned loader or drop it at
  // once.
  std::shared_ptr<sdk::NativeAdLoader> LoadNative(const std::string& unit, NativeResult& r) {
    auto loader = first().CreateNativeAdLoader(unit);
    const auto main = std::this_thread::get_id();
    // main is captured by value because it is a local that is gone when the answer comes frames
    // later; r refers to the caller's object and can be captured by reference.
    loader->OnNativeAdLoaded.Subscribe(*receiver_, [&, main](std::shared_ptr<sdk::NativeAd> ad) {
      ++r.loaded;
      r.ad = ad;
      r.frame = engine_.frameCount();
      r.onMainThread = r.onMainThread && std::this_thread::get_id() == main;
    });
    loader->OnAdFailedToLoad.Subscribe(*receiver_, [&, main](const sdk::AdError&) {
      ++r.failed;
      r.frame = engine_.frameCount();
      r.onMainThread = r.onMainThread && std::this_thread::get_id() == main;
    });
    loader->OnNativeAdClicked.Subscribe(*receiver_, [&] { ++r.clicked; });
    loader->LoadAd({});
    return loader;
  }
  // Takes the ids from the loaded settings, so the tests follow settings.json. The index is used
  // as given, and the tests need at least three entries (0 to 2).
  std::string Unit(size_t i) { return platform_->settings().adUnits.nativeFullScreen[i]; }
};

TEST_F(FirstNetworkTest, AnswersAfterTheDelayOnTheMainThread) {
  struct Case {
    int delay;
    Answer answer;
  };
  // A delay of d means d silent frames and an answer in the next one. With delay 2 and a request
  // at frame N, frames N+1 and N+2 bring nothing and r.frame becomes N+3, which is asked + 1 + 2.
  // Delay 0 still answers one frame later, not inside LoadAd.
  for (Case c : {Case{0, Answer::Fill}, Case{2, Answer::Fill}, Case{5, Answer::Fail}, Case{1, Answer::Fail}}) {
    SCOPED_TRACE(std::to_string(c.delay) + " " + sim::AnswerName(c.answer));
    ads().SetDelay(c.delay);
    ads().SetAnswer("all", c.answer);
    Frames(1);
    const uint64_t asked = engine_.frameCount();
    NativeResult r;
    auto loader = LoadNative(Unit(0), r);
    loader.reset();  // the SDK keeps the loader until it has answered
    Frames(c.delay);
    EXPECT_EQ(r.loaded + r.failed, 0) << "answered early";
    Frames(1);
    EXPECT_EQ(r.loaded, c.answer == Answer::Fill ? 1 : 0);
    EXPECT_EQ(r.failed, c.answer == Answer::Fail ? 1 : 0);
    EXPECT_EQ(r.frame, asked + 1 + static_cast<uint64_t>(c.delay));
    EXPECT_TRUE(r.onMainThread);
    // Three more frames would expose a repeated answer, which the checks right after the first one
    // could not.
    Frames(3);
    EXPECT_EQ(r.loaded + r.failed, 1) << "answered more than once";
  }
}

TEST_F(FirstNetworkTest, AnswersPerUnitByIdOrSettingsPathAndSilenceNeverAnswers) {
  ads().SetAnswer(Unit(0), Answer::Fail);
  // The same unit can be named by its id or by its path in the settings; this line uses the path
  // and the one above the id. Unit 2 gets no script and shows that the default answer is a fill.
  ads().SetAnswer("adUnits.nativeFullScreen[1]", Answer::Silent);
  NativeResult r0, r1, r2;
  auto l0 = LoadNative(Unit(0), r0);
  auto l1 = LoadNative(Unit(1), r1);
  auto l2 = LoadNative(Unit(2), r2);
  // Sixty frames are far more than the default delay needs, so a count of zero for unit 1 means
  // silence, not lateness.
  Frames(60);
  EXPECT_EQ(r0.failed, 1);
  EXPECT_EQ(r0.loaded, 0);
  EXPECT_EQ(r1.failed + r1.loaded, 0);
  EXPECT_EQ(r2.loaded, 1);

  auto requests = ads().TakeRequests();
  ASSERT_EQ(requests.size(), 3u);
  EXPECT_EQ(requests[1].format, "native");
  EXPECT_EQ(requests[1].unit, Unit(1));
  EXPECT_EQ(requests[1].setting, "adUnits.nativeFullScreen[1]");
  // Taking the requests also empties the list, so a second call finds nothing.
  EXPECT_TRUE(ads().TakeRequests().empty());
  EXPECT_THROW(ads().SetAnswer("adUnits.nowhere[0]", Answer::Fail), std::invalid_argument);
}

TEST_F(FirstNetworkTest, DuplicatesDeliverEveryEventTwiceWithTheSameAd) {
  ads().SetDuplicate(true);
  NativeResult r;
  auto loader = LoadNative(Unit(0), r);
  Frames(5);
  EXPECT_EQ(r.loaded, 2);
  // A fresh result and loader show that switching duplication off brings back one event per load;
  // reusing r would mix in the two events already counted.
  ads().SetDuplicate(false);
  NativeResult again;
  auto l2 = LoadNative(Unit(0), again);
  Frames(5);
  EXPECT_EQ(again.loaded, 1);
}

TEST_F(FirstNetworkTest, ContentPartsCanBeLeftOut) {
  NativeResult full;
  auto l1 = LoadNative(Unit(0), full);
  Frames(5);
  ASSERT_TRUE(full.ad);
  EXPECT_TRUE(full.ad->GetHeadlineText());
  EXPECT_TRUE(full.ad->GetAdvertiserText());
  EXPECT_TRUE(full.ad->GetIconTexture());
  EXPECT_TRUE(full.ad->GetAdChoicesLogoTexture());
  EXPECT_EQ(full.ad->GetImageTextures().size(), 1u);
  EXPECT_GT(full.ad->GetIconTexture()->pixels().size(), 0u);

  // The parts are switched off after the first ad has loaded, so the second load is the one that
  // lacks them. The headline, call to action and logo stay on and must still be there.
  ads().SetContent(sim::AdPart::Icon, false);
  ads().SetContent(sim::AdPart::Advertiser, false);
  ads().SetContent(sim::AdPart::Images, false);
  NativeResult bare;
  auto l2 = LoadNative(Unit(0), bare);
  Frames(5);
  ASSERT_TRUE(bare.ad);
  EXPECT_TRUE(bare.ad->GetHeadlineText());
  EXPECT_FALSE(bare.ad->GetAdvertiserText());
  EXPECT_FALSE(bare.ad->GetIconTexture());
  EXPECT_TRUE(bare.ad->GetAdChoicesLogoTexture());
  EXPECT_TRUE(bare.ad->GetImageTextures().empty());
  EXPECT_EQ(bare.ad->GetCallToActionText(), "INSTALL");
}

TEST_F(FirstNetworkTest, AnAnswerForADestroyedReceiverIsDroppedWithALogLine) {
  NativeResult r;
  auto loader = LoadNative(Unit(0), r);
  // The receiver goes after the request but before the answer is due, so the answer finds its
  // subscriber dead. It must be dropped with a log line and must not run the handler.
  engine_.Destroy(*receiverObject_);
  Frames(5);
  EXPECT_EQ(r.loaded, 0);
  EXPECT_TRUE(log_->Contains(engine::LogLevel::Log, "Dropped the ad event \"native ad loaded\": its receiver no longer exists"));
}

TEST_F(FirstNetworkTest, ManyLoadsInOneFrameArriveTogetherInTheOrderAsked) {
  ads().SetAnswer(Unit(1), Answer::Fail);
  std::vector<std::string> order;
  std::vector<std::shared_ptr<sdk::NativeAdLoader>> loaders;
  for (int i = 0; i < 200; ++i) {
    // Even loads use unit 0, which fills, and odd ones unit 1, which fails. Each handler copies
    // its own i, so order reads L0, F1, L2 and so on up to F199 only if fills and failures share
    // one queue order.
    auto loader = first().CreateNativeAdLoader(Unit(static_cast<size_t>(i % 2)));
    loader->OnNativeAdLoaded.Subscribe(*receiver_, [&order, i](std::shared_ptr<sdk::NativeAd>) { order.push_back("L" + std::to_string(i)); });
    loader->OnAdFailedToLoad.Subscribe(*receiver_, [&order, i](const sdk::AdError&) { order.push_back("F" + std::to_string(i)); });
    loader->LoadAd({});
    loaders.push_back(loader);
  }
  // No delay is set here, so this also pins the default of two frames: nothing after two, all 200
  // answers in the third.
  Frames(2);
  EXPECT_TRUE(order.empty());
  Frames(1);
  ASSERT_EQ(order.size(), 200u);
  for (int i = 0; i < 200; ++i) EXPECT_EQ(order[static_cast<size_t>(i)], (i % 2 ? "F" : "L") + std::to_string(i));
}

// Writes focus changes into the same list as the ad events, so their relative order can be
// compared. events must be set before the first focus change, as the handler uses it without a
// check.
struct FocusLog : engine::Component {
  std::vector<std::string>* events = nullptr;
  void OnApplicationFocus(bool focus) override { events->push_back(focus ? "focus gained" : "focus lost"); }
};

TEST_F(FirstNetworkTest, ARewardedPageTakesTheFocusAndGivesItBackBeforeItsClosedEvent) {
  std::vector<std::string> events;
  receiverObject_->AddComponent<FocusLog>()->events = &events;
  std::shared_ptr<sdk::RewardedAd> ad;
  first().LoadRewardedAd(platform_->settings().adUnits.rewarded[0], {},
                         sdk::RewardedAdLoaded(*receiver_, [&](std::shared_ptr<sdk::RewardedAd> a, std::optional<sdk::AdError>) { ad = a; }));
  Frames(3);
  ASSERT_TRUE(ad);
  ad->OnAdFullScreenContentOpened.Subscribe(*receiver_, [&] { events.push_back("opened"); });
  ad->OnAdFullScreenContentClosed.Subscribe(*receiver_, [&] { events.push_back("closed"); });
  ad->Show(*receiver_, [&](sdk::Reward) { events.push_back("earned"); });
  // The ad is used up as soon as Show is called, before the page has opened in the next frame.
  EXPECT_FALSE(ad->CanShowAd());
  Frames(1);
  ASSERT_TRUE(ads().EarnReward());
  EXPECT_FALSE(ads().EarnReward()) << "one reward a page";
  Frames(1);
  // Closing works once per page; the second call returns false because no page is left.
  ASSERT_TRUE(ads().CloseFullScreen());
  EXPECT_FALSE(ads().CloseFullScreen());
  Frames(1);
  // Focus moves before the matching ad event on both sides: it is lost before "opened" and
  // regained before "closed". Code that reacts to focus therefore runs while the closed event is
  // still to come.
  EXPECT_EQ(events, (std::vector<std::string>{"focus lost", "opened", "earned", "focus gained", "closed"}));
}

TEST_F(FirstNetworkTest, AnAppOpenAdExpiresFourHoursAfterItsLoadByTheLocalClock) {
  std::shared_ptr<sdk::AppOpenAd> ad;
  first().LoadAppOpenAd(platform_->settings().adUnits.appOpen[0], sdk::ScreenOrientation::Portrait, {},
                        sdk::AppOpenAdLoaded(*receiver_, [&](std::shared_ptr<sdk::AppOpenAd> a, std::optional<sdk::AdError>) { ad = a; }));
  Frames(3);
  ASSERT_TRUE(ad);
  std::string failure;
  ad->OnAdFullScreenContentFailed.Subscribe(*receiver_, [&](const sdk::AdError& e) { failure = e.ToString(); });
  // The two shifts add up: after 3:59:59 the ad can still be shown, and one second more reaches
  // four hours, where it no longer can.
  platform_->app().ShiftClock(std::chrono::hours(4) - std::chrono::seconds(1));
  EXPECT_TRUE(ad->CanShowAd());
  platform_->app().ShiftClock(std::chrono::seconds(1));
  EXPECT_FALSE(ad->CanShowAd());
  // Showing an expired ad puts no page up; the refusal arrives through the failure event by the
  // next frame.
  ad->Show();
  Frames(1);
  EXPECT_FALSE(ads().fullScreen());
  EXPECT_EQ(failure, "The ad has expired.");
}

TEST_F(FirstNetworkTest, ABannerViewIsFiftyDensityPixelsHighAndDrawnOnlyWhileShownWithAnAd) {
  auto view = first().CreateBannerView(platform_->settings().adUnits.banner[0], sdk::AdSize::Banner(), sdk::AdPosition::Bottom);
  // The scale is 540 / 360 = 1.5 pixels per dp, so 50 dp make 75 pixels.
  EXPECT_FLOAT_EQ(view->GetHeightInPixels(), 75.f) << "50 dp on a 540 pixel wide, 360 dp screen";
  ASSERT_EQ(ads().bannerViews().size(), 1u);
  EXPECT_FALSE(ads().bannerViews()[0].visible) << "nothing to show before it has an ad";
  view->LoadAd({});
  Frames(3);
  EXPECT_TRUE(ads().bannerViews()[0].visible);
  view->Hide();
  EXPECT_FALSE(ads().bannerViews()[0].visible);
  view->Destroy();
  EXPECT_TRUE(ads().bannerViews().empty());
}

TEST_F(FirstNetworkTest, TheSecondNetworkAnswersNothingBeforeItStarts) {
  int ready = 0;
  std::vector<bool> availability;
  second().InterstitialAdReady.Subscribe(*receiver_, [&](const sdk::AdInfo&) { ++ready; });
  second().RewardedVideoAvailabilityChanged.Subscribe(*receiver_, [&](bool a) { availability.push_back(a); });
  // This load is made before the network starts and is never answered, not even after the later
  // Init: ready ends at 1, from the second load alone.
  second().LoadInterstitial();
  ads().SetVideoAvailable(true);
  second().Init("");  // refused: no key
  Frames(5);
  EXPECT_EQ(ready, 0);
  EXPECT_TRUE(availability.empty());
  EXPECT_EQ(ads().TakeRequests().size(), 1u) << "the load is listed all the same";

  // The availability set earlier is held back until the start and then reported once. The refused
  // Init still counts, hence two inits below.
  second().Init("test-key");
  second().LoadInterstitial();
  Frames(5);
  EXPECT_EQ(ready, 1);
  EXPECT_EQ(availability, std::vector<bool>{true}) << "reported once when it starts";
  EXPECT_EQ(ads().secondInits(), 2);
}

}  // namespace
}  // namespace sdktest
