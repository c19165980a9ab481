#pragma once
// The native fill: puts a loaded native ad's texts and pictures into a panel's widgets and
// registers the widgets' objects with the ad, so that the network tracks impressions and
// clicks on them. Every native placement fills its panel this way.

#include "platform/engine/ref.h"
#include "platform/ui/graphic.h"

namespace sdk {
class NativeAd;
}

namespace ads {

// The panel's widgets, as each placement names them.
struct NativeWidgets {
  engine::Ref<engine::RawImage> adSecondImage;  // icon
  engine::Ref<engine::RawImage> adChoices;      // ad-choices logo
  engine::Ref<engine::Text> adHeadline;
  engine::Ref<engine::Text> adCallToActionTextInButton;
  engine::Ref<engine::Text> adAdvertiser;
  engine::Ref<engine::RawImage> adMainImage;
};

// The banner registers the choices logo before the icon; every other panel the icon first.
enum class RegisterOrder { IconFirst, ChoicesFirst };

// Widgets of parts the ad does not have are switched off (they stop drawing, their objects
// stay shown) and never switched on again here. A missing widget throws MissingObject,
// after the steps before it have been done.
void NativeFill(sdk::NativeAd& ad, const NativeWidgets& widgets, RegisterOrder order = RegisterOrder::IconFirst);

}  // namespace ads
