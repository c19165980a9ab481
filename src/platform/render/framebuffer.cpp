/*
 * Cuts rectangles around a hole and sizes and fills the pixel store, with fills clipped to the
 * bounds.
 */
#include "platform/render/framebuffer.h"

#include <algorithm>
#include <cstring>

namespace engine {

void SubtractRect(PixelRect r, PixelRect hole, std::vector<PixelRect>& out) {
  const PixelRect cut = r.Intersect(hole);
  if (cut.empty()) {
    if (!r.empty()) out.push_back(r);
    return;
  }
  // The parts do not overlap, and empty ones are dropped. Taking {4, 4, 6, 6} out of {0, 0, 10,
  // 10} leaves {0, 0, 10, 4}, {0, 6, 10, 10}, {0, 4, 4, 6} and {6, 4, 10, 6}.
  for (const PixelRect part : {PixelRect{r.x0, r.y0, r.x1, cut.y0}, PixelRect{r.x0, cut.y1, r.x1, r.y1},
                               PixelRect{r.x0, cut.y0, cut.x0, cut.y1}, PixelRect{cut.x1, cut.y0, r.x1, cut.y1}}) {
    if (!part.empty()) out.push_back(part);
  }
}

void Framebuffer::Resize(int width, int height) {
  width = std::max(0, width);
  height = std::max(0, height);
  // An unchanged size keeps the old pixels; only a real change resets them to opaque black.
  if (width == width_ && height == height_) return;
  width_ = width;
  height_ = height;
  pixels_.assign(static_cast<size_t>(width_) * static_cast<size_t>(height_), Color32{0, 0, 0, 255});
}

void Framebuffer::Fill(PixelRect area, Color32 c) {
  area = area.Intersect(bounds());
  if (area.empty()) return;
  // One row filled, the others copied from it: a copy of whole bytes runs much faster than
  // storing one pixel at a time.
  Color32* first = row(area.y0) + area.x0;
  std::fill(first, first + (area.x1 - area.x0), c);
  const size_t bytes = static_cast<size_t>(area.x1 - area.x0) * sizeof(Color32);
  for (int y = area.y0 + 1; y < area.y1; ++y) std::memcpy(static_cast<void*>(row(y) + area.x0), first, bytes);
}

}  // namespace engine
