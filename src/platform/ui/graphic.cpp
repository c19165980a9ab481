#include "platform/ui/graphic.h"

#include <algorithm>
#include <cmath>

namespace engine {

std::string_view BoundedText(std::string_view text) {
  if (text.size() <= kMaxTextBytes) return text;
  // The text is longer than the limit here, so text[cut] is a valid read. If a three-byte
  // character starts at byte 3999, the cut moves back from 4000 to 3999 and leaves it out whole.
  // The result is a view into the caller's text, which must outlive it.
  size_t cut = kMaxTextBytes;
  while (cut > 0 && (static_cast<unsigned char>(text[cut]) & 0xC0) == 0x80) --cut;  // not inside a character
  return text.substr(0, cut);
}

void Graphic::Register(ClassBuilder<Graphic>& c) {
  c.field("color", &Graphic::color).field("raycastTarget", &Graphic::raycastTarget);
}

void Image::SetFillAmount(float amount) {
  if (std::isnan(amount)) amount = 0;
  fillAmount_ = std::clamp(amount, 0.0f, 1.0f);
}

void Image::Register(ClassBuilder<Image>& c) {
  c.base<Graphic>()
      .field("sprite", &Image::sprite)
      .field("type", &Image::type)
      .field("fillMethod", &Image::fillMethod)
      .field("fillOrigin", &Image::fillOrigin)
      .field("preserveAspect", &Image::preserveAspect)
      .property<float>("fillAmount", [](const Image& i) { return i.fillAmount(); },
                       [](Image& i, float v) { i.SetFillAmount(v); })
      .summary({"fillAmount", "color", "sprite", "enabled"});
}

void RawImage::Register(ClassBuilder<RawImage>& c) {
  c.base<Graphic>().field("texture", &RawImage::texture).summary({"texture", "color", "enabled"});
}

void Text::Register(ClassBuilder<Text>& c) {
  c.base<Graphic>()
      .field("text", &Text::text)
      .field("fontSize", &Text::fontSize)
      .field("alignment", &Text::alignment)
      .field("bold", &Text::bold)
      .field("resizeTextForBestFit", &Text::resizeTextForBestFit)
      .field("resizeTextMinSize", &Text::resizeTextMinSize)
      .summary({"text", "enabled"});
}

ENGINE_REGISTER(Graphic);
ENGINE_REGISTER(Image);
ENGINE_REGISTER(RawImage);
ENGINE_REGISTER(Text);

}  // namespace engine
