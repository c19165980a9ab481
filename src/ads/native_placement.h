#pragma once
// What every native placement holds: the loaded native ad, whether one is loaded, and the
// panel with the widgets the native fill puts the ad into. Registered as NativePlacement
// with those fields under the names the scenes give them; the registry finds them through
// each placement's own class (`get NativeInterstitial.adNativePanel`). Only the placements
// are made; this class is abstract.

#include <memory>

#include "ads/native_fill.h"
#include "platform/engine/registry.h"
#include "platform/ui/graphic.h"

namespace sdk {
class NativeAd;
}

// The widgets (ads::NativeWidgets) are its fields, under their own names.
class NativePlacement : public engine::Component, public ads::NativeWidgets {
 public:
  ~NativePlacement() override = 0;

  std::shared_ptr<sdk::NativeAd> adNative;
  bool nativeLoaded = false;
  engine::Ref<engine::GameObject> adNativePanel;

  static void Register(engine::ClassBuilder<NativePlacement>& c);
};
