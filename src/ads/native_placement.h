#pragma once
// What every native placement holds: the loaded native ad, whether one is loaded, and the
// panel with the widgets the native fill puts the ad into. Registered as NativePlacement
// with those fields under the names the scenes give them; the registry finds them through
// each placement's own class (`get NativeInterstitial.adNativePanel`). Only the placements
// are made; this class is abstract.

#include <memory>

#include "platform/engine/registry.h"
#include "platform/ui/graphic.h"

namespace sdk {
class NativeAd;
}

class NativePlacement : public engine::Component {
 public:
  ~NativePlacement() override = 0;

  std::shared_ptr<sdk::NativeAd> adNative;
  bool nativeLoaded = false;
  engine::Ref<engine::GameObject> adNativePanel;
  engine::Ref<engine::RawImage> adSecondImage;  // icon
  engine::Ref<engine::RawImage> adChoices;      // ad-choices logo
  engine::Ref<engine::Text> adHeadline;
  engine::Ref<engine::Text> adCallToActionTextInButton;
  engine::Ref<engine::Text> adAdvertiser;
  engine::Ref<engine::RawImage> adMainImage;

  static void Register(engine::ClassBuilder<NativePlacement>& c);
};
