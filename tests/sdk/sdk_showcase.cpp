/*
 * Start asks the first network for a native ad, a banner and a rewarded ad, and subscribes to the
 * native and banner events before each load. The answers arrive later and fill the panel, keep the
 * rewarded ad or raise a counter. ShowRewarded depends on that kept ad and does nothing until it
 * has arrived. Register exposes the fields and the operation by name.
 */
#include "sdk_showcase.h"

#include <stdexcept>

#include "platform/engine/engine.h"

void SdkShowcase::Start() {
  auto* ads = engine().FindService<sdk::FirstNetwork>();
  if (!ads) throw std::logic_error("no first ad network");
  loader_ = ads->CreateNativeAdLoader(nativeUnit);
  loader_->OnNativeAdLoaded.Subscribe(*this, [this](std::shared_ptr<sdk::NativeAd> ad) {
    ++nativeLoads;
    // A missing icon or logo leaves the previous texture in place, while a missing text is cleared
    // to an empty one further down.
    if (auto t = ad->GetIconTexture()) icon->texture = t;
    if (auto t = ad->GetAdChoicesLogoTexture()) choices->texture = t;
    if (auto images = ad->GetImageTextures(); !images.empty()) {
      mainImage->texture = images.front();
      // The main image is registered only when the ad brings one; the other parts are registered
      // for every ad.
      ad->RegisterImageGameObjects({&mainImage->gameObject()});
    }
    headline->text = ad->GetHeadlineText().value_or("");
    callToAction->text = ad->GetCallToActionText().value_or("");
    advertiser->text = ad->GetAdvertiserText().value_or("");
    ad->RegisterIconImageGameObject(icon->gameObject());
    ad->RegisterAdChoicesLogoGameObject(choices->gameObject());
    ad->RegisterHeadlineTextGameObject(headline->gameObject());
    ad->RegisterCallToActionGameObject(callToAction->gameObject());
    ad->RegisterAdvertiserTextGameObject(advertiser->gameObject());
  });
  loader_->OnNativeAdClicked.Subscribe(*this, [this] { ++nativeClicks; });
  loader_->LoadAd({});

  banner_ = ads->CreateBannerView(bannerUnit, sdk::AdSize::Banner(), sdk::AdPosition::Bottom);
  banner_->OnBannerAdLoaded.Subscribe(*this, [this] { ++bannerLoads; });
  banner_->OnAdClicked.Subscribe(*this, [this] { ++bannerClicks; });
  banner_->LoadAd({});

  ads->LoadRewardedAd(rewardedUnit, {}, sdk::RewardedAdLoaded(*this, [this](std::shared_ptr<sdk::RewardedAd> ad, std::optional<sdk::AdError>) {
                        // A failed load hands over no ad, so rewarded_ stays as it was.
                        // openFailures counts only ads that loaded and then failed to open.
                        if (!ad) return;
                        rewarded_ = ad;
                        ad->OnAdFullScreenContentClosed.Subscribe(*this, [this] { ++closes; });
                        ad->OnAdFullScreenContentFailed.Subscribe(*this, [this](const sdk::AdError&) { ++openFailures; });
                      }));
}

void SdkShowcase::ShowRewarded() {
  // CanShowAd turns false once the ad is shown, so a repeated call does not show it twice or count
  // a second reward.
  if (rewarded_ && rewarded_->CanShowAd()) rewarded_->Show(*this, [this](sdk::Reward) { ++rewards; });
}

void SdkShowcase::Register(engine::ClassBuilder<SdkShowcase>& c) {
  // The names are plain strings, so renaming a member does not change the name that users of the
  // registry see.
  c.field("nativeUnit", &SdkShowcase::nativeUnit)
      .field("bannerUnit", &SdkShowcase::bannerUnit)
      .field("rewardedUnit", &SdkShowcase::rewardedUnit)
      .field("icon", &SdkShowcase::icon)
      .field("choices", &SdkShowcase::choices)
      .field("mainImage", &SdkShowcase::mainImage)
      .field("headline", &SdkShowcase::headline)
      .field("callToAction", &SdkShowcase::callToAction)
      .field("advertiser", &SdkShowcase::advertiser)
      .field("nativeLoads", &SdkShowcase::nativeLoads)
      .field("nativeClicks", &SdkShowcase::nativeClicks)
      .field("bannerLoads", &SdkShowcase::bannerLoads)
      .field("bannerClicks", &SdkShowcase::bannerClicks)
      .field("rewards", &SdkShowcase::rewards)
      .field("closes", &SdkShowcase::closes)
      .field("openFailures", &SdkShowcase::openFailures)
      .field("focus", &SdkShowcase::focus)
      .op("ShowRewarded", &SdkShowcase::ShowRewarded);
}

ENGINE_REGISTER(SdkShowcase);
