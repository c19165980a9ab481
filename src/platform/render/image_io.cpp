/*
 * Moves pixels between image files, framebuffers and textures through SDL surfaces, throwing when
 * a step fails. Both ways of loading share DecodeImage, which flips the rows to the texture's
 * bottom-up order: LoadTexture calls it at once, while OpenPngTexture reads only the header and
 * leaves the decoding to a callback. The loader registered for ".png" takes the deferred way, so a
 * damaged pixel stream shows up only when the pixels are read.
 */
#include "platform/render/image_io.h"

#include <SDL.h>
#include <SDL_image.h>

#include <array>
#include <cstring>
#include <fstream>
#include <stdexcept>

#include "platform/engine/assets.h"

namespace engine {

void SavePng(const Framebuffer& fb, const std::filesystem::path& file) {
  if (fb.width() <= 0 || fb.height() <= 0) throw std::runtime_error("an empty picture cannot be saved");
  // The framebuffer's rows already run from the top down, as PNG wants them.
  SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormatFrom(const_cast<uint8_t*>(fb.bytes()), fb.width(), fb.height(),
                                                            32, fb.width() * 4, SDL_PIXELFORMAT_RGBA32);
  if (!surface) throw std::runtime_error(std::string("cannot wrap the picture: ") + SDL_GetError());
  const int rc = IMG_SavePNG(surface, file.string().c_str());
  // The surface only borrows the framebuffer's memory, so freeing it leaves the pixels alone. It
  // is freed before the result is checked, so that a failed write does not leak it.
  SDL_FreeSurface(surface);
  if (rc != 0) throw std::runtime_error("cannot write " + file.string() + ": " + IMG_GetError());
}

namespace {

// Pixels of an image file, bottom row first.
std::vector<Color32> DecodeImage(const std::filesystem::path& file, int& width, int& height) {
  SDL_Surface* loaded = IMG_Load(file.string().c_str());
  if (!loaded) throw std::runtime_error("cannot read the image " + file.string() + ": " + IMG_GetError());
  // Whatever format the file had, the copy below can then count on four bytes per pixel in R, G,
  // B, A order.
  SDL_Surface* rgba = SDL_ConvertSurfaceFormat(loaded, SDL_PIXELFORMAT_RGBA32, 0);
  SDL_FreeSurface(loaded);
  if (!rgba) throw std::runtime_error("cannot convert the image " + file.string() + ": " + SDL_GetError());
  width = rgba->w;
  height = rgba->h;
  std::vector<Color32> pixels(static_cast<size_t>(rgba->w) * static_cast<size_t>(rgba->h));
  SDL_LockSurface(rgba);
  for (int y = 0; y < rgba->h; ++y) {
    // File rows run from the top; texture rows from the bottom.
    const auto* src = static_cast<const uint8_t*>(rgba->pixels) + static_cast<size_t>(rgba->h - 1 - y) * static_cast<size_t>(rgba->pitch);
    // Copied row by row because a surface row may be padded: the source steps by pitch, the packed
    // destination by width.
    std::memcpy(static_cast<void*>(pixels.data() + static_cast<size_t>(y) * static_cast<size_t>(rgba->w)), src,
                static_cast<size_t>(rgba->w) * 4);
  }
  SDL_UnlockSurface(rgba);
  SDL_FreeSurface(rgba);
  return pixels;
}

}  // namespace

std::shared_ptr<Texture2D> OpenPngTexture(const std::filesystem::path& file, const std::string& name) {
  // The signature, then the header chunk's length and type, then its width and height.
  std::array<unsigned char, 24> head{};
  std::ifstream in(file, std::ios::binary);
  if (!in.read(reinterpret_cast<char*>(head.data()), head.size())) throw std::runtime_error("cannot read the image " + file.string());
  static constexpr unsigned char kSignature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
  if (std::memcmp(head.data(), kSignature, 8) != 0 || std::memcmp(head.data() + 12, "IHDR", 4) != 0) {
    throw std::runtime_error("the image " + file.string() + " is not a PNG file");
  }
  // PNG stores numbers with the highest byte first: 00 00 02 80 reads as 640. The 64-bit type
  // keeps a set top bit from turning the value negative.
  auto word = [&](size_t at) {
    return static_cast<int64_t>(head[at]) << 24 | static_cast<int64_t>(head[at + 1]) << 16 |
           static_cast<int64_t>(head[at + 2]) << 8 | static_cast<int64_t>(head[at + 3]);
  };
  // The signature takes 8 bytes and the chunk's length and type 4 each, so the width starts at
  // byte 16 and the height at 20.
  const int64_t w = word(16), h = word(20);
  if (w <= 0 || h <= 0 || w > 16384 || h > 16384) throw std::runtime_error("the image " + file.string() + " has no usable size");
  // The path is captured by value, since the callback can run long after this function has
  // returned. The file has to be readable at that time too.
  return std::make_shared<Texture2D>(name, static_cast<int>(w), static_cast<int>(h), [file] {
    int width = 0, height = 0;
    return DecodeImage(file, width, height);
  });
}

std::shared_ptr<Texture2D> LoadTexture(const std::filesystem::path& file, const std::string& name) {
  int width = 0, height = 0;
  std::vector<Color32> pixels = DecodeImage(file, width, height);
  auto texture = std::make_shared<Texture2D>(name, width, height, false);
  texture->editablePixels() = std::move(pixels);
  // Applied only after the pixels have been moved in.
  texture->Apply();
  return texture;
}

void RegisterImageLoaders(Assets& assets) {
  IMG_Init(IMG_INIT_PNG);  // once here, before textures are read on several threads
  assets.SetLoader(".png", [](const std::filesystem::path& file, const std::string& name) -> AssetPtr {
    // Pixels are read when first drawn: a scene names many more sprites than it shows.
    auto texture = OpenPngTexture(file, name);
    // Only the folder directly around the file counts: "textures/a.png" becomes a texture,
    // "textures/ui/a.png" a sprite.
    if (file.parent_path().filename() == "textures") return texture;
    return std::make_shared<Sprite>(name, std::move(texture), 100.0f);
  });
}

}  // namespace engine
