#pragma once
// The software renderer's target: 8-bit RGBA pixels, straight alpha.
//
// Coordinates follow the screen: (0, 0) is the lower-left pixel. In memory the rows run
// from the top down, as PNG files and window textures expect, so that neither needs a copy
// turned upside down.

#include <algorithm>
#include <cstdint>
#include <vector>

#include "platform/ui/color.h"

namespace engine {

// A half-open rectangle of whole pixels: x0 <= x < x1, y0 <= y < y1.
struct PixelRect {
  int x0 = 0, y0 = 0, x1 = 0, y1 = 0;
  bool empty() const { return x1 <= x0 || y1 <= y0; }
  PixelRect Intersect(PixelRect o) const {
    return {std::max(x0, o.x0), std::max(y0, o.y0), std::min(x1, o.x1), std::min(y1, o.y1)};
  }
  // The bounding box of both (an empty one adds nothing).
  PixelRect Union(PixelRect o) const {
    if (o.empty()) return *this;
    if (empty()) return o;
    return {std::min(x0, o.x0), std::min(y0, o.y0), std::max(x1, o.x1), std::max(y1, o.y1)};
  }
  bool Contains(PixelRect o) const { return o.empty() || (x0 <= o.x0 && y0 <= o.y0 && o.x1 <= x1 && o.y1 <= y1); }
  int64_t area() const { return empty() ? 0 : int64_t{x1 - x0} * (y1 - y0); }
  friend bool operator==(PixelRect a, PixelRect b) { return a.x0 == b.x0 && a.y0 == b.y0 && a.x1 == b.x1 && a.y1 == b.y1; }
};

// The parts of `r` outside `hole`, as up to four rectangles added to `out` (`r` itself when
// they do not meet): the rows above and below the hole, then the columns beside it.
void SubtractRect(PixelRect r, PixelRect hole, std::vector<PixelRect>& out);

// No limit at all, for scissors.
inline constexpr PixelRect kEverywhere{-(1 << 30), -(1 << 30), 1 << 30, 1 << 30};

class Framebuffer {
 public:
  Framebuffer() = default;
  Framebuffer(int width, int height) { Resize(width, height); }

  void Resize(int width, int height);  // keeps nothing worth keeping: callers clear it
  int width() const { return width_; }
  int height() const { return height_; }
  PixelRect bounds() const { return {0, 0, width_, height_}; }

  // Row y of the screen (0 at the bottom).
  Color32* row(int y) { return pixels_.data() + static_cast<size_t>(height_ - 1 - y) * static_cast<size_t>(width_); }
  const Color32* row(int y) const {
    return pixels_.data() + static_cast<size_t>(height_ - 1 - y) * static_cast<size_t>(width_);
  }
  Color32 At(int x, int y) const { return row(y)[x]; }  // unchecked

  // RGBA bytes, top row first, `width() * 4` bytes a row.
  const uint8_t* bytes() const { return reinterpret_cast<const uint8_t*>(pixels_.data()); }
  const std::vector<Color32>& pixels() const { return pixels_; }

  void Fill(PixelRect area, Color32 c);  // replaces, no blending; clipped to the bounds

 private:
  int width_ = 0, height_ = 0;
  std::vector<Color32> pixels_;
};

static_assert(sizeof(Color32) == 4, "pixels are packed RGBA bytes");

}  // namespace engine
