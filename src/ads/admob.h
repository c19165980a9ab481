#pragma once
// The native ad of the shocker scene's battery panel: loaded in advance along three unit ids,
// shown when the battery runs empty (CallNative), or one of three cross-promo panels at
// random when no ad could be had.

#include <array>
#include <memory>
#include <string>
#include <vector>

#include "ads/native_fill.h"
#include "ads/native_placement.h"
#include "platform/engine/registry.h"
#include "platform/ui/graphic.h"
#include "services/answer_guard.h"

namespace sdk {
class NativeAd;
class NativeAdLoader;
}

namespace ads {
// The cross-promo panel a draw of 1 to 99 picks: thirds, 1-33, 34-66 and 67-99.
int CrossPromoFor(int draw);
}

class Admob : public NativePlacement {
 public:
  std::vector<engine::Ref<engine::GameObject>> CrossPromo;  // exactly three, checked on creation
  int idAppIndex = 0;
  std::array<std::string, 3> idNative;
  static engine::Ref<Admob> instance;

  void Awake() override;
  void Start() override;
  void Update() override;  // the watchdog of the load in flight

  void CallNative();
  void RequestNativeAd();

  static void Register(engine::ClassBuilder<Admob>& c);

 private:
  std::shared_ptr<sdk::NativeAdLoader> adLoader_;  // the loader of adNative: its clicks come through it
  services::AnswerGuard answers_{"Admob"};  // the one load the chain waits on
  void HandleOnUnifiedNativeAdLoaded(std::shared_ptr<sdk::NativeAd> ad);
  void HandleOfNativeFailed();
  void HandleOnNativeClicked();
};
