/*
 * Holds texture pixels in two buffers: pixels_ takes edits, and uploaded_ is what the renderer and
 * Sample read. Apply carries edits from the first to the second and gives the texture a new
 * version. A texture with a decoder starts with both empty and fills uploaded_ on first use;
 * ReleasePixels can empty it again until an Apply drops the decoder.
 */
#include "platform/ui/texture.h"

#include <algorithm>
#include <atomic>
#include <cmath>

namespace engine {

namespace {
uint64_t NextVersion() {
  static std::atomic<uint64_t> next{1};
  // Relaxed order is enough: the numbers only have to be unique, and they order no other memory.
  return next.fetch_add(1, std::memory_order_relaxed);
}
}  // namespace

// Members are initialised in the order the class declares them, so the sizes are ready for
// pixels_, and pixels_ for the copy in uploaded_. Sizes below 1 become 1, which keeps the edge
// clamps in the readers valid.
Texture2D::Texture2D(std::string name, int width, int height, bool madeInCode)
    : Asset(std::move(name)),
      width_(std::max(1, width)),
      height_(std::max(1, height)),
      madeInCode_(madeInCode),
      pixels_(static_cast<size_t>(width_) * static_cast<size_t>(height_)),
      uploaded_(madeInCode ? pixels_ : std::vector<Color32>{}),  // a loader applies what it read
      version_(NextVersion()) {}

Texture2D::Texture2D(std::string name, int width, int height, Decoder decode)
    : Asset(std::move(name)),
      width_(std::max(1, width)),
      height_(std::max(1, height)),
      madeInCode_(false),
      decode_(std::move(decode)),
      version_(NextVersion()) {}

const std::vector<Color32>& Texture2D::pixels() const {
  if (uploaded_.empty() && decode_) {
    uploaded_ = decode_();
    // Pixels the decoder did not supply become the Color32 default, opaque white.
    uploaded_.resize(static_cast<size_t>(width_) * static_cast<size_t>(height_));  // a changed file cannot overrun
  }
  return uploaded_;
}

void Texture2D::ReleasePixels() {
  // Without a decoder the pixels could not be recovered, so they stay. A reference obtained
  // earlier from pixels() sees an empty vector after this.
  if (decode_) uploaded_ = {};
}

void Texture2D::Apply() {
  decode_ = nullptr;  // edited: the file no longer has these pixels
  version_ = NextVersion();
  if (madeInCode_) {
    uploaded_ = pixels_;
  } else {
    uploaded_ = std::move(pixels_);
    // Must end up empty, since an empty pixels_ is what tells GetPixel32 and editablePixels to use
    // uploaded_.
    pixels_ = {};
  }
}

std::vector<Color32>& Texture2D::editablePixels() {
  // The first edit copies the visible pixels, decoding them if necessary, so pixels that are not
  // touched keep their colours.
  if (pixels_.empty()) pixels_ = pixels();
  return pixels_;
}

void Texture2D::SetPixel(int x, int y, Color c) {
  // Tested before editablePixels, so an ignored write does not create the editing copy.
  if (x < 0 || y < 0 || x >= width_ || y >= height_) return;
  editablePixels()[static_cast<size_t>(y) * static_cast<size_t>(width_) + static_cast<size_t>(x)] = ToColor32(c);
}

Color32 Texture2D::GetPixel32(int x, int y) const {
  x = std::clamp(x, 0, width_ - 1);
  y = std::clamp(y, 0, height_ - 1);
  // The edited pixels where there are any, else the one copy left after upload.
  const auto& px = pixels_.empty() ? pixels() : pixels_;
  return px[static_cast<size_t>(y) * static_cast<size_t>(width_) + static_cast<size_t>(x)];
}

Color Texture2D::GetPixel(int x, int y) const { return ToColor(GetPixel32(x, y)); }

Color32 Texture2D::Sample(float u, float v) const {
  const auto& px = pixels();
  auto at = [&](int x, int y) {
    x = std::clamp(x, 0, width_ - 1);
    y = std::clamp(y, 0, height_ - 1);
    return px[static_cast<size_t>(y) * static_cast<size_t>(width_) + static_cast<size_t>(x)];
  };
  // Pixel centres lie at half positions, hence the 0.5. At width 4, u = 0.5 gives fx = 1.5, an
  // even mix of pixels 1 and 2; u = 0 gives -0.5, where both neighbours clamp to pixel 0.
  const float fx = std::clamp(u, 0.0f, 1.0f) * static_cast<float>(width_) - 0.5f;
  const float fy = std::clamp(v, 0.0f, 1.0f) * static_cast<float>(height_) - 0.5f;
  if (filterPoint) return at(static_cast<int>(std::lround(fx)), static_cast<int>(std::lround(fy)));
  // floor and not a plain cast, which would turn -0.5 into 0 and make tx negative.
  const int x0 = static_cast<int>(std::floor(fx)), y0 = static_cast<int>(std::floor(fy));
  const float tx = fx - static_cast<float>(x0), ty = fy - static_cast<float>(y0);
  const Color32 a = at(x0, y0), b = at(x0 + 1, y0), c = at(x0, y0 + 1), d = at(x0 + 1, y0 + 1);
  auto mix = [&](uint8_t p, uint8_t q, uint8_t r, uint8_t s) {
    float top = static_cast<float>(p) + (static_cast<float>(q) - static_cast<float>(p)) * tx;
    float bottom = static_cast<float>(r) + (static_cast<float>(s) - static_cast<float>(r)) * tx;
    return static_cast<uint8_t>(std::lround(top + (bottom - top) * ty));
  };
  return {mix(a.r, b.r, c.r, d.r), mix(a.g, b.g, c.g, d.g), mix(a.b, b.b, c.b, d.b), mix(a.a, b.a, c.a, d.a)};
}

Sprite::Sprite(std::string name, std::shared_ptr<Texture2D> texture, float pixelsPerUnit)
    : Asset(std::move(name)), texture_(std::move(texture)), pixelsPerUnit_(pixelsPerUnit) {}

}  // namespace engine
