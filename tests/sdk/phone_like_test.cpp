// The simulated networks and phone behave as a phone does where the game must cope: loads
// fail without a network, a shown banner can fail on a refresh, closes, clicks and
// availability reports can come late or never, and other apps take the app's focus.

#include <vector>

#include "platform/application/app_services.h"
#include "platform/application/settings.h"
#include "platform/sim/device.h"
#include "platform/sim/second_network_sim.h"
#include "sdk_fixture.h"

namespace sdktest {
namespace {

using application::NetworkReachability;
using sim::Answer;
using sim::EventKind;

struct FocusLog : engine::Component {
  std::vector<std::string>* events = nullptr;
  uint64_t* lastFrame = nullptr;
  void OnApplicationFocus(bool focus) override {
    events->push_back(focus ? "focus gained" : "focus lost");
    if (lastFrame) *lastFrame = engine().frameCount();
  }
};

class PhoneLikeTest : public SdkFixture {
 protected:
  PhoneLikeTest() { receiverObject_->AddComponent<FocusLog>()->events = &events_; }
  const application::AdUnits& units() { return platform_->settings().adUnits; }
  void Net(NetworkReachability r) { platform_->app().SetReachability(r); }
  std::vector<std::string> Take() { return std::exchange(events_, {}); }

  // Every load format of both networks, asked for once; each answer is noted as
  // "FORMAT fill" or "FORMAT: ERROR".
  void LoadEverything(std::vector<std::string>& answers, std::vector<std::shared_ptr<void>>& keep) {
    auto note = [&answers](std::string what) { answers.push_back(std::move(what)); };
    auto native = first().CreateNativeAdLoader(units().nativeTiles[0]);
    native->OnNativeAdLoaded.Subscribe(*receiver_, [note](std::shared_ptr<sdk::NativeAd>) { note("native fill"); });
    native->OnAdFailedToLoad.Subscribe(*receiver_, [note](const sdk::AdError& e) { note("native: " + e.message); });
    native->LoadAd({});
    auto banner = first().CreateBannerView(units().banner[0], sdk::AdSize::Banner(), sdk::AdPosition::Bottom);
    banner->OnBannerAdLoaded.Subscribe(*receiver_, [note] { note("banner fill"); });
    banner->OnBannerAdLoadFailed.Subscribe(*receiver_, [note](const sdk::AdError& e) { note("banner: " + e.message); });
    banner->LoadAd({});
    first().LoadRewardedAd(units().rewarded[0], {},
                           sdk::RewardedAdLoaded(*receiver_, [note](std::shared_ptr<sdk::RewardedAd> a, std::optional<sdk::AdError> e) {
                             note(a ? "rewarded fill" : "rewarded: " + e->message);
                           }));
    first().LoadAppOpenAd(units().appOpen[0], sdk::ScreenOrientation::Portrait, {},
                          sdk::AppOpenAdLoaded(*receiver_, [note](std::shared_ptr<sdk::AppOpenAd> a, std::optional<sdk::AdError> e) {
                            note(a ? "app-open fill" : "app-open: " + e->message);
                          }));
    second().LoadBanner(sdk::SecondBannerSize::Banner, sdk::SecondBannerPosition::Bottom);
    second().LoadInterstitial();
    keep = {native, banner};
  }

  std::vector<std::string> events_;
};

TEST_F(PhoneLikeTest, WithoutANetworkEveryLoadFailsWithTheNetworksNoConnectionErrorAfterTheDelay) {
  second().Init("test-key");
  std::vector<std::string> answers;
  second().BannerAdLoaded.Subscribe(*receiver_, [&](const sdk::AdInfo&) { answers.push_back("second banner fill"); });
  second().BannerAdLoadFailed.Subscribe(*receiver_, [&](const sdk::SecondError& e) { answers.push_back("second banner: " + e.ToString()); });
  second().InterstitialAdReady.Subscribe(*receiver_, [&](const sdk::AdInfo&) { answers.push_back("interstitial fill"); });
  second().InterstitialAdLoadFailed.Subscribe(*receiver_,
                                              [&](const sdk::SecondError& e) { answers.push_back("interstitial: " + e.ToString()); });
  // Whatever the script says: a fill, or silence, needs a network.
  ads().SetAnswer("adUnits.rewarded[0]", Answer::Silent);
  ads().SetDelay(3);
  Frames(1);
  Net(NetworkReachability::NotReachable);
  std::vector<std::shared_ptr<void>> keep;
  LoadEverything(answers, keep);
  Net(NetworkReachability::ReachableViaLocalAreaNetwork);  // too late for loads already sent
  Frames(3);
  EXPECT_TRUE(answers.empty()) << "failed before the delay";
  Frames(1);
  const std::string first = "Network error: the device has no network connection.";
  const std::string second = "code: 520, description: Internet connection is unavailable";
  EXPECT_EQ(answers, (std::vector<std::string>{"native: " + first, "banner: " + first, "rewarded: " + first, "app-open: " + first,
                                               "second banner: " + second, "interstitial: " + second}));
  EXPECT_EQ(ads().TakeRequests().size(), 6u) << "every load is listed";

  // Back online, the same loads answer as scripted.
  answers.clear();
  LoadEverything(answers, keep);
  Frames(4);
  EXPECT_EQ(answers, (std::vector<std::string>{"native fill", "banner fill", "app-open fill", "second banner fill", "interstitial fill"}));
}

TEST_F(PhoneLikeTest, AShownBannerCanFailOnARefreshAndKeepsItsAd) {
  second().Init("test-key");
  std::vector<std::string> got;
  auto view = first().CreateBannerView(units().banner[0], sdk::AdSize::Banner(), sdk::AdPosition::Bottom);
  view->OnBannerAdLoaded.Subscribe(*receiver_, [&] { got.push_back("first loaded"); });
  view->OnBannerAdLoadFailed.Subscribe(*receiver_, [&](const sdk::AdError& e) { got.push_back("first failed: " + e.message); });
  second().BannerAdLoaded.Subscribe(*receiver_, [&](const sdk::AdInfo&) { got.push_back("second loaded"); });
  second().BannerAdLoadFailed.Subscribe(*receiver_, [&](const sdk::SecondError& e) { got.push_back("second failed: " + e.description); });
  EXPECT_FALSE(ads().RefreshBanners(Answer::Fail)) << "nothing on screen to refresh";
  view->LoadAd({});
  second().LoadBanner(sdk::SecondBannerSize::Banner, sdk::SecondBannerPosition::Bottom);
  Frames(3);
  ASSERT_EQ(got, (std::vector<std::string>{"first loaded", "second loaded"}));
  got.clear();

  ASSERT_TRUE(ads().RefreshBanners(Answer::Fail));
  EXPECT_TRUE(got.empty()) << "answered inside the call";
  Frames(1);
  EXPECT_EQ(got, (std::vector<std::string>{"first failed: No fill.", "second failed: No ads to show"}));
  for (const sim::BannerViewState& v : ads().bannerViews()) EXPECT_TRUE(v.visible) << "the old ad stays up";
  got.clear();
  ASSERT_TRUE(ads().RefreshBanners(Answer::Fill));
  Frames(1);
  EXPECT_EQ(got, (std::vector<std::string>{"first loaded", "second loaded"}));

  // Without a network a refresh cannot fill.
  got.clear();
  Net(NetworkReachability::NotReachable);
  ASSERT_TRUE(ads().RefreshBanners(Answer::Fill));
  Net(NetworkReachability::ReachableViaCarrierDataNetwork);
  Frames(1);
  EXPECT_EQ(got, (std::vector<std::string>{"first failed: Network error: the device has no network connection.",
                                           "second failed: Internet connection is unavailable"}));

  // A hidden banner does not refresh; a view destroyed before its answer hears nothing.
  got.clear();
  second().HideBanner();
  ASSERT_TRUE(ads().RefreshBanners(Answer::Fail));
  view->Destroy();
  Frames(1);
  EXPECT_TRUE(got.empty());
  EXPECT_FALSE(ads().RefreshBanners(Answer::Fail));
}

TEST_F(PhoneLikeTest, ClosesClicksAndAvailabilityReportsComeLateOrNeverAsScripted) {
  second().Init("test-key");
  std::vector<std::string> got;
  auto view = first().CreateBannerView(units().banner[0], sdk::AdSize::Banner(), sdk::AdPosition::Bottom);
  view->OnAdClicked.Subscribe(*receiver_, [&] { got.push_back("clicked"); });
  view->LoadAd({});
  second().RewardedVideoAvailabilityChanged.Subscribe(*receiver_, [&](bool a) { got.push_back(a ? "available" : "unavailable"); });
  second().InterstitialAdClosed.Subscribe(*receiver_, [&](const sdk::AdInfo&) { got.push_back("closed"); });
  Frames(4);
  got.clear();
  Take();

  struct Case {
    EventKind kind;
    sim::EventDelivery delivery;
    int arrivesAfter;  // frames after the cause; 0: never
  };
  const Case cases[] = {
      {EventKind::Click, {false, 0}, 1},        {EventKind::Click, {false, 4}, 5},        {EventKind::Click, {true, 0}, 0},
      {EventKind::Availability, {false, 3}, 4}, {EventKind::Availability, {true, 0}, 0}, {EventKind::Close, {false, 2}, 3},
      {EventKind::Close, {true, 0}, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(sim::kEventKindNames[static_cast<size_t>(c.kind)]) + (c.delivery.drop ? " dropped" : " delay ") +
                 std::to_string(c.delivery.delay));
    ads().SetEventDelivery(c.kind, c.delivery);
    std::string expected;
    if (c.kind == EventKind::Click) {
      ASSERT_TRUE(ads().Click());
      expected = "clicked";
    } else if (c.kind == EventKind::Availability) {
      ads().SetVideoAvailable(true);
      expected = "available";
    } else {
      second().LoadInterstitial();
      Frames(3);
      ASSERT_TRUE(second().IsInterstitialReady());
      second().ShowInterstitial();
      Frames(1);
      Take();
      ASSERT_TRUE(ads().CloseFullScreen());
      expected = "closed";
    }
    int arrived = 0;
    for (int frame = 1; frame <= 8; ++frame) {
      Frames(1);
      if (!got.empty() && arrived == 0) arrived = frame;
    }
    EXPECT_EQ(arrived, c.arrivesAfter);
    EXPECT_EQ(got, c.arrivesAfter ? std::vector<std::string>{expected} : std::vector<std::string>{});
    // The phone's side happens on time whatever becomes of the event: the click's page takes
    // the focus at once, the close gives it back at once.
    if (c.kind == EventKind::Click) {
      EXPECT_EQ(Take(), std::vector<std::string>{"focus lost"});
      platform_->device().ReturnToApp();
      Frames(1);
    }
    if (c.kind == EventKind::Close) {
      EXPECT_EQ(Take(), std::vector<std::string>{"focus gained"});
    }
    Take();
    got.clear();
    ads().SetEventDelivery(c.kind, {});
  }
}

TEST_F(PhoneLikeTest, StartedActivitiesAndOpenedAddressesTakeTheFocusUntilThePersonReturns) {
  sim::Device& device = platform_->device();
  EXPECT_FALSE(device.ReturnToApp()) << "nobody has left";
  platform_->app().OpenURL("https://example.com/page");
  EXPECT_TRUE(device.away());
  Frames(3);
  EXPECT_EQ(Take(), std::vector<std::string>{"focus lost"});
  EXPECT_TRUE(device.ReturnToApp());
  EXPECT_FALSE(device.away());
  Frames(2);
  EXPECT_EQ(Take(), std::vector<std::string>{"focus gained"});

  // A script's focus gain is the person's return too: no second gain comes later.
  device.SetReturnAfter(5);
  platform_->app().OpenURL("https://example.com/other");
  Frames(2);
  engine_.SetFocus(true);
  Frames(10);
  EXPECT_EQ(Take(), (std::vector<std::string>{"focus lost", "focus gained"}));
  EXPECT_FALSE(device.away());

  // Away for a set number of frames: the gain arrives that many frames after the loss.
  uint64_t lastFrame = 0;
  receiverObject_->GetComponent<FocusLog>()->lastFrame = &lastFrame;
  for (int frames : {1, 7}) {
    device.SetReturnAfter(frames);
    platform_->app().OpenURL("https://example.com/again");
    Frames(1);
    ASSERT_EQ(Take(), std::vector<std::string>{"focus lost"});
    const uint64_t lost = lastFrame;
    Frames(frames + 2);
    EXPECT_EQ(Take(), std::vector<std::string>{"focus gained"}) << frames;
    EXPECT_EQ(lastFrame - lost, static_cast<uint64_t>(frames));
  }
  device.SetReturnAfter(std::nullopt);
  platform_->app().OpenURL("https://example.com/stay");
  Frames(100);
  EXPECT_EQ(Take(), std::vector<std::string>{"focus lost"});
  EXPECT_TRUE(device.away());
  EXPECT_THROW(device.SetReturnAfter(0), std::invalid_argument);
}

}  // namespace
}  // namespace sdktest
