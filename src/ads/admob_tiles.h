#pragma once
// The three native ad tiles of the model lists. Each fills its tile as soon as its ad
// arrives, and shows its own cross-promo panel (with its button) once all three unit ids have
// failed. The index of the unit id being tried is one value per class, so a new visit's
// start-up resets it for every object of that class.

#include <array>
#include <memory>
#include <string>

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

// What the three classes share; Tile is the class itself, for its own static index and its
// own log texts.
template <class Tile>
class NativeTile : public NativePlacement {
 public:
  engine::Ref<engine::GameObject> CrossPromo;
  engine::Ref<engine::GameObject> button;
  static int idAppIndex;
  std::array<std::string, 3> idNative;

  void Awake() override;
  void Start() override;
  void Update() override;  // the watchdog of the load in flight
  void RequestNativeAd();

 protected:
  // The fill-or-fallback step (CallAdMob1, CallAdMob2, CallAdMob3).
  void FillOrFallback();
  static void RegisterTile(engine::ClassBuilder<Tile>& c);

 private:
  std::shared_ptr<sdk::NativeAdLoader> adLoader_;  // the loader of adNative: its clicks come through it
  services::AnswerGuard answers_{Tile::kName};  // the one load the tile waits on
  void HandleOnUnifiedNativeAdLoaded(std::shared_ptr<sdk::NativeAd> ad);
  void HandleOfNativeFailed();
  void HandleOnNativeClicked();
};

template <class Tile>
int NativeTile<Tile>::idAppIndex = 0;

}  // namespace ads

class Admob1 : public ads::NativeTile<Admob1> {
 public:
  static engine::Ref<Admob1> instance;
  static constexpr const char* kName = "AdMob1";
  static constexpr bool kNextTryLine = false;
  static constexpr bool kColliderGuard = true;
  static void Register(engine::ClassBuilder<Admob1>& c);

 private:
  friend class ads::NativeTile<Admob1>;
  void CallAdMob1() { FillOrFallback(); }
  void FillOrFallbackStep() { CallAdMob1(); }
};

class Admob2 : public ads::NativeTile<Admob2> {
 public:
  static engine::Ref<Admob2> instance1;
  static constexpr const char* kName = "AdMob2";
  static constexpr bool kNextTryLine = true;
  static constexpr bool kColliderGuard = false;
  static void Register(engine::ClassBuilder<Admob2>& c);

 private:
  friend class ads::NativeTile<Admob2>;
  void CallAdMob2() { FillOrFallback(); }
  void FillOrFallbackStep() { CallAdMob2(); }
};

class Admob3 : public ads::NativeTile<Admob3> {
 public:
  static engine::Ref<Admob3> instance1;
  static constexpr const char* kName = "AdMob3";
  static constexpr bool kNextTryLine = true;
  static constexpr bool kColliderGuard = false;
  static void Register(engine::ClassBuilder<Admob3>& c);

 private:
  friend class ads::NativeTile<Admob3>;
  void CallAdMob3() { FillOrFallback(); }
  void FillOrFallbackStep() { CallAdMob3(); }
};
