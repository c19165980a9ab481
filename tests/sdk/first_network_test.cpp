// The first ad network's simulator: answers as scripted per unit, after the scripted delay,
// on the main thread, twice when told; content parts; dropped answers for dead receivers.

#include <thread>
#include <vector>

#include "platform/application/settings.h"
#include "platform/ui/texture.h"
#include "sdk_fixture.h"

namespace sdktest {
namespace {

using sim::Answer;

struct NativeResult {
  int loaded = 0, failed = 0, clicked = 0;
  uint64_t frame = 0;
  std::shared_ptr<sdk::NativeAd> ad;
  bool onMainThread = true;
};

class FirstNetworkTest : public SdkFixture {
 protected:
  std::shared_ptr<sdk::NativeAdLoader> LoadNative(const std::string& unit, NativeResult& r) {
    auto loader = first().CreateNativeAdLoader(unit);
    const auto main = std::this_thread::get_id();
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
  std::string Unit(size_t i) { return platform_->settings().adUnits.nativeFullScreen[i]; }
};

TEST_F(FirstNetworkTest, AnswersAfterTheDelayOnTheMainThread) {
  struct Case {
    int delay;
    Answer answer;
  };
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
    Frames(3);
    EXPECT_EQ(r.loaded + r.failed, 1) << "answered more than once";
  }
}

TEST_F(FirstNetworkTest, AnswersPerUnitByIdOrSettingsPathAndSilenceNeverAnswers) {
  ads().SetAnswer(Unit(0), Answer::Fail);
  ads().SetAnswer("adUnits.nativeFullScreen[1]", Answer::Silent);
  NativeResult r0, r1, r2;
  auto l0 = LoadNative(Unit(0), r0);
  auto l1 = LoadNative(Unit(1), r1);
  auto l2 = LoadNative(Unit(2), r2);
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
  EXPECT_TRUE(ads().TakeRequests().empty());
  EXPECT_THROW(ads().SetAnswer("adUnits.nowhere[0]", Answer::Fail), std::invalid_argument);
}

TEST_F(FirstNetworkTest, DuplicatesDeliverEveryEventTwiceWithTheSameAd) {
  ads().SetDuplicate(true);
  NativeResult r;
  auto loader = LoadNative(Unit(0), r);
  Frames(5);
  EXPECT_EQ(r.loaded, 2);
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
  engine_.Destroy(*receiverObject_);
  Frames(5);
  EXPECT_EQ(r.loaded, 0);
  EXPECT_TRUE(log_->Contains(engine::LogLevel::Log, "Dropped the ad event \"native ad loaded\": its receiver no longer exists"));
}

}  // namespace
}  // namespace sdktest
