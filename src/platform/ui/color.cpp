/*
 * Converts colours between floats and bytes, and from hue, saturation and value to opaque RGB.
 * Inputs out of range are clamped, except the hue, which wraps around.
 */
#include "platform/ui/color.h"

#include <algorithm>
#include <cmath>

namespace engine {

namespace {
uint8_t ToByte(float v) { return static_cast<uint8_t>(std::lround(std::clamp(v, 0.0f, 1.0f) * 255.0f)); }
}  // namespace

Color32 ToColor32(Color c) { return {ToByte(c.r), ToByte(c.g), ToByte(c.b), ToByte(c.a)}; }

Color ToColor(Color32 c) { return {c.r / 255.0f, c.g / 255.0f, c.b / 255.0f, c.a / 255.0f}; }

Color HSVToRGB(float h, float s, float v) {
  h = h - std::floor(h);  // 1.0 is red again
  s = std::clamp(s, 0.0f, 1.0f);
  v = std::clamp(v, 0.0f, 1.0f);
  const float scaled = h * 6.0f;
  // A tiny negative hue can round to exactly 1 in the wrap, giving 6 here; the remainder brings it
  // back to sector 0.
  const int sector = static_cast<int>(std::floor(scaled)) % 6;
  // Hue 0.25 scales to 1.5: sector 1, f 0.5, and at full saturation and value (0.5, 1, 0).
  const float f = scaled - std::floor(scaled);
  const float p = v * (1 - s);
  const float q = v * (1 - s * f);
  const float t = v * (1 - s * (1 - f));
  switch (sector) {
    case 0: return {v, t, p, 1};
    case 1: return {q, v, p, 1};
    case 2: return {p, v, t, 1};
    case 3: return {p, q, v, 1};
    case 4: return {t, p, v, 1};
    default: return {v, p, q, 1};
  }
}

}  // namespace engine
