#pragma once
// The exit panel: asks whether to leave the app, carries a native ad loaded in advance from
// one unit id (reloaded after every failure), and answers yes (quit), no (close, load a fresh
// ad) or more apps (the store app on the maker's page). Only the scene's controls call it.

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

class OnExit : public NativePlacement {
 public:
  std::string idNative;
  engine::Ref<engine::GameObject> adBlock;  // the ad's parts on the panel, shown once an ad is filled in
  engine::Ref<engine::GameObject> button;
  static engine::Ref<OnExit> instance;

  void Awake() override;
  void Start() override;
  void Update() override;  // the watchdog of the load in flight

  void ShowNative();
  void No();
  void Yes();
  void MoreApps();
  void RequestNativeAd();
  void CallNative();

  static void Register(engine::ClassBuilder<OnExit>& c);

 private:
  std::shared_ptr<sdk::NativeAdLoader> adLoader_;  // the loader of adNative: its clicks come through it
  services::AnswerGuard answers_{"OnExit"};  // the one load the panel waits on
  void HideNative();
  void HandleOnUnifiedNativeAdLoaded(std::shared_ptr<sdk::NativeAd> ad);
  void HandleOnUnifiedNativeAdFailed();
  void HandleOnUnifiedNativeAdClicked();
};
