// PNG files: screenshots written the right way up, and sprites and textures read back.

#include <SDL.h>
#include <SDL_image.h>

#include <sys/resource.h>
#include <unistd.h>

#include <csignal>
#include <cstring>

#include <filesystem>
#include <fstream>
#include <vector>

#include "platform/engine/assets.h"
#include "platform/render/software_renderer.h"
#include "platform/render/image_io.h"
#include "render_fixture.h"

namespace {

namespace fs = std::filesystem;
using engine::Color32;

// Writes small, known pictures to a temporary folder, then reads them back through SDL, the
// texture loaders and the asset store, comparing pixels at the end. Rows count up from the bottom
// in a framebuffer and a texture but down from the top in the file, so the flip is checked in both
// directions. The later tests follow when a lazily opened texture holds its pixels: none after
// opening, one copy once a pixel is read, none again after release or after the renderer has drawn
// it.
class ImageFileTest : public ::testing::Test {
 protected:
  // The process id keeps test programs running side by side out of each other's files. Tests
  // within one process reuse the same path, which works because the destructor empties it after
  // each one.
  ImageFileTest() : dir_(fs::temp_directory_path() / ("render_io_" + std::to_string(::getpid()))) {
    fs::create_directories(dir_ / "sprites");
    fs::create_directories(dir_ / "textures");
  }
  ~ImageFileTest() override { fs::remove_all(dir_); }

  // A picture whose every pixel differs, with see-through ones, so that any flip or channel
  // swap shows.
  static engine::Framebuffer Pattern(int w, int h) {
    engine::Framebuffer fb(w, h);
    for (int y = 0; y < h; ++y) {
      for (int x = 0; x < w; ++x) {
        // Pixel (2, 1), for example, is {80, 30, 180, 254}. Column 0 has alpha 0 but still carries
        // colour, so a writer that drops the colour of transparent pixels is caught too. Red wraps
        // past 255 from x = 7 on, so keep test pictures narrow.
        fb.row(y)[x] = {static_cast<uint8_t>(x * 40), static_cast<uint8_t>(y * 30), static_cast<uint8_t>(200 - x * 10),
                        static_cast<uint8_t>(x == 0 ? 0 : 255 - y)};
      }
    }
    return fb;
  }

  fs::path dir_;
};

TEST_F(ImageFileTest, ScreenshotsAreWrittenTopRowFirstAndReadBackTheSame) {
  const engine::Framebuffer fb = Pattern(5, 3);
  const fs::path file = dir_ / "shot.png";
  engine::SavePng(fb, file);

  // An independent reader: the file's first row is the top of the screen.
  SDL_Surface* raw = IMG_Load(file.string().c_str());
  ASSERT_NE(raw, nullptr) << IMG_GetError();
  // RGBA32 means the bytes lie in memory as R, G, B, A on either endianness, which the indexing by
  // x * 4 below relies on.
  SDL_Surface* rgba = SDL_ConvertSurfaceFormat(raw, SDL_PIXELFORMAT_RGBA32, 0);
  SDL_FreeSurface(raw);
  ASSERT_NE(rgba, nullptr);
  ASSERT_EQ(rgba->w, 5);
  ASSERT_EQ(rgba->h, 3);
  const auto* firstRow = static_cast<const uint8_t*>(rgba->pixels);
  for (int x = 0; x < 5; ++x) {
    // With three rows, y = 2 is the top of the screen; its green is 60, while a file written
    // upside down would give 0 here.
    const Color32 top = fb.At(x, 2);
    EXPECT_EQ(firstRow[x * 4 + 0], top.r);
    EXPECT_EQ(firstRow[x * 4 + 1], top.g);
    EXPECT_EQ(firstRow[x * 4 + 3], top.a);
  }
  SDL_FreeSurface(rgba);

  // The loader turns it into a texture whose (0, 0) is the lower left, like the screen's.
  auto texture = engine::LoadTexture(file, "shot.png");
  ASSERT_EQ(texture->width(), 5);
  ASSERT_EQ(texture->height(), 3);
  for (int y = 0; y < 3; ++y) {
    for (int x = 0; x < 5; ++x) EXPECT_EQ(texture->GetPixel32(x, y), fb.At(x, y)) << x << "," << y;
  }
  EXPECT_EQ(texture->pixelCopies(), 1u) << "loaded pixels are applied, and held once";
}

TEST_F(ImageFileTest, WritingWhereNoFileCanBeMadeFails) {
  // The folder "missing" is not created first: saving must report the failure, not make the
  // folder.
  EXPECT_THROW(engine::SavePng(Pattern(2, 2), dir_ / "missing" / "shot.png"), std::runtime_error);
  // Here the folder exists, so the failure has to come from the default-constructed framebuffer.
  EXPECT_THROW(engine::SavePng(engine::Framebuffer(), dir_ / "empty.png"), std::runtime_error);
}

// A write that fails part way (the file size limit stands in for a full disk: the same short
// write, on any machine) is reported, leaves the earlier picture whole and no part file; a
// device in the file's place is refused rather than replaced.
TEST_F(ImageFileTest, AFailedWriteIsReportedAndLeavesNoPartialFile) {
  const fs::path file = dir_ / "shot.png";
  engine::SavePng(Pattern(2, 2), file);
  const auto before = fs::file_size(file);
  {
    struct rlimit old {};
    ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &old), 0);
    struct rlimit small = old;
    small.rlim_cur = 64;
    void (*oldHandler)(int) = signal(SIGXFSZ, SIG_IGN);
    ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &small), 0);
    try {
      engine::SavePng(Pattern(64, 64), file);
      ADD_FAILURE() << "a cut-short picture was reported written";
    } catch (const std::runtime_error& e) {
      EXPECT_NE(std::string(e.what()).find(file.string()), std::string::npos) << e.what();
    }
    setrlimit(RLIMIT_FSIZE, &old);
    signal(SIGXFSZ, oldHandler);
  }
  EXPECT_EQ(fs::file_size(file), before) << "the earlier picture stays whole";
  EXPECT_EQ(engine::LoadTexture(file, "shot.png")->width(), 2);
  for (const auto& entry : fs::directory_iterator(dir_)) {
    EXPECT_TRUE(entry.is_directory() || entry.path() == file) << "left behind: " << entry.path();
  }

  if (fs::exists("/dev/full")) {
    EXPECT_THROW(engine::SavePng(Pattern(2, 2), "/dev/full"), std::runtime_error);
    EXPECT_TRUE(fs::is_character_file("/dev/full"));
  }
}

TEST_F(ImageFileTest, AssetsLoadSpritesByFileNameAndTexturesFromTheirFolder) {
  engine::SavePng(Pattern(4, 2), dir_ / "sprites" / "battery.png");
  engine::SavePng(Pattern(3, 3), dir_ / "textures" / "noise.png");
  {
    // The inner scope closes the stream, so the text is on disk before the asset store reads it.
    std::ofstream broken(dir_ / "sprites" / "broken.png");
    broken << "not an image";
  }
  engine::Assets assets;
  assets.AddFolder(dir_);
  engine::RegisterImageLoaders(assets);

  // The cast yields null for any other asset type, so the check below also proves that the
  // "sprites" folder produces a Sprite.
  auto sprite = std::dynamic_pointer_cast<engine::Sprite>(assets.Get("battery.png"));
  ASSERT_NE(sprite, nullptr);
  EXPECT_EQ(sprite->name(), "battery.png");
  EXPECT_EQ(sprite->pixelsPerUnit(), 100);
  EXPECT_EQ(sprite->texture()->width(), 4);
  EXPECT_EQ(sprite->texture()->GetPixel32(1, 0), Pattern(4, 2).At(1, 0));
  EXPECT_EQ(assets.Get("battery.png"), sprite) << "loaded once, shared";

  auto texture = std::dynamic_pointer_cast<engine::Texture2D>(assets.Get("noise.png"));
  ASSERT_NE(texture, nullptr);
  EXPECT_FALSE(texture->madeInCode());
  EXPECT_EQ(texture->height(), 3);

  // A bad file does no harm while folders and loaders are registered; the error comes when the
  // asset is asked for.
  EXPECT_THROW(assets.Get("broken.png"), std::runtime_error);
}

// A sprite file swapped for a link out of the asset folders while the app runs is not read:
// neither when the sprite is first asked for nor when its pixels are first drawn.
TEST_F(ImageFileTest, ASpriteSwappedForALinkOutOfTheAssetsIsNeverRead) {
  const fs::path outside = dir_.string() + "_outside.png";
  engine::SavePng(Pattern(7, 5), outside);
  engine::SavePng(Pattern(4, 2), dir_ / "sprites" / "early.png");
  engine::SavePng(Pattern(4, 2), dir_ / "sprites" / "late.png");
  engine::Assets assets;
  assets.AddFolder(dir_);
  engine::RegisterImageLoaders(assets);
  auto late = std::dynamic_pointer_cast<engine::Sprite>(assets.Get("late.png"));  // the index is built
  ASSERT_NE(late, nullptr);
  for (const char* name : {"early.png", "late.png"}) {
    fs::remove(dir_ / "sprites" / name);
    fs::create_symlink(outside, dir_ / "sprites" / name);
  }
  try {
    assets.Get("early.png");
    ADD_FAILURE() << "a sprite outside the asset folders was read";
  } catch (const std::runtime_error& e) {
    EXPECT_NE(std::string(e.what()).find("outside the asset folders"), std::string::npos) << e.what();
  }
  try {
    late->texture()->GetPixel32(0, 0);
    ADD_FAILURE() << "the pixels of a file outside the asset folders were read";
  } catch (const std::runtime_error& e) {
    EXPECT_NE(std::string(e.what()).find("outside the asset folders"), std::string::npos) << e.what();
  }
  fs::remove(outside);
}

TEST_F(ImageFileTest, APngIsReadWhenItsPixelsAreFirstNeededAndAgainAfterRelease) {
  const fs::path file = dir_ / "sprites" / "late.png";
  engine::SavePng(Pattern(5, 3), file);
  auto texture = engine::OpenPngTexture(file, "late.png");
  EXPECT_EQ(texture->width(), 5);
  EXPECT_EQ(texture->height(), 3);
  EXPECT_EQ(texture->pixelCopies(), 0u) << "only the header was read";
  EXPECT_TRUE(texture->reloadable());
  // Taken before the first pixel read, so that both the first load and the reload are covered by
  // the comparison below.
  const uint64_t version = texture->version();
  // The first pass reads the file on demand; the second starts with no pixels held and has to read
  // it again.
  for (int pass = 0; pass < 2; ++pass) {
    for (int y = 0; y < 3; ++y) {
      for (int x = 0; x < 5; ++x) ASSERT_EQ(texture->GetPixel32(x, y), Pattern(5, 3).At(x, y)) << pass << ": " << x << "," << y;
    }
    EXPECT_EQ(texture->pixelCopies(), 1u);
    texture->ReleasePixels();
    EXPECT_EQ(texture->pixelCopies(), 0u);
  }
  EXPECT_EQ(texture->version(), version) << "the same pixels each time";

  // An edit makes pixels the file does not have: they stay.
  texture->SetPixel(0, 0, {1, 1, 1, 1});
  texture->Apply();
  texture->ReleasePixels();
  EXPECT_FALSE(texture->reloadable());
  EXPECT_EQ(texture->GetPixel32(0, 0), (Color32{255, 255, 255, 255}));
}

TEST_F(ImageFileTest, FilesThatAreNotPngAreRefusedAtOnce) {
  {
    std::ofstream(dir_ / "text.png") << "not an image at all, but long enough";
    // These four bytes are just the first half of the eight-byte PNG signature, so a matching
    // start is not enough. Each temporary stream closes at the end of its statement.
    std::ofstream(dir_ / "short.png") << "\x89PNG";
  }
  EXPECT_THROW(engine::OpenPngTexture(dir_ / "text.png", "text.png"), std::runtime_error);
  EXPECT_THROW(engine::OpenPngTexture(dir_ / "short.png", "short.png"), std::runtime_error);
  EXPECT_THROW(engine::OpenPngTexture(dir_ / "absent.png", "absent.png"), std::runtime_error);
}

// A literal's bytes, its zeros too (not its final one).
template <size_t N>
std::string Bytes(const char (&literal)[N]) {
  return std::string(literal, N - 1);
}

// What SDL2_image, a second reader, makes of a PNG file: straight RGBA, bottom row first.
std::vector<Color32> ReadBySdlImage(const fs::path& file, int& width, int& height) {
  SDL_Surface* raw = IMG_Load(file.string().c_str());
  if (!raw) return {};
  SDL_Surface* rgba = SDL_ConvertSurfaceFormat(raw, SDL_PIXELFORMAT_RGBA32, 0);
  SDL_FreeSurface(raw);
  if (!rgba) return {};
  width = rgba->w, height = rgba->h;
  std::vector<Color32> pixels(static_cast<size_t>(width) * static_cast<size_t>(height));
  for (int y = 0; y < height; ++y) {
    std::memcpy(static_cast<void*>(pixels.data() + static_cast<size_t>(y) * static_cast<size_t>(width)),
                static_cast<const uint8_t*>(rgba->pixels) + static_cast<size_t>(height - 1 - y) * static_cast<size_t>(rgba->pitch),
                static_cast<size_t>(width) * 4);
  }
  SDL_FreeSurface(rgba);
  return pixels;
}

// Every picture the game ships reads to the bytes the second reader gives.
TEST_F(ImageFileTest, EveryShippedPictureReadsAsASecondReaderReadsIt) {
  int files = 0;
  for (const char* folder : {"sprites", "textures"}) {
    for (const auto& entry : fs::directory_iterator(fs::path(SHOCKER_COOKED_DIR) / folder)) {
      if (entry.path().extension() != ".png") continue;
      SCOPED_TRACE(entry.path().string());
      int w = 0, h = 0;
      const std::vector<Color32> expected = ReadBySdlImage(entry.path(), w, h);
      ASSERT_FALSE(expected.empty());
      auto texture = engine::LoadTexture(entry.path(), entry.path().filename().string());
      ASSERT_EQ(texture->width(), w);
      ASSERT_EQ(texture->height(), h);
      ASSERT_TRUE(texture->pixels() == expected);
      ++files;
    }
  }
  EXPECT_GT(files, 100);
}

// PNG files of the other colour types, made by hand (8-bit, as every picture here is): each reads as the second
// reader reads it, and a file cut short is refused with an error when its pixels are read.
TEST_F(ImageFileTest, EveryColourTypeReadsAsASecondReaderReadsIt) {
  struct Case {
    const char* name;
    std::string bytes;
    Color32 firstOfTopRow;
  };
  const Case cases[] = {
      {"grey 3x2", Bytes("\x89PNG\r\n\x1a\n\0\0\0\rIHDR\0\0\0\x03\0\0\0\x02\x08\0\0\0\0\xb8\x1f\x39\xc6\0\0\0\x10IDAT\x78\x9c\x63\x60\x68\xf8\xcf\xc0\x25\x22\x07\0\x08\x67\x01\xbc\x9c\x67\x35\xa0\0\0\0\0IEND\xae\x42\x60\x82"),
       {0, 0, 0, 255}},
      {"grey and alpha 2x2", Bytes("\x89PNG\r\n\x1a\n\0\0\0\rIHDR\0\0\0\x02\0\0\0\x02\x08\x04\0\0\0\xd8\xbf\xc5\xaf\0\0\0\x12IDAT\x78\x9c\x63\x38\xc1\x90\xf2\x9f\xc1\xa8\x81\x81\x0b\0\x12\x1a\x02\xe8\xf5\x73\xe3\xff\0\0\0\0IEND\xae\x42\x60\x82"),
       {200, 200, 200, 0}},
      {"palette with transparency 3x1", Bytes("\x89PNG\r\n\x1a\n\0\0\0\rIHDR\0\0\0\x03\0\0\0\x01\x08\x03\0\0\0\x2c\x3e\xe4\x86\0\0\0\x09PLTE\xff\0\0\0\xff\0\0\0\xff\x2d\x4a\xcd\x8a\0\0\0\x02tRNS\xff\x80\x08\x0f\xb3\x6a\0\0\0\x0cIDAT\x78\x9c\x63\x60\x60\x64\x02\0\0\x08\0\x04\x36\xe0\xb0\xa6\0\0\0\0IEND\xae\x42\x60\x82"),
       {255, 0, 0, 255}},
      {"RGB 2x2", Bytes("\x89PNG\r\n\x1a\n\0\0\0\rIHDR\0\0\0\x02\0\0\0\x02\x08\x02\0\0\0\xfd\xd4\x9a\x73\0\0\0\x16IDAT\x78\x9c\x63\x60\x64\x62\x66\x61\x65\x63\x60\xe7\xe0\xfc\xf5\xfb\x0f\0\x07\x2f\x03\x1f\xe5\x44\xe9\x13\0\0\0\0IEND\xae\x42\x60\x82"),
       {1, 2, 3, 255}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const fs::path file = dir_ / "case.png";
    std::ofstream(file, std::ios::binary) << c.bytes;
    int w = 0, h = 0;
    const std::vector<Color32> expected = ReadBySdlImage(file, w, h);
    ASSERT_FALSE(expected.empty());
    auto texture = engine::LoadTexture(file, "case.png");
    ASSERT_EQ(texture->width(), w);
    ASSERT_EQ(texture->height(), h);
    EXPECT_TRUE(texture->pixels() == expected);
    EXPECT_EQ(texture->GetPixel32(0, h - 1), c.firstOfTopRow);
    // The same file cut short: its header reads, its pixels do not.
    std::ofstream(file, std::ios::binary | std::ios::trunc) << c.bytes.substr(0, c.bytes.size() - 20);
    auto cut = engine::OpenPngTexture(file, "case.png");
    EXPECT_THROW(cut->pixels(), std::runtime_error);
  }
}

// Once drawn, a sprite read from a file is held once, by the renderer, and drawn the same.
class DrawnFileSpriteTest : public RenderTest {};

TEST_F(DrawnFileSpriteTest, KeepsOnlyTheRenderersCopyAndDrawsTheSame) {
  const fs::path dir = fs::temp_directory_path() / ("render_drawn_" + std::to_string(::getpid()));
  fs::create_directories(dir);
  engine::Framebuffer pattern(6, 4);
  for (int y = 0; y < 4; ++y) {
    for (int x = 0; x < 6; ++x) pattern.row(y)[x] = {static_cast<uint8_t>(40 * x), static_cast<uint8_t>(60 * y), 90, 255};
  }
  engine::SavePng(pattern, dir / "pattern.png");
  auto lazy = engine::OpenPngTexture(dir / "pattern.png", "pattern.png");
  auto eager = engine::LoadTexture(dir / "pattern.png", "pattern.png");

  // Both boxes have the same size and differ only by 20 pixels in x, so any difference between
  // them comes from how the texture was loaded.
  Box("Lazy", 0, 0, 12, 8, {1, 1, 1, 1}).sprite = std::make_shared<engine::Sprite>("a", lazy, 100.0f);
  Box("Eager", 20, 0, 12, 8, {1, 1, 1, 1}).sprite = std::make_shared<engine::Sprite>("b", eager, 100.0f);
  const engine::Framebuffer& fb = Draw();
  EXPECT_EQ(lazy->pixelCopies(), 0u) << "read, prepared, and let go";
  for (int y = 0; y < 8; ++y) {
    for (int x = 0; x < 12; ++x) ASSERT_EQ(fb.At(x, y), fb.At(x + 20, y)) << x << "," << y;
  }
  // Without this, two boxes that both drew nothing would pass the comparison above.
  EXPECT_FALSE(fb.At(1, 1) == kBackground);
  fs::remove_all(dir);
}

}  // namespace
