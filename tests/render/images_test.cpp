// Interface images on a screen canvas: fills, sort order, visibility, aspect, tint and sampling.

#include <atomic>
#include <memory>
#include <vector>

#include "platform/ui/scroll.h"
#include "render_fixture.h"

namespace {

using engine::Color;
using engine::Color32;
using engine::Image;
using engine::PixelRect;

// Builds small canvases with the fixture's helpers, draws them and checks the resulting pixels.
// Where a rule has several variants, a table of cases feeds one parameterized test, and the table
// holds the expected rect or quadrants. Several tests change the scene and draw again, so they
// also show that a change takes effect on the next draw. Expected colours are given as bytes from
// 0 to 255, while image tints and sprite colours are floats from 0 to 1.
constexpr Color kRed{1, 0, 0, 1};
constexpr Color32 kRed32{255, 0, 0, 255};

// The upper edges are excluded: a rect from x0 = 8 to x1 = 14 holds the six columns 8 to 13, and
// one with x0 equal to x1 holds none.
bool Inside(PixelRect r, int x, int y) { return x >= r.x0 && x < r.x1 && y >= r.y0 && y < r.y1; }

struct LinearFill {
  const char* name;
  // For the linear methods origin 0 is the left or bottom edge and 1 the right or top one.
  int type, method, origin;
  float amount;
  PixelRect expected;  // the rect is [8, 8] - [32, 24)
};
// GoogleTest finds this overload by argument type and prints the name in failure messages in place
// of the struct's raw bytes.
void PrintTo(const LinearFill& c, std::ostream* os) { *os << c.name; }

class LinearFillTest : public RenderTest, public ::testing::WithParamInterface<LinearFill> {};

TEST_P(LinearFillTest, CoversExactlyTheFilledPart) {
  const LinearFill& c = GetParam();
  Image& image = Box("Bar", 8, 8, 24, 16, kRed);
  image.type = c.type;
  image.fillMethod = c.method;
  image.fillOrigin = c.origin;
  image.SetFillAmount(c.amount);
  const auto& fb = Draw();
  for (int y = 0; y < fb.height(); ++y) {
    for (int x = 0; x < fb.width(); ++x) {
      const Color32 want = Inside(c.expected, x, y) ? kRed32 : kBackground;
      ASSERT_EQ(fb.At(x, y), want) << c.name << " at " << x << "," << y;
    }
  }
}

// The box is 24 wide and 16 high. A quarter from the left is 6 columns, 8 to 14; from the right it
// starts at 32 - 6 = 26. A quarter from the top is 4 rows, starting at 24 - 4 = 20.
INSTANTIATE_TEST_SUITE_P(
    Fills, LinearFillTest,
    ::testing::Values(LinearFill{"left quarter", Image::kFilled, Image::kHorizontal, 0, 0.25f, {8, 8, 14, 24}},
                      LinearFill{"right quarter", Image::kFilled, Image::kHorizontal, 1, 0.25f, {26, 8, 32, 24}},
                      LinearFill{"bottom half", Image::kFilled, Image::kVertical, 0, 0.5f, {8, 8, 32, 16}},
                      LinearFill{"top quarter", Image::kFilled, Image::kVertical, 1, 0.25f, {8, 20, 32, 24}},
                      LinearFill{"simple ignores the amount", Image::kSimple, Image::kHorizontal, 0, 0.25f, {8, 8, 32, 24}},
                      LinearFill{"nothing at zero", Image::kFilled, Image::kHorizontal, 0, 0.0f, {}}),
    [](const auto& info) {
      // Test names may not contain spaces, so "left quarter" becomes "left_quarter".
      std::string n = info.param.name;
      for (char& ch : n) if (ch == ' ') ch = '_';
      return n;
    });

TEST_F(RenderTest, HorizontalFillCropsTheSpriteInsteadOfSqueezingIt) {
  // Left half red, right half green: a half fill shows only the red half.
  Image& image = Box("Bar", 0, 0, 40, 10, {1, 1, 1, 1});
  image.sprite = MakeSprite(8, 2, [](int x, int) { return x < 4 ? Color{1, 0, 0, 1} : Color{0, 1, 0, 1}; });
  image.type = Image::kFilled;
  image.SetFillAmount(0.5f);
  const auto& fb = Draw();
  for (int x = 0; x < 18; ++x) EXPECT_EQ(fb.At(x, 5), kRed32) << x;
  for (int x = 20; x < 40; ++x) EXPECT_EQ(fb.At(x, 5), kBackground) << x;
}

struct RadialCase {
  int origin;
  float amount;
  // Whether the middle of each quadrant is painted, as seen on screen with y pointing up.
  bool upperLeft, upperRight, lowerLeft, lowerRight;
};
void PrintTo(const RadialCase& c, std::ostream* os) { *os << "origin " << c.origin << ", amount " << c.amount; }

class RadialFillTest : public RenderTest, public ::testing::WithParamInterface<RadialCase> {};

TEST_P(RadialFillTest, SweepsClockwiseFromTheOrigin) {
  const RadialCase& c = GetParam();
  Image& image = Box("Dial", 8, 8, 24, 24, kRed);
  image.type = Image::kFilled;
  image.fillMethod = Image::kRadial360;
  image.fillOrigin = c.origin;
  image.SetFillAmount(c.amount);
  const auto& fb = Draw();
  auto shown = [&](int x, int y) { return fb.At(x, y) == kRed32; };
  EXPECT_EQ(shown(14, 26), c.upperLeft);
  EXPECT_EQ(shown(26, 26), c.upperRight);
  EXPECT_EQ(shown(14, 14), c.lowerLeft);
  EXPECT_EQ(shown(26, 14), c.lowerRight);
  EXPECT_EQ(fb.At(4, 4), kBackground);  // never outside the rect
}

// Clockwise from the top the first quarter is the upper right; from the bottom it is the lower
// left. Half a turn from the right passes through lower right and lower left.
INSTANTIATE_TEST_SUITE_P(Quadrants, RadialFillTest,
                         ::testing::Values(RadialCase{2, 0.25f, false, true, false, false},   // from the top
                                           RadialCase{0, 0.25f, false, false, true, false},   // from the bottom
                                           RadialCase{1, 0.5f, false, false, true, true},     // from the right
                                           RadialCase{3, 0.75f, true, true, false, true},     // from the left
                                           RadialCase{2, 1.0f, true, true, true, true},
                                           RadialCase{2, 0.0f, false, false, false, false}),
                         [](const auto& info) {
                           // Gives names such as "origin2_25". Origin and amount together must
                           // stay unique, since GoogleTest rejects duplicate names.
                           return "origin" + std::to_string(info.param.origin) + "_" +
                                  std::to_string(static_cast<int>(info.param.amount * 100));
                         });

// A grid's child shown after the grid's Update (by an animation or a late callback) is drawn
// in its cell in that very frame, not where it was left before it was laid out.
TEST_F(RenderTest, AGridChildShownAfterTheGridsUpdateIsDrawnInItsCell) {
  engine::GameObject& content = Rect("Content", 0, 0, 40, 40);
  auto* grid = content.AddComponent<engine::GridLayoutGroup>();
  grid->cellSize = {20, 20};
  grid->spacing = {0, 0};
  grid->columns = 2;
  grid->paddingTop = 0;
  Box("First", 0, 0, 5, 5, {1, 0, 0, 1}, &content);
  Image& late = Box("Late", 30, 2, 5, 5, {0, 1, 0, 1}, &content);
  late.gameObject().SetActive(false);
  Frame();
  Draw();
  late.gameObject().SetActive(true);  // after this frame's Update
  const engine::Framebuffer& fb = Draw();
  EXPECT_EQ(fb.At(30, 30), (Color32{0, 255, 0, 255})) << "the second cell, top right";
  EXPECT_EQ(fb.At(10, 30), (Color32{255, 0, 0, 255})) << "the first cell, top left";
  EXPECT_EQ(fb.At(32, 4), kBackground) << "nothing where it was before it was laid out";
}

TEST_F(RenderTest, SortOrderDecidesWhichOverlappingImageShows) {
  // Later siblings draw on top...
  Box("Red", 10, 10, 20, 20, kRed);
  Box("Green", 10, 10, 20, 20, {0, 1, 0, 1});
  EXPECT_EQ(Draw().At(20, 20), (Color32{0, 255, 0, 255}));

  // ...unless an earlier one sits in a nested canvas that sorts itself higher.
  engine::GameObject& layer = Rect("Layer", 0, 0, 40, 40);
  // As first sibling the layer would draw beneath Red and Green, so Blue can come out on top only
  // through the nested canvas's sorting order.
  layer.SetSiblingIndex(0);
  auto* nested = layer.AddComponent<engine::Canvas>();
  nested->overrideSorting = true;
  nested->sortingOrder = 1;
  Box("Blue", 10, 10, 20, 20, {0, 0, 1, 1}, &layer);
  EXPECT_EQ(Draw().At(20, 20), (Color32{0, 0, 255, 255}));

  // A nested canvas that does not override sorting draws with its parent's order.
  nested->overrideSorting = false;
  EXPECT_EQ(Draw().At(20, 20), (Color32{0, 255, 0, 255}));
}

TEST_F(RenderTest, WorldItemsDrawBelowScreenCanvases) {
  WorldSprite("Behind", {0, 0, 0}, Solid(400, 400, {0, 1, 0, 1}));  // 4 units: covers the screen
  Box("Front", 10, 10, 20, 20, kRed);
  const auto& fb = Draw();
  EXPECT_EQ(fb.At(20, 20), kRed32);
  // Outside the red box the sprite must show; otherwise the test would also pass if the world item
  // had not been drawn at all.
  EXPECT_EQ(fb.At(2, 2), (Color32{0, 255, 0, 255}));
}

struct HiddenCase {
  const char* name;
  // Receives the live objects of a scene that has already been drawn once, and makes one change
  // that should hide the child.
  std::function<void(engine::GameObject& parent, engine::GameObject& self, Image& image)> hide;
};
void PrintTo(const HiddenCase& c, std::ostream* os) { *os << c.name; }

class HiddenTest : public RenderTest, public ::testing::WithParamInterface<HiddenCase> {};

TEST_P(HiddenTest, DrawsNothing) {
  engine::GameObject& parent = Rect("Parent", 0, 0, 40, 40);
  Image& image = Box("Child", 10, 10, 20, 20, kRed, &parent);
  // Shows that the child is visible to begin with, so the empty result below is due to the hiding
  // step.
  ASSERT_FALSE(Painted(Draw()).empty());
  GetParam().hide(parent, image.gameObject(), image);
  EXPECT_TRUE(Painted(Draw()).empty()) << GetParam().name;
}

INSTANTIATE_TEST_SUITE_P(
    Ways, HiddenTest,
    ::testing::Values(HiddenCase{"inactive", [](auto&, auto& self, auto&) { self.SetActive(false); }},
                      HiddenCase{"inactive parent", [](auto& parent, auto&, auto&) { parent.SetActive(false); }},
                      HiddenCase{"disabled image", [](auto&, auto&, auto& image) { image.SetEnabled(false); }},
                      HiddenCase{"transparent", [](auto&, auto&, auto& image) { image.color.a = 0; }}),
    [](const auto& info) {
      std::string n = info.param.name;
      for (char& ch : n) if (ch == ' ') ch = '_';
      return n;
    });

struct AspectCase {
  int spriteW, spriteH;
  bool preserve;
  // Upper edges are excluded, as in the other tables.
  PixelRect expected;  // the rect is [10, 10] - [30, 30)
};
void PrintTo(const AspectCase& c, std::ostream* os) {
  *os << c.spriteW << "x" << c.spriteH << (c.preserve ? " preserved" : " stretched");
}

class AspectTest : public RenderTest, public ::testing::WithParamInterface<AspectCase> {};

TEST_P(AspectTest, FitsTheSpriteInsideTheRectCentred) {
  const AspectCase& c = GetParam();
  Image& image = Box("Icon", 10, 10, 20, 20, {1, 1, 1, 1});
  image.sprite = Solid(c.spriteW, c.spriteH, kRed);
  image.preserveAspect = c.preserve;
  EXPECT_EQ(Painted(Draw()), c.expected);
}

// A 20x10 sprite fits the 20x20 box at scale 1 and leaves 10 rows spare, 5 below and 5 above,
// hence y from 15 to 25. The 10x20 one leaves the same margins left and right. Without
// preserveAspect the sprite fills the box.
INSTANTIATE_TEST_SUITE_P(Shapes, AspectTest,
                         ::testing::Values(AspectCase{20, 10, true, {10, 15, 30, 25}},
                                           AspectCase{10, 20, true, {15, 10, 25, 30}},
                                           AspectCase{20, 10, false, {10, 10, 30, 30}}),
                         [](const auto& info) {
                           return std::to_string(info.param.spriteW) + "x" + std::to_string(info.param.spriteH) +
                                  (info.param.preserve ? "_preserved" : "_stretched");
                         });

TEST_F(RenderTest, ColourTintMultipliesAndAlphaBlends) {
  Image& tinted = Box("Tinted", 0, 0, 10, 10, {0.5f, 1, 0.5f, 1});
  // Multiplied channel by channel with the tint: 200 * 0.5 = 100, 100 * 1 = 100 and 50 * 0.5 = 25.
  tinted.sprite = Solid(4, 4, {200 / 255.0f, 100 / 255.0f, 50 / 255.0f, 1});
  Box("Glass", 20, 0, 10, 10, {1, 0, 0, 0.5f});
  Image& halfSprite = Box("HalfSprite", 0, 20, 10, 10, {1, 1, 1, 0.5f});
  // Sprite alpha and tint alpha multiply, 0.5 * 0.5 = 0.25, so green is 255 * 0.25, about 64, and
  // three quarters of the background remains.
  halfSprite.sprite = Solid(4, 4, {0, 1, 0, 0.5f});  // a quarter of green over the background
  const auto& fb = Draw();
  EXPECT_TRUE(Near(fb.At(5, 5), {100, 100, 25, 255})) << fb.At(5, 5);
  EXPECT_TRUE(Near(fb.At(25, 5), {128, 0, 26, 255})) << fb.At(25, 5);
  EXPECT_TRUE(Near(fb.At(5, 25), {0, 64, 38, 255})) << fb.At(5, 25);
}

TEST_F(RenderTest, StretchedSpritesAreSampledBilinearlyOrNearestWhenAsked) {
  // Each texel covers 20 pixels, with centres at x = 10 and x = 30. Smooth sampling rises between
  // the two centres and stays flat outside them, which is why the ends are exactly 0 and 255.
  auto sprite = MakeSprite(2, 1, [](int x, int) { return x == 0 ? Color{0, 0, 0, 1} : Color{1, 1, 1, 1}; });
  Image& image = Box("Ramp", 0, 0, 40, 4, {1, 1, 1, 1});
  image.sprite = sprite;

  const auto& smooth = Draw();
  int previous = -1, middle = smooth.At(20, 2).r;
  for (int x = 0; x < 40; ++x) {
    EXPECT_GE(smooth.At(x, 2).r, previous) << "a ramp only rises, at " << x;
    previous = smooth.At(x, 2).r;
  }
  EXPECT_EQ(smooth.At(0, 2).r, 0);
  EXPECT_EQ(smooth.At(39, 2).r, 255);
  // The centre of pixel 20 is at 20.5, giving (20.5 - 10) / 20 = 0.525 of white, about 134; the
  // tolerance allows for that half-pixel offset.
  EXPECT_NEAR(middle, 128, 16);

  // The filter is a setting, not pixel data, so it works on the next draw without Apply.
  sprite->texture()->filterPoint = true;
  const auto& sharp = Draw();
  for (int x = 0; x < 40; ++x) EXPECT_EQ(sharp.At(x, 2).r, x < 20 ? 0 : 255) << x;
}

TEST_F(RenderTest, ShrunkenSpritesAverageInsteadOfAliasing) {
  // Single-texel black and white checks, eight times smaller: every pixel is a mid grey.
  Image& image = Box("Checks", 0, 0, 8, 8, {1, 1, 1, 1});
  // Each pixel covers 8 x 8 texels, 32 of them white, which averages to about 128. Picking a
  // single texel, or blending along just one of them, would give values near 0 or 255.
  image.sprite = MakeSprite(64, 64, [](int x, int y) { return (x + y) % 2 ? Color{1, 1, 1, 1} : Color{0, 0, 0, 1}; });
  const auto& fb = Draw();
  for (int y = 0; y < 8; ++y) {
    for (int x = 0; x < 8; ++x) EXPECT_NEAR(fb.At(x, y).r, 128, 12) << x << "," << y;
  }
}

TEST_F(RenderTest, ChangedTextureShowsAfterApplyOnly) {
  auto texture = MakeTexture(2, 2, [](int, int) { return kRed; });
  // RawImage takes a texture directly, with no sprite in between.
  auto* raw = Rect("Raw", 0, 0, 10, 10).AddComponent<engine::RawImage>();
  raw->texture = texture;
  EXPECT_EQ(Draw().At(5, 5), kRed32);
  for (int y = 0; y < 2; ++y) {
    for (int x = 0; x < 2; ++x) texture->SetPixel(x, y, {0, 0, 1, 1});
  }
  // The edits are pending until Apply, so a draw in between must keep showing the old red.
  EXPECT_EQ(Draw().At(5, 5), kRed32);
  texture->Apply();
  EXPECT_EQ(Draw().At(5, 5), (Color32{0, 0, 255, 255}));
}

// Pictures read ahead (while a window opens) are read once, on another thread, and the frame
// drawn after them is the frame drawn without reading ahead; the texts are laid out by then.
TEST_F(RenderTest, PicturesReadAheadAreReadOnceAndDrawnAsWithout) {
  std::atomic<int> decodes{0};
  auto decoded = std::make_shared<engine::Texture2D>("read", 4, 4, [&decodes] {
    ++decodes;
    return std::vector<Color32>(16, Color32{0, 200, 0, 255});
  });
  auto* raw = Rect("Raw", 0, 0, 20, 20).AddComponent<engine::RawImage>();
  raw->texture = decoded;
  auto* label = Rect("Label", 0, 20, 40, 20).AddComponent<engine::Text>();
  label->text = "Hi";
  label->fontSize = 14;
  renderer_->PrepareAhead();
  renderer_->FinishPreparing();
  EXPECT_EQ(decodes.load(), 1);
  EXPECT_GE(renderer_->text().cachedRuns(), 1u) << "the label laid out ahead";
  const std::vector<Color32> ahead = Draw().pixels();
  EXPECT_EQ(decodes.load(), 1) << "the frame uses what was read ahead";
  EXPECT_EQ(Draw().At(5, 5), (Color32{0, 200, 0, 255}));
  engine::SoftwareRenderer fresh(*engine_);  // reads the picture again for itself
  EXPECT_TRUE(fresh.Render().pixels() == ahead);
  // A picture already prepared is not read ahead again; Render waits for reading ahead.
  const int before = decodes.load();
  renderer_->PrepareAhead();
  Draw();
  EXPECT_EQ(decodes.load(), before);
}

}  // namespace
