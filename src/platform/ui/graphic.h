#pragma once
// Interface graphics: images (a sprite, a colour and a fill), images showing a texture, and
// text labels. Each draws in its object's rect and, when it is a raycast target, takes touches.

#include <string>
#include <string_view>

#include "platform/engine/component.h"
#include "platform/engine/math.h"
#include "platform/engine/registry.h"
#include "platform/ui/texture.h"

namespace engine {

// The longest text a label shows, in bytes; the text layer cuts longer ones (a language file
// or a typed text comes from outside the code).
inline constexpr size_t kMaxTextBytes = 4000;
// The text cut to kMaxTextBytes, at a character boundary.
std::string_view BoundedText(std::string_view text);

class Graphic : public Component {
 public:
  Color color{1, 1, 1, 1};
  bool raycastTarget = true;

  void Awake() override { transform().MakeRect(); }
  static void Register(ClassBuilder<Graphic>& c);
};

class Image : public Graphic {
 public:
  enum Type { kSimple = 0, kFilled = 3 };
  enum FillMethod { kHorizontal = 0, kVertical = 1, kRadial360 = 4 };

  SpritePtr sprite;
  int type = kSimple;
  int fillMethod = kHorizontal;
  int fillOrigin = 0;  // horizontal: 0 left, 1 right; vertical: 0 bottom, 1 top; radial: 0 bottom, 1 right, 2 top, 3 left
  bool preserveAspect = false;

  float fillAmount() const { return fillAmount_; }
  void SetFillAmount(float amount);  // kept within 0 and 1

  static void Register(ClassBuilder<Image>& c);

 private:
  float fillAmount_ = 1;
};

class RawImage : public Graphic {
 public:
  TexturePtr texture;
  static void Register(ClassBuilder<RawImage>& c);
};

class Text : public Graphic {
 public:
  // Alignment: 0 upper left, 1 upper centre, 2 upper right, 3..5 middle, 6..8 lower.
  std::string text;
  int fontSize = 40;
  int alignment = 4;
  bool bold = false;
  // Best fit: a text too big for the rect shrinks, down to resizeTextMinSize, to the largest
  // size at which it fits wrapped; at the smallest size it wraps as it must.
  bool resizeTextForBestFit = false;
  int resizeTextMinSize = 10;

  Text() { raycastTarget = false; }
  static void Register(ClassBuilder<Text>& c);
};

}  // namespace engine
