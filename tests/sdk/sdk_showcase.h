#pragma once
// A small user of the first network's SDK for the app tests and for looking at the SDK's
// views: it loads a native ad into its panel (the parts registered with the ad), a standard
// banner, and a rewarded ad that ShowRewarded puts on screen. What it hears is kept in its
// fields for the driver.

#include <memory>
#include <string>

#include "platform/engine/registry.h"
#include "platform/sdk/first_network.h"
#include "platform/ui/graphic.h"

class SdkShowcase : public engine::Component {
 public:
  std::string nativeUnit, bannerUnit, rewardedUnit;
  engine::Ref<engine::RawImage> icon, choices, mainImage;
  engine::Ref<engine::Text> headline, callToAction, advertiser;

  int nativeLoads = 0, nativeClicks = 0, bannerLoads = 0, bannerClicks = 0;
  int rewards = 0, closes = 0, openFailures = 0;
  bool focus = true;

  void Start() override;
  void OnApplicationFocus(bool hasFocus) override { focus = hasFocus; }
  void ShowRewarded();

  static void Register(engine::ClassBuilder<SdkShowcase>& c);

 private:
  std::shared_ptr<sdk::NativeAdLoader> loader_;
  std::shared_ptr<sdk::BannerView> banner_;
  std::shared_ptr<sdk::RewardedAd> rewarded_;
};
