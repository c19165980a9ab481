#include "platform/render/image_io.h"

#include <SDL.h>
#include <SDL_image.h>

#include <cstring>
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
  SDL_FreeSurface(surface);
  if (rc != 0) throw std::runtime_error("cannot write " + file.string() + ": " + IMG_GetError());
}

std::shared_ptr<Texture2D> LoadTexture(const std::filesystem::path& file, const std::string& name) {
  SDL_Surface* loaded = IMG_Load(file.string().c_str());
  if (!loaded) throw std::runtime_error("cannot read the image " + file.string() + ": " + IMG_GetError());
  SDL_Surface* rgba = SDL_ConvertSurfaceFormat(loaded, SDL_PIXELFORMAT_RGBA32, 0);
  SDL_FreeSurface(loaded);
  if (!rgba) throw std::runtime_error("cannot convert the image " + file.string() + ": " + SDL_GetError());
  auto texture = std::make_shared<Texture2D>(name, rgba->w, rgba->h, false);
  std::vector<Color32>& pixels = texture->editablePixels();
  SDL_LockSurface(rgba);
  for (int y = 0; y < rgba->h; ++y) {
    // File rows run from the top; texture rows from the bottom.
    const auto* src = static_cast<const uint8_t*>(rgba->pixels) + static_cast<size_t>(rgba->h - 1 - y) * static_cast<size_t>(rgba->pitch);
    std::memcpy(pixels.data() + static_cast<size_t>(y) * static_cast<size_t>(rgba->w), src, static_cast<size_t>(rgba->w) * 4);
  }
  SDL_UnlockSurface(rgba);
  SDL_FreeSurface(rgba);
  texture->Apply();
  return texture;
}

void RegisterImageLoaders(Assets& assets) {
  assets.SetLoader(".png", [](const std::filesystem::path& file, const std::string& name) -> AssetPtr {
    auto texture = LoadTexture(file, name);
    if (file.parent_path().filename() == "textures") return texture;
    return std::make_shared<Sprite>(name, std::move(texture), 100.0f);
  });
}

}  // namespace engine
