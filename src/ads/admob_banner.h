#pragma once
// The banner slot at the bottom of the screen. It loads along one chain at start-up (the
// native banner, two standard banners, then the second network's banner), keeps whatever
// loaded hidden, and shows or hides the first kind that is there when asked (BannersControl).
// The scene managers read its state to keep their cameras above a shown banner.

#include <array>
#include <memory>
#include <string>

#include "ads/native_fill.h"
#include "ads/native_placement.h"
#include "platform/engine/registry.h"
#include "platform/ui/graphic.h"
#include "services/answer_guard.h"

class IronSourceManager;

namespace sdk {
class NativeAd;
class NativeAdLoader;
class BannerView;
}  // namespace sdk

class AdmobBANER : public NativePlacement {
 public:
  engine::Ref<::IronSourceManager> ironSource;
  static engine::Ref<AdmobBANER> instance;
  std::shared_ptr<sdk::BannerView> _bannerView;
  bool isBannerLoaded = false;
  float bannerHeight = 0;
  float OffsetForBannerAdMob = 0;
  float OffsetForNativeBanner = 0;
  std::array<std::string, 2> _adUnitId;
  int idAppIndex = 0;
  int idAdMobBanner = 0;
  bool NativeBannerIsReady = false;
  static bool AdMobBannerShowed;
  std::array<std::string, 1> idNative;

  void Awake() override;
  void Start() override { StartUp(); }
  void Update() override;  // the watchdog of the load in flight

  // The start-up routine: runs on the first frame and again when the network returns.
  void StartUp();
  void BannersControl(bool i);
  void Show();
  void Hide();
  void ShowNativeBanner();
  void HideNativeBanner();
  void TryAgain();
  void RequestNativeAd();
  void CallNative();
  void DestroyAd();

  static void Register(engine::ClassBuilder<AdmobBANER>& c);

 private:
  std::shared_ptr<sdk::NativeAdLoader> adLoader_;  // the loader of adNative: its clicks come through it
  services::AnswerGuard answers_{"AdmobBANER"};  // the one load the chain waits on
  void BannerViewFailed();
  void LoadAdMobBaner();
  void ListenToAdEvents(uint64_t request, int index);
  void HandleOnUnifiedNativeAdLoaded(std::shared_ptr<sdk::NativeAd> ad);
  void HandleOnUnifiedNativeAdFailed();
  void HandleOnNativeClicked();
};
