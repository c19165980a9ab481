#pragma once
// Image files: PNG screenshots of a framebuffer, and sprites and textures read from PNG files,
// both through libpng.

#include <filesystem>
#include <functional>
#include <memory>
#include <string>

#include "platform/render/framebuffer.h"
#include "platform/ui/texture.h"

namespace engine {

class Assets;

// Writes the framebuffer as a PNG file; throws std::runtime_error when it cannot.
void SavePng(const Framebuffer& framebuffer, const std::filesystem::path& file);

// Reads a PNG file (any colour type; 16-bit samples are taken as linear light, as libpng's
// reader takes them, and brought to 8-bit sRGB) into a texture, pixel
// (0, 0) at its lower-left corner, applied. Throws std::runtime_error when it cannot.
std::shared_ptr<Texture2D> LoadTexture(const std::filesystem::path& file, const std::string& name);

// Reads the whole of a file (and may refuse it, throwing): how an image's bytes are read.
using FileReader = std::function<std::string(const std::filesystem::path&)>;

// The same for a PNG file, read only when its pixels are first needed (its size comes from
// the file's header at once). Throws std::runtime_error when the file is not a PNG. Every read
// of the file (the header now, the pixels later) goes through `read` when one is given.
std::shared_ptr<Texture2D> OpenPngTexture(const std::filesystem::path& file, const std::string& name,
                                          FileReader read = {});

// ".png" files become sprites of 100 pixels per unit, named by their file name
// ("battery.png"); a file inside a folder named "textures" becomes a texture instead, for
// raw images. Each read is confined to the asset folders on the opened file (Assets::ReadConfined),
// the late read of the pixels too.
void RegisterImageLoaders(Assets& assets);

}  // namespace engine
