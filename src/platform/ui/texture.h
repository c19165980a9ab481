#pragma once
// Pixels: textures (loaded or made in code) and sprites, which show a texture at a size in
// world units.

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/engine/asset.h"
#include "platform/ui/color.h"

namespace engine {

class Assets;

class Texture2D : public Asset {
 public:
  static constexpr const char* kKind = "texture";

  Texture2D(std::string name, int width, int height, bool madeInCode = true);
  // A texture read from a file: `decode` gives its pixels (width * height, bottom row first)
  // when they are first needed, and again after ReleasePixels. Throws what `decode` throws.
  using Decoder = std::function<std::vector<Color32>()>;
  Texture2D(std::string name, int width, int height, Decoder decode);
  int width() const { return width_; }
  int height() const { return height_; }
  bool madeInCode() const { return madeInCode_; }

  // Pixel (0, 0) is the lower-left corner. Reads outside the texture clamp to the edge;
  // writes outside it are ignored.
  void SetPixel(int x, int y, Color c);
  Color GetPixel(int x, int y) const;
  Color32 GetPixel32(int x, int y) const;
  // Bilinear or nearest sample at texture coordinates u, v in 0..1 (clamped edges).
  Color32 Sample(float u, float v) const;
  bool filterPoint = false;

  // Makes the pixels set so far visible to the renderer. A texture made in code keeps its
  // editable copy; a loaded one hands its pixels over and keeps that one copy (a later edit
  // starts from it).
  void Apply();
  // Changes with every Apply, and no two textures ever share one: equal versions mean equal
  // pixels.
  uint64_t version() const { return version_; }
  const std::vector<Color32>& pixels() const;  // what the renderer sees
  std::vector<Color32>& editablePixels();      // for loaders and editors
  size_t pixelCopies() const { return (pixels_.empty() ? 0 : 1) + (uploaded_.empty() ? 0 : 1); }
  // A texture read from a file forgets its pixels until they are needed again (once the
  // renderer holds its own prepared copy); others keep theirs.
  void ReleasePixels();
  bool reloadable() const { return static_cast<bool>(decode_); }

 private:
  int width_, height_;
  bool madeInCode_;
  std::vector<Color32> pixels_;
  mutable std::vector<Color32> uploaded_;
  Decoder decode_;
  uint64_t version_;
};

class Sprite : public Asset {
 public:
  static constexpr const char* kKind = "sprite";

  Sprite(std::string name, std::shared_ptr<Texture2D> texture, float pixelsPerUnit = 100);
  const std::shared_ptr<Texture2D>& texture() const { return texture_; }
  float pixelsPerUnit() const { return pixelsPerUnit_; }
  float width() const { return static_cast<float>(texture_->width()); }   // pixels
  float height() const { return static_cast<float>(texture_->height()); }

 private:
  std::shared_ptr<Texture2D> texture_;
  float pixelsPerUnit_;
};

using TexturePtr = std::shared_ptr<Texture2D>;
using SpritePtr = std::shared_ptr<Sprite>;

}  // namespace engine
