#include "ads/native_placement.h"

NativePlacement::~NativePlacement() = default;

void NativePlacement::Register(engine::ClassBuilder<NativePlacement>& c) {
  c.field("nativeLoaded", &NativePlacement::nativeLoaded)
      .field("adNativePanel", &NativePlacement::adNativePanel)
      .field("adSecondImage", &NativePlacement::adSecondImage)
      .field("adChoices", &NativePlacement::adChoices)
      .field("adHeadline", &NativePlacement::adHeadline)
      .field("adCallToActionTextInButton", &NativePlacement::adCallToActionTextInButton)
      .field("adAdvertiser", &NativePlacement::adAdvertiser)
      .field("adMainImage", &NativePlacement::adMainImage);
}

ENGINE_REGISTER(NativePlacement);
