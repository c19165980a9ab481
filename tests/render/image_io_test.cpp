// PNG files: screenshots written the right way up, and sprites and textures read back.

#include <SDL.h>
#include <SDL_image.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "platform/engine/assets.h"
#include "platform/render/image_io.h"
#include "render_fixture.h"

namespace {

namespace fs = std::filesystem;
using engine::Color32;

class ImageFileTest : public ::testing::Test {
 protected:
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
  SDL_Surface* rgba = SDL_ConvertSurfaceFormat(raw, SDL_PIXELFORMAT_RGBA32, 0);
  SDL_FreeSurface(raw);
  ASSERT_NE(rgba, nullptr);
  ASSERT_EQ(rgba->w, 5);
  ASSERT_EQ(rgba->h, 3);
  const auto* firstRow = static_cast<const uint8_t*>(rgba->pixels);
  for (int x = 0; x < 5; ++x) {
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
  EXPECT_THROW(engine::SavePng(Pattern(2, 2), dir_ / "missing" / "shot.png"), std::runtime_error);
  EXPECT_THROW(engine::SavePng(engine::Framebuffer(), dir_ / "empty.png"), std::runtime_error);
}

TEST_F(ImageFileTest, AssetsLoadSpritesByFileNameAndTexturesFromTheirFolder) {
  engine::SavePng(Pattern(4, 2), dir_ / "sprites" / "battery.png");
  engine::SavePng(Pattern(3, 3), dir_ / "textures" / "noise.png");
  {
    std::ofstream broken(dir_ / "sprites" / "broken.png");
    broken << "not an image";
  }
  engine::Assets assets;
  assets.AddFolder(dir_);
  engine::RegisterImageLoaders(assets);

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

  EXPECT_THROW(assets.Get("broken.png"), std::runtime_error);
}

}  // namespace
