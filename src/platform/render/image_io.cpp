#include "platform/render/image_io.h"

#include <png.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <stdexcept>

#include "platform/engine/assets.h"
#include "platform/engine/input_limits.h"

namespace engine {

namespace {

// Writes `bytes` to a new file beside `file`, makes it durable and renames it into place, so
// that `file` is either what it was or the whole new picture. Throws, leaving nothing behind,
// when any step fails.
void WriteWhole(const std::filesystem::path& file, const std::string& bytes) {
  auto fail = [&](const std::string& what, int error) {
    throw std::runtime_error("cannot write " + file.string() + ": " + what + " (" + std::strerror(error) + ")");
  };
  struct stat existing {};
  if (::stat(file.c_str(), &existing) == 0 && !S_ISREG(existing.st_mode)) {
    // A device, a folder or a pipe would be replaced by the rename, not written.
    throw std::runtime_error("cannot write " + file.string() + ": it is not a regular file");
  }
  const std::filesystem::path folder = file.has_parent_path() ? file.parent_path() : std::filesystem::path(".");
  std::string temp = (folder / ("." + file.filename().string() + ".XXXXXX")).string();
  const int fd = ::mkstemp(temp.data());
  if (fd < 0) fail("cannot create a file in " + folder.string(), errno);
  auto abandon = [&](const std::string& what, int error) {
    ::close(fd);
    ::unlink(temp.c_str());
    fail(what, error);
  };
  for (size_t done = 0; done < bytes.size();) {
    const ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) abandon("the picture was cut short", n < 0 ? errno : EIO);
    done += static_cast<size_t>(n);
  }
  if (::fchmod(fd, 0644) != 0) abandon("cannot set its permissions", errno);
  if (::fsync(fd) != 0) abandon("the picture could not be made durable", errno);
  if (::close(fd) != 0) {
    const int error = errno;
    ::unlink(temp.c_str());
    fail("the picture could not be closed", error);
  }
  if (::rename(temp.c_str(), file.c_str()) != 0) {
    const int error = errno;
    ::unlink(temp.c_str());
    fail("cannot move it into place", error);
  }
}

}  // namespace

void SavePng(const Framebuffer& fb, const std::filesystem::path& file) {
  if (fb.width() <= 0 || fb.height() <= 0) throw std::runtime_error("an empty picture cannot be saved");
  png_image image{};
  image.version = PNG_IMAGE_VERSION;
  image.width = static_cast<png_uint_32>(fb.width());
  image.height = static_cast<png_uint_32>(fb.height());
  image.format = PNG_FORMAT_RGBA;
  // The framebuffer's rows already run from the top down, as PNG wants them.
  const auto stride = static_cast<png_int_32>(fb.width() * 4);
  png_alloc_size_t size = 0;
  if (!png_image_write_get_memory_size(image, size, 0, fb.bytes(), stride, nullptr)) {
    throw std::runtime_error("cannot encode " + file.string() + ": " + image.message);
  }
  std::string bytes(size, '\0');
  if (!png_image_write_to_memory(&image, bytes.data(), &size, 0, fb.bytes(), stride, nullptr)) {
    throw std::runtime_error("cannot encode " + file.string() + ": " + image.message);
  }
  bytes.resize(size);
  WriteWhole(file, bytes);
}

namespace {

// The largest image file read: far above any sprite, below what a 16384 x 16384 picture needs.
constexpr std::size_t kMaxImageFileBytes = 256u << 20;

// Pixels of a PNG file's bytes, bottom row first, straight (not premultiplied) 8-bit RGBA
// whatever the file holds (grey, palette, 16-bit, with or without alpha).
std::vector<Color32> DecodePng(const std::string& bytes, const std::string& what, int& width, int& height) {
  png_image image{};
  image.version = PNG_IMAGE_VERSION;
  if (!png_image_begin_read_from_memory(&image, bytes.data(), bytes.size())) {
    throw std::runtime_error("cannot read the image " + what + ": " + image.message);
  }
  if (image.width == 0 || image.height == 0 || image.width > 16384 || image.height > 16384) {
    png_image_free(&image);
    throw std::runtime_error("the image " + what + " has no usable size");
  }
  image.format = PNG_FORMAT_RGBA;
  width = static_cast<int>(image.width);
  height = static_cast<int>(image.height);
  std::vector<Color32> pixels(static_cast<size_t>(width) * static_cast<size_t>(height));
  // File rows run from the top; texture rows from the bottom: a negative stride stores the
  // file's first row last.
  const auto stride = -static_cast<png_int_32>(image.width * 4);
  if (!png_image_finish_read(&image, nullptr, pixels.data(), stride, nullptr)) {
    throw std::runtime_error("cannot read the image " + what + ": " + image.message);
  }
  return pixels;
}

// Pixels of an image file, bottom row first.
std::vector<Color32> DecodeImage(const std::filesystem::path& file, int& width, int& height) {
  std::string bytes;
  try {
    bytes = ReadInputFile(file, kMaxImageFileBytes);
  } catch (const InputError& e) {
    throw std::runtime_error("cannot read the image " + file.string() + ": " + e.what());
  }
  return DecodePng(bytes, file.string(), width, height);
}

}  // namespace

std::shared_ptr<Texture2D> OpenPngTexture(const std::filesystem::path& file, const std::string& name, FileReader read) {
  // The signature, then the header chunk's length and type, then its width and height.
  std::array<unsigned char, 24> head{};
  if (read) {
    const std::string bytes = read(file);
    if (bytes.size() < head.size()) throw std::runtime_error("cannot read the image " + file.string());
    std::memcpy(head.data(), bytes.data(), head.size());
  } else {
    std::ifstream in(file, std::ios::binary);
    if (!in.read(reinterpret_cast<char*>(head.data()), head.size())) throw std::runtime_error("cannot read the image " + file.string());
  }
  static constexpr unsigned char kSignature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
  if (std::memcmp(head.data(), kSignature, 8) != 0 || std::memcmp(head.data() + 12, "IHDR", 4) != 0) {
    throw std::runtime_error("the image " + file.string() + " is not a PNG file");
  }
  auto word = [&](size_t at) {
    return static_cast<int64_t>(head[at]) << 24 | static_cast<int64_t>(head[at + 1]) << 16 |
           static_cast<int64_t>(head[at + 2]) << 8 | static_cast<int64_t>(head[at + 3]);
  };
  const int64_t w = word(16), h = word(20);
  if (w <= 0 || h <= 0 || w > 16384 || h > 16384) throw std::runtime_error("the image " + file.string() + " has no usable size");
  return std::make_shared<Texture2D>(name, static_cast<int>(w), static_cast<int>(h), [file, read = std::move(read)] {
    int width = 0, height = 0;
    if (!read) return DecodeImage(file, width, height);
    return DecodePng(read(file), file.string(), width, height);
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
  // The asset folders outlive every texture read from them (the engine holds both).
  FileReader confined = [&assets](const std::filesystem::path& file) {
    try {
      return assets.ReadConfined(file, kMaxImageFileBytes);
    } catch (const InputError& e) {
      throw std::runtime_error("cannot read the image " + file.string() + ": " + e.what());
    }
  };
  assets.SetLoader(".png", [confined](const std::filesystem::path& file, const std::string& name) -> AssetPtr {
    // Pixels are read when first drawn: a scene names many more sprites than it shows.
    auto texture = OpenPngTexture(file, name, confined);
    if (file.parent_path().filename() == "textures") return texture;
    return std::make_shared<Sprite>(name, std::move(texture), 100.0f);
  });
}

}  // namespace engine
