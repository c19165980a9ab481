// World objects through the camera: viewports, sprites, lines, particles and world canvases.

#include "render_fixture.h"

namespace {

using engine::Color;
using engine::Color32;
using engine::PixelRect;

constexpr Color32 kBlack{0, 0, 0, 255};
constexpr Color32 kRed32{255, 0, 0, 255};

struct ViewportCase {
  const char* name;
  engine::Rect viewport;
  engine::Vec3 spriteAt;
  PixelRect sprite;        // where the 4 x 4 pixel sprite lands
  PixelRect background;    // what the camera's background covers; black elsewhere
};
void PrintTo(const ViewportCase& c, std::ostream* os) { *os << c.name; }

class ViewportTest : public RenderTest, public ::testing::WithParamInterface<ViewportCase> {};

TEST_P(ViewportTest, PlacesAndCutsThePicture) {
  const ViewportCase& c = GetParam();
  camera_->rect = c.viewport;
  WorldSprite("Dot", c.spriteAt, Solid(40, 40, {1, 0, 0, 1}));  // 0.4 units: 4 pixels
  const auto& fb = Draw();
  for (int y = 0; y < fb.height(); ++y) {
    for (int x = 0; x < fb.width(); ++x) {
      const bool inSprite = x >= c.sprite.x0 && x < c.sprite.x1 && y >= c.sprite.y0 && y < c.sprite.y1;
      const bool inView = x >= c.background.x0 && x < c.background.x1 && y >= c.background.y0 && y < c.background.y1;
      const Color32 want = inSprite ? kRed32 : inView ? kBackground : kBlack;
      ASSERT_EQ(fb.At(x, y), want) << c.name << " at " << x << "," << y;
    }
  }
}

INSTANTIATE_TEST_SUITE_P(
    Viewports, ViewportTest,
    ::testing::Values(
        ViewportCase{"whole_screen", {0, 0, 1, 1}, {0, 0, 0}, {18, 18, 22, 22}, {0, 0, 40, 40}},
        // Shifted up by a tenth of the screen: the picture moves up 4 pixels, the top is cut off.
        ViewportCase{"shifted_up", {0, 0.1f, 1, 1}, {0, 0, 0}, {18, 22, 22, 26}, {0, 4, 40, 40}},
        ViewportCase{"cut_at_the_top", {0, 0.1f, 1, 1}, {0, 1.7f, 0}, {18, 39, 22, 40}, {0, 4, 40, 40}},
        // The left half of the screen: a sprite across its right edge is cut there.
        ViewportCase{"left_half", {0, 0, 0.5f, 1}, {0.9f, 0, 0}, {17, 18, 20, 22}, {0, 0, 20, 40}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(RenderTest, SpritesFlipAndFollowTheirScale) {
  auto halves = MakeSprite(20, 10, [](int x, int) { return x < 10 ? Color{1, 0, 0, 1} : Color{0, 1, 0, 1}; });
  engine::SpriteRenderer& s = WorldSprite("Flag", {0, 0, 0}, halves);
  s.gameObject().transform().SetLocalScale({4, 4, 1});  // 0.8 x 0.4 units: 8 x 4 pixels
  auto left = [&] { return Draw().At(17, 20); };
  auto right = [&] { return Draw().At(22, 20); };
  EXPECT_EQ(Painted(Draw()), (PixelRect{16, 18, 24, 22}));
  EXPECT_EQ(left(), kRed32);
  EXPECT_EQ(right(), (Color32{0, 255, 0, 255}));
  s.flipX = true;
  EXPECT_EQ(left(), (Color32{0, 255, 0, 255}));
  EXPECT_EQ(right(), kRed32);
  s.flipX = false;
  s.gameObject().transform().SetLocalScale({-4, 4, 1});  // a negative scale mirrors too
  EXPECT_EQ(left(), (Color32{0, 255, 0, 255}));
  EXPECT_EQ(Painted(Draw()), (PixelRect{16, 18, 24, 22}));
}

class LineTest : public RenderTest {
 protected:
  LineTest() : RenderTest(100, 40) {}

  engine::LineRenderer& Line(float startWidth, float endWidth) {
    engine::GameObject& o = engine_->CreateObject("Line");
    auto* line = o.AddComponent<engine::LineRenderer>();
    line->useWorldSpace = true;
    line->positions = {{-4, 0, 0}, {0, 0, 0}, {4, 0, 0}};
    line->startColor = {1, 0, 0, 1};
    line->endColor = {0, 0, 1, 1};
    line->startWidth = startWidth;
    line->endWidth = endWidth;
    return *line;
  }
  // How many pixels of column x differ from the background.
  static int Thickness(const engine::Framebuffer& fb, int x) {
    int n = 0;
    for (int y = 0; y < fb.height(); ++y) n += fb.At(x, y) == kBackground ? 0 : 1;
    return n;
  }
};

TEST_F(LineTest, ColourAndWidthChangeAlongTheLine) {
  Line(0.8f, 0.2f);  // 8 pixels wide at the start, 2 at the end
  const auto& fb = Draw();
  const int nearStart = 15, nearEnd = 85;  // world x -3.5 and 3.5
  EXPECT_GE(Thickness(fb, nearStart), 7);
  EXPECT_LE(Thickness(fb, nearEnd), 4);
  EXPECT_GE(Thickness(fb, nearEnd), 2);
  const Color32 start = fb.At(nearStart, 20), end = fb.At(nearEnd, 20);
  EXPECT_GT(start.r, 180);
  EXPECT_LT(start.b, 80);
  EXPECT_GT(end.b, 180);
  EXPECT_LT(end.r, 80);
  EXPECT_EQ(fb.At(50, 30), kBackground);  // plain lines have no halo
}

TEST_F(LineTest, JointsAreNotDrawnTwice) {
  engine::LineRenderer& line = Line(0.4f, 0.4f);
  line.startColor = line.endColor = {1, 1, 1, 0.5f};
  const auto& fb = Draw();
  // The middle point joins two segments; see-through paint laid twice there would show.
  EXPECT_TRUE(Near(fb.At(50, 20), fb.At(30, 20), 2)) << fb.At(50, 20) << fb.At(30, 20);
  EXPECT_TRUE(Near(fb.At(50, 21), fb.At(30, 21), 2)) << fb.At(50, 21) << fb.At(30, 21);
}

TEST_F(LineTest, AnElectricArcGlowsBeyondItsCore) {
  engine::LineRenderer& line = Line(0.6f, 0.6f);
  auto* bolt = line.gameObject().AddComponent<engine::LightningBolt>();
  bolt->from = {-4, 0, 0};
  bolt->to = {4, 0, 0};
  bolt->amplitude = 0;  // straight, so that pixels can be checked at known distances
  bolt->Regenerate();
  const auto& fb = Draw();
  const Color32 halo = fb.At(50, 26);  // 3 pixels off a line 6 pixels wide
  EXPECT_GT(halo.r, 0) << halo;
  EXPECT_GT(halo.b, kBackground.b) << halo;
  // The line's colour has no green anywhere; its middle is white-hot all the same.
  EXPECT_GT(fb.At(50, 20).g, 100) << fb.At(50, 20);
}

TEST_F(RenderTest, ParticlesAreSoftDotsThatFadeWithAge) {
  engine::GameObject& o = engine_->CreateObject("Sparks");
  auto* sparks = o.AddComponent<engine::ParticleSystem>();
  sparks->startSpeed = 0;
  sparks->radius = 0;
  sparks->startSize = 1;  // about 10 pixels across
  sparks->startLifetime = 2;
  sparks->maxParticles = 1;
  sparks->startColor = {1, 1, 1, 1};
  Frame();
  ASSERT_EQ(sparks->particleCount(), 1);
  const auto& young = Draw();
  const int centre = young.At(20, 20).r, edge = young.At(22, 20).r;
  EXPECT_GT(centre, edge) << "brightest in the middle";
  EXPECT_GT(edge, 0);
  EXPECT_EQ(young.At(27, 20), kBackground);
  for (int i = 0; i < 30; ++i) Frame();
  ASSERT_EQ(sparks->particleCount(), 1);
  EXPECT_LT(Draw().At(20, 20).r, centre - 20) << "half a second older, dimmer";
}

TEST_F(RenderTest, WorldCanvasesAreSeenThroughTheCamera) {
  // A 200 x 100 unit canvas scaled to 2 x 1 world units: 20 x 10 pixels around its position.
  engine::GameObject& o = engine_->CreateObject("Sign");
  o.transform().MakeRect();
  o.transform().rect().sizeDelta = {200, 100};
  o.transform().SetLocalPosition({0.5f, 0.5f, 0});
  o.transform().SetLocalScale({0.01f, 0.01f, 1});
  o.AddComponent<engine::Canvas>()->renderMode = engine::Canvas::kWorldSpace;
  engine::GameObject& plate = engine_->CreateObject("Plate", &o);
  plate.transform().MakeRect();
  plate.transform().rect().anchorMin = {0, 0};
  plate.transform().rect().anchorMax = {1, 1};
  plate.transform().rect().sizeDelta = {0, 0};
  plate.AddComponent<engine::Image>()->color = {1, 0, 0, 1};
  EXPECT_EQ(Painted(Draw()), (PixelRect{15, 20, 35, 30}));
  cameraObject_->transform().SetLocalPosition({0.5f, 0, -10});  // the camera moves right: the sign moves left
  EXPECT_EQ(Painted(Draw()), (PixelRect{10, 20, 30, 30}));
}

}  // namespace
