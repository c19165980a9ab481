#include "ads/native_fill.h"

#include <optional>
#include <string>
#include <vector>

#include "platform/sdk/first_network.h"

namespace ads {

void NativeFill(sdk::NativeAd& ad, const NativeWidgets& w, RegisterOrder order) {
  const engine::TexturePtr icon = ad.GetIconTexture();
  const engine::TexturePtr choices = ad.GetAdChoicesLogoTexture();
  const std::optional<std::string> headline = ad.GetHeadlineText();
  const std::optional<std::string> callToAction = ad.GetCallToActionText();
  const std::optional<std::string> advertiser = ad.GetAdvertiserText();

  w.adSecondImage->texture = icon;
  w.adChoices->texture = choices;
  w.adHeadline->text = headline.value_or("");
  w.adAdvertiser->text = advertiser.value_or("");
  w.adCallToActionTextInButton->text = callToAction.value_or("");

  // Without images the main image keeps what it showed and nothing is registered for it.
  const std::vector<engine::TexturePtr> images = ad.GetImageTextures();
  if (!images.empty()) {
    w.adMainImage->texture = images.front();
    ad.RegisterImageGameObjects({&w.adMainImage->gameObject()});
  }

  if (order == RegisterOrder::ChoicesFirst) {
    ad.RegisterAdChoicesLogoGameObject(w.adChoices->gameObject());
    ad.RegisterIconImageGameObject(w.adSecondImage->gameObject());
  } else {
    ad.RegisterIconImageGameObject(w.adSecondImage->gameObject());
    ad.RegisterAdChoicesLogoGameObject(w.adChoices->gameObject());
  }
  ad.RegisterHeadlineTextGameObject(w.adHeadline->gameObject());
  ad.RegisterCallToActionGameObject(w.adCallToActionTextInButton->gameObject());
  ad.RegisterAdvertiserTextGameObject(w.adAdvertiser->gameObject());

  // Switched off parts stay off for later ads in the same panel.
  if (!icon) w.adSecondImage->SetEnabled(false);
  if (!choices) w.adChoices->SetEnabled(false);
  if (!headline) w.adHeadline->SetEnabled(false);
  if (!advertiser) w.adAdvertiser->SetEnabled(false);
}

}  // namespace ads
