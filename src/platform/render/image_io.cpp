#include "platform/render/image_io.h"

#include <SDL.h>
#include <SDL_image.h>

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

// An SDL stream that collects what is written to it, so that the encoder's output can be
// checked and written out as a whole.
SDL_RWops* OpenCollector(std::string& bytes) {
  SDL_RWops* rw = SDL_AllocRW();
  if (!rw) return nullptr;
  rw->type = SDL_RWOPS_UNKNOWN;
  rw->hidden.unknown.data1 = &bytes;
  rw->size = [](SDL_RWops* self) -> Sint64 {
    return static_cast<Sint64>(static_cast<std::string*>(self->hidden.unknown.data1)->size());
  };
  rw->seek = [](SDL_RWops* self, Sint64 offset, int whence) -> Sint64 {
    // Only asked where it stands; an encoder that goes back is told it cannot.
    const auto size = static_cast<Sint64>(static_cast<std::string*>(self->hidden.unknown.data1)->size());
    if ((whence == RW_SEEK_CUR || whence == RW_SEEK_END) && offset == 0) return size;
    if (whence == RW_SEEK_SET && offset == size) return size;
    return SDL_SetError("the picture's stream only goes forward");
  };
  rw->read = [](SDL_RWops*, void*, size_t, size_t) -> size_t { return 0; };
  rw->write = [](SDL_RWops* self, const void* data, size_t size, size_t count) -> size_t {
    static_cast<std::string*>(self->hidden.unknown.data1)->append(static_cast<const char*>(data), size * count);
    return count;
  };
  rw->close = [](SDL_RWops* self) -> int {
    SDL_FreeRW(self);
    return 0;
  };
  return rw;
}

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
  // The framebuffer's rows already run from the top down, as PNG wants them.
  SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormatFrom(const_cast<uint8_t*>(fb.bytes()), fb.width(), fb.height(),
                                                            32, fb.width() * 4, SDL_PIXELFORMAT_RGBA32);
  if (!surface) throw std::runtime_error(std::string("cannot wrap the picture: ") + SDL_GetError());
  std::string bytes;
  SDL_RWops* out = OpenCollector(bytes);
  const int rc = out ? IMG_SavePNG_RW(surface, out, 1) : -1;
  SDL_FreeSurface(surface);
  if (rc != 0) throw std::runtime_error("cannot encode " + file.string() + ": " + IMG_GetError());
  WriteWhole(file, bytes);
}

namespace {

// The largest image file read: far above any sprite, below what a 16384 x 16384 picture needs.
constexpr std::size_t kMaxImageFileBytes = 256u << 20;

// Pixels of a decoded surface (freed here), bottom row first.
std::vector<Color32> PixelsOf(SDL_Surface* loaded, const std::string& what, int& width, int& height) {
  if (!loaded) throw std::runtime_error("cannot read the image " + what + ": " + IMG_GetError());
  SDL_Surface* rgba = SDL_ConvertSurfaceFormat(loaded, SDL_PIXELFORMAT_RGBA32, 0);
  SDL_FreeSurface(loaded);
  if (!rgba) throw std::runtime_error("cannot convert the image " + what + ": " + SDL_GetError());
  width = rgba->w;
  height = rgba->h;
  std::vector<Color32> pixels(static_cast<size_t>(rgba->w) * static_cast<size_t>(rgba->h));
  SDL_LockSurface(rgba);
  for (int y = 0; y < rgba->h; ++y) {
    // File rows run from the top; texture rows from the bottom.
    const auto* src = static_cast<const uint8_t*>(rgba->pixels) + static_cast<size_t>(rgba->h - 1 - y) * static_cast<size_t>(rgba->pitch);
    std::memcpy(static_cast<void*>(pixels.data() + static_cast<size_t>(y) * static_cast<size_t>(rgba->w)), src,
                static_cast<size_t>(rgba->w) * 4);
  }
  SDL_UnlockSurface(rgba);
  SDL_FreeSurface(rgba);
  return pixels;
}

// Pixels of an image file, bottom row first.
std::vector<Color32> DecodeImage(const std::filesystem::path& file, int& width, int& height) {
  return PixelsOf(IMG_Load(file.string().c_str()), file.string(), width, height);
}

// Pixels of an image file's bytes, bottom row first.
std::vector<Color32> DecodeImageBytes(const std::string& bytes, const std::string& what, int& width, int& height) {
  SDL_RWops* in = SDL_RWFromConstMem(bytes.data(), static_cast<int>(bytes.size()));
  if (!in) throw std::runtime_error("cannot read the image " + what + ": " + SDL_GetError());
  return PixelsOf(IMG_Load_RW(in, 1), what, width, height);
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
    return DecodeImageBytes(read(file), file.string(), width, height);
  });
}

std::shared_ptr<Texture2D> LoadTexture(const std::filesystem::path& file, const std::string& name) {
  int width = 0, height = 0;
  std::vector<Color32> pixels = DecodeImage(file, width, height);
  auto texture = std::make_shared<Texture2D>(name, width, height, false);
  texture->editablePixels() = std::move(pixels);
  texture->Apply();
  return texture;
}

void RegisterImageLoaders(Assets& assets) {
  IMG_Init(IMG_INIT_PNG);  // once here, before textures are read on several threads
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
