#pragma once
// Colour helpers: 8-bit pixels and the standard HSV-to-RGB conversion.

#include <cstdint>

#include "platform/engine/math.h"

namespace engine {

struct Color32 {
  uint8_t r = 255, g = 255, b = 255, a = 255;
  friend bool operator==(Color32 p, Color32 q) { return p.r == q.r && p.g == q.g && p.b == q.b && p.a == q.a; }
};

Color32 ToColor32(Color c);  // clamped to 0..1, rounded
Color ToColor(Color32 c);

// Hue, saturation and value in 0..1 (a hue of 1 wraps to 0); alpha is 1.
Color HSVToRGB(float h, float s, float v);

}  // namespace engine
