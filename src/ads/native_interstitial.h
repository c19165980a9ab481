#pragma once
// The native full-screen ad shown at scene changes and when the shocker scene's settings
// close. It keeps one native ad filled and ready (six unit ids in order), falls back to the
// second network's interstitial, and while its panel is up the music stops, the banner is
// hidden and the list's ad tiles take no touches. It lives across scene changes, so a panel
// shown just before a change stays up over the new scene.

#include <array>
#include <memory>
#include <string>

#include "ads/native_fill.h"
#include "ads/native_placement.h"
#include "flags/flags.h"
#include "platform/engine/registry.h"
#include "platform/ui/graphic.h"
#include "services/answer_guard.h"

class IronSourceManager;

namespace sdk {
class NativeAd;
class NativeAdLoader;
}

class NativeInterstitial : public NativePlacement {
 public:
  engine::Ref<::IronSourceManager> IronSourceManager;
  std::array<std::string, 6> idNative;
  static int idAppIndex;
  engine::Ref<engine::GameObject> button;
  static constexpr bool& firstTime = flags::beforeFirstContinue;
  static bool nativeIntAvailable;
  static engine::Ref<NativeInterstitial> instance;

  void Awake() override;
  void Start() override { StartUp(); }
  void Update() override;  // the watchdog of the load in flight

  // The start-up routine: runs on the first frame and again when the network returns.
  void StartUp();
  void ShowNative();
  void CloseInterstital();
  void HideNative();
  void TryAgain();
  void PermanentReload();
  void RequestNativeAd();
  void CallNative();

  static void Register(engine::ClassBuilder<NativeInterstitial>& c);

 private:
  std::shared_ptr<sdk::NativeAdLoader> adLoader_;  // the loader of adNative: its clicks come through it
  services::AnswerGuard answers_{"NativeInterstitial"};  // the one load the chain waits on
  void HandleOnUnifiedNativeAdLoaded(std::shared_ptr<sdk::NativeAd> ad);
  void HandleOnUnifiedNativeAdFailed();
  void HandleOnUnifiedNativeAdClicked();
};
