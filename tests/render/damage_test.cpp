// Drawing only what changed: long random runs of scene changes drawn frame by frame into the
// same framebuffer must give, every frame, the bytes of a full redraw; a frame without changes
// draws nothing; a small change draws only around what changed.

#include <algorithm>
#include <cmath>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "render_fixture.h"

namespace {

using engine::Color;
using engine::Framebuffer;
using engine::GameObject;
using engine::Image;
using engine::PixelRect;
using engine::SoftwareRenderer;

std::string FirstDifference(const Framebuffer& a, const Framebuffer& b) {
  if (a.width() != b.width() || a.height() != b.height()) return "sizes differ";
  for (int y = 0; y < a.height(); ++y) {
    for (int x = 0; x < a.width(); ++x) {
      if (!(a.At(x, y) == b.At(x, y))) {
        std::ostringstream os;
        os << "pixel " << x << "," << y << ": " << a.At(x, y) << " instead of " << b.At(x, y);
        return os.str();
      }
    }
  }
  return {};
}

class DamageTest : public RenderTest {
 protected:
  explicit DamageTest(int width = 96, int height = 72) : RenderTest(width, height), full_(*engine_) {
    full_.SetIncremental(false);
  }

  // Draws the frame both ways and says where they differ (empty when they do not).
  std::string DrawBoth() {
    const Framebuffer& incremental = renderer_->Render();
    full_.Render(reference_);
    return FirstDifference(incremental, reference_);
  }

  // Whether the last Render drew pixel (x, y) again.
  bool Damaged(int x, int y) const {
    for (const PixelRect& r : renderer_->damage()) {
      if (x >= r.x0 && x < r.x1 && y >= r.y0 && y < r.y1) return true;
    }
    return false;
  }

  PixelRect DamageBox() const {
    PixelRect box{};
    for (const PixelRect& r : renderer_->damage()) box = box.Union(r);
    return box;
  }

  SoftwareRenderer full_;
  Framebuffer reference_;
  friend class RandomScene;
};

// Everything the renderer draws, changed at random: positions, visibility, colours and
// transparency, sprites, fills, texts, texture edits, drawing order, the camera and its
// background. Opaque and see-through things overlap, so hidden parts come and go.
class RandomScene {
 public:
  RandomScene(DamageTest& test, engine::Engine& engine, uint32_t seed) : test_(test), engine_(engine), random_(seed) {
    sprites_ = {DamageTest::Solid(8, 8, {0.9f, 0.2f, 0.1f, 1}),  // opaque
                DamageTest::MakeSprite(12, 6, [](int x, int y) { return Color{x / 12.0f, y / 6.0f, 0.5f, (x + y) % 3 / 2.0f}; }),
                DamageTest::MakeSprite(5, 9, [](int x, int) { return Color{0.2f, 0.8f, 0.3f, x == 0 ? 0.0f : 1.0f}; }),
                // opaque inside a see-through frame: it covers only part of where it draws
                DamageTest::MakeSprite(10, 10, [](int x, int y) {
                  const bool edge = x < 2 || y < 2 || x > 7 || y > 7;
                  return Color{0.1f * x, 0.5f, 0.1f * y, edge ? 0.4f : 1.0f};
                })};
    edited_ = DamageTest::MakeTexture(6, 6, [](int x, int y) { return Color{0.1f * x, 0.1f * y, 0.7f, 1}; });
    sprites_.push_back(std::make_shared<engine::Sprite>("edited.png", edited_, 100.0f));

    for (int i = 0; i < 7; ++i) {
      Image& image = test_.Box("Image" + std::to_string(i), Uniform(-10, 90), Uniform(-10, 70), Uniform(4, 60),
                               Uniform(4, 50), RandomColour());
      if (i % 3 != 2) image.sprite = sprites_[static_cast<size_t>(i) % sprites_.size()];
      if (i == 4) {
        image.type = Image::kFilled;
        image.fillMethod = Image::kRadial360;
      }
      images_.push_back(&image);
      objects_.push_back(&image.gameObject());
    }
    // Large see-through ones that often come back in the same place with another tint, so
    // that what they sampled is kept and used again.
    for (int i = 0; i < 2; ++i) {
      Image& wide = test_.Box("Wide" + std::to_string(i), Uniform(-8, 8), Uniform(-8, 8), 90, 70, RandomColour());
      wide.sprite = sprites_[static_cast<size_t>(1 + i)];
      images_.push_back(&wide);
      images_.push_back(&wide);  // chosen twice as often
      objects_.push_back(&wide.gameObject());
    }
    // One that covers the whole screen, opaque: everything before it is hidden while it shows.
    Image& cover = test_.Box("Cover", 0, 0, 96, 72, {0.3f, 0.3f, 0.3f, 1});
    cover.gameObject().SetAsFirstSibling();
    images_.push_back(&cover);
    objects_.push_back(&cover.gameObject());

    text_ = test_.Rect("Label", 10, 20, 70, 30).AddComponent<engine::Text>();
    text_->text = "Zap";
    text_->fontSize = 14;
    text_->color = {1, 1, 0.6f, 1};
    objects_.push_back(&text_->gameObject());

    for (int i = 0; i < 2; ++i) {
      auto& s = test_.WorldSprite("World" + std::to_string(i), {Uniform(-4, 4), Uniform(-3, 3), 0},
                                  sprites_[static_cast<size_t>(i + 1)]);
      worldSprites_.push_back(&s);
      objects_.push_back(&s.gameObject());
    }
    GameObject& lineObject = engine_.CreateObject("Line");
    line_ = lineObject.AddComponent<engine::LineRenderer>();
    line_->positions = {{-3, -2, 0}, {0, 1, 0}, {3, -1, 0}};
    line_->startWidth = 0.3f;
    line_->endWidth = 0.1f;
    objects_.push_back(&lineObject);
    GameObject& sparks = engine_.CreateObject("Sparks");
    sparks.transform().SetLocalPosition({1, 1, 0});
    sparks.AddComponent<engine::ParticleSystem>();
    objects_.push_back(&sparks);
  }

  // One to three changes, or (now and then) none.
  void Change() {
    if (Between(0, 5) == 0) return;
    for (int n = Between(1, 3); n > 0; --n) ChangeOne();
  }

 private:
  void ChangeOne() {
    Image& image = *images_[static_cast<size_t>(Between(0, static_cast<int>(images_.size()) - 1))];
    GameObject& object = *objects_[static_cast<size_t>(Between(0, static_cast<int>(objects_.size()) - 1))];
    switch (Between(0, 11)) {
      case 0: {
        engine::RectLayout& r = image.transform().rect();
        r.anchoredPosition = r.anchoredPosition + engine::Vec2{Uniform(-6, 6), Uniform(-6, 6)};
        break;
      }
      case 1: object.SetActive(!object.activeSelf()); break;
      case 2: image.color = RandomColour(); break;
      case 3: image.sprite = Between(0, 4) == 0 ? nullptr : sprites_[static_cast<size_t>(Between(0, 4))]; break;
      case 4: image.SetFillAmount(Uniform(0, 1)); break;
      case 5: text_->text = std::string(static_cast<size_t>(Between(1, 6)), static_cast<char>('A' + Between(0, 25))); break;
      case 6:
        edited_->SetPixel(Between(0, 5), Between(0, 5), RandomColour());
        edited_->Apply();
        break;
      case 7: object.SetSiblingIndex(Between(0, 12)); break;
      case 8: {
        auto& s = *worldSprites_[static_cast<size_t>(Between(0, 1))];
        s.transform().SetLocalPosition(s.transform().localPosition() + engine::Vec3{Uniform(-1, 1), Uniform(-1, 1), 0});
        s.flipX = !s.flipX;
        break;
      }
      case 9: test_.camera_->backgroundColor = RandomColour(); break;
      case 10:
        test_.cameraObject_->transform().SetLocalPosition({Uniform(-1, 1), Uniform(-1, 1), 0});
        break;
      case 11: line_->positions[static_cast<size_t>(Between(0, 2))] = {Uniform(-4, 4), Uniform(-3, 3), 0}; break;
    }
  }

  Color RandomColour() {
    const float a = Between(0, 2) == 0 ? 1.0f : Uniform(0, 1);
    return {Uniform(0, 1), Uniform(0, 1), Uniform(0, 1), a};
  }
  float Uniform(float lo, float hi) { return std::uniform_real_distribution<float>(lo, hi)(random_); }
  int Between(int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(random_); }

  DamageTest& test_;
  engine::Engine& engine_;
  std::mt19937 random_;
  std::vector<engine::SpritePtr> sprites_;
  std::shared_ptr<engine::Texture2D> edited_;
  std::vector<Image*> images_;
  std::vector<GameObject*> objects_;
  std::vector<engine::SpriteRenderer*> worldSprites_;
  engine::Text* text_ = nullptr;
  engine::LineRenderer* line_ = nullptr;
};

class DamageRunTest : public DamageTest, public ::testing::WithParamInterface<uint32_t> {};

TEST_P(DamageRunTest, EveryFrameOfALongRandomRunMatchesAFullRedraw) {
  RandomScene scene(*this, *engine_, GetParam());
  for (int frame = 0; frame < 500; ++frame) {
    scene.Change();
    Frame();
    const std::string difference = DrawBoth();
    ASSERT_EQ(difference, "") << "frame " << frame;
  }
}
INSTANTIATE_TEST_SUITE_P(Seeds, DamageRunTest, ::testing::Values(1u, 2u, 3u, 4u, 5u, 6u));

// A large see-through image that comes and goes (a flash) changes the whole screen on every
// frame it toggles; the damage drawn for it must follow every change under it, over it, and of
// it, also after pauses.
struct FlashCase {
  const char* name;
  uint32_t seed;
  int period;        // shown on frames where frame % period == 0 (1: always, then changed)
  bool recolour;     // its tint changes now and then
  bool reorder;      // it moves among its siblings now and then
  bool light = false;  // an opaque plain image under it over the same area, coming and going with it
};

class FlashRunTest : public DamageTest, public ::testing::WithParamInterface<FlashCase> {};

TEST_P(FlashRunTest, EveryFrameMatchesAFullRedraw) {
  const FlashCase& c = GetParam();
  RandomScene scene(*this, *engine_, c.seed);
  Image* light = c.light ? &Box("Light", -4, -4, 104, 80, {0.94f, 0.97f, 1, 1}) : nullptr;
  Image& flash = Box("Flash", -4, -4, 104, 80, {0.78f, 0.92f, 1, 0.8f});
  flash.sprite = MakeSprite(16, 16, [](int x, int y) { return Color{1, 1, 1, (x * y) % 7 / 7.0f}; });
  std::mt19937 random(c.seed * 7919u);
  for (int frame = 0; frame < 400; ++frame) {
    scene.Change();
    // Long stretches of toggling, with pauses long enough for the kept composites to go.
    const bool toggling = (frame / 100) % 2 == 0 || frame % 100 > 80;
    if (toggling) flash.gameObject().SetActive(c.period == 1 ? frame % 3 != 0 : frame % c.period == 0);
    if (light) light->gameObject().SetActive(flash.gameObject().activeSelf());
    if (c.recolour && random() % 9 == 0) flash.color = {0.78f, 0.92f, 1, 0.3f + 0.1f * static_cast<float>(random() % 6)};
    if (c.reorder && random() % 13 == 0) flash.gameObject().SetSiblingIndex(static_cast<int>(random() % 14));
    Frame();
    const std::string difference = DrawBoth();
    ASSERT_EQ(difference, "") << "frame " << frame;
  }
}
INSTANTIATE_TEST_SUITE_P(Flashes, FlashRunTest,
                         ::testing::Values(FlashCase{"EveryOtherFrame", 11, 2, false, false},
                                           FlashCase{"EveryThirdFrame", 12, 3, false, false},
                                           FlashCase{"MostFrames", 13, 1, false, false},
                                           FlashCase{"Recoloured", 14, 2, true, false},
                                           FlashCase{"Reordered", 15, 2, false, true},
                                           FlashCase{"Everything", 16, 2, true, true},
                                           FlashCase{"OverItsLight", 17, 2, false, false, true},
                                           FlashCase{"OverItsLightRecoloured", 18, 2, true, false, true}),
                         [](const auto& info) { return std::string(info.param.name); });

// Hundreds of images, opaque ones overlapping and see-through ones, many changing in one
// frame (more changed rectangles than are merged pair by pair) or one changing among them:
// every frame is a full redraw's bytes, and the rectangles drawn do not overlap.
TEST_F(DamageTest, ManyImagesChangingAtOnceMatchAFullRedraw) {
  std::mt19937 random(21);
  auto uniform = [&](float lo, float hi) { return std::uniform_real_distribution<float>(lo, hi)(random); };
  std::vector<Image*> images;
  for (int i = 0; i < 700; ++i) {
    const bool big = i % 5 == 0;
    const float w = big ? uniform(20, 60) : uniform(1, 5), h = big ? uniform(15, 50) : uniform(1, 5);
    images.push_back(&Box("Image", uniform(-4, 96), uniform(-4, 72), w, h,
                          {uniform(0, 1), uniform(0, 1), uniform(0, 1), i % 3 == 0 ? 0.5f : 1.0f}));
  }
  ASSERT_EQ(DrawBoth(), "");
  for (int frame = 0; frame < 40; ++frame) {
    // Alternately most of them, a few of them, and one.
    const int every = frame % 3 == 0 ? 1 : frame % 3 == 1 ? 7 : 700;
    for (size_t i = static_cast<size_t>(frame) % static_cast<size_t>(every); i < images.size(); i += static_cast<size_t>(every)) {
      auto& at = images[i]->transform().rect().anchoredPosition;
      at = {at.x + uniform(-2, 2), at.y + uniform(-2, 2)};
    }
    Frame();
    ASSERT_EQ(DrawBoth(), "") << "frame " << frame;
    const std::vector<PixelRect>& drawn = renderer_->damage();
    for (size_t i = 0; i < drawn.size(); ++i) {
      for (size_t j = i + 1; j < drawn.size(); ++j) {
        ASSERT_TRUE(drawn[i].Intersect(drawn[j]).empty()) << "frame " << frame << ": " << drawn[i] << " and " << drawn[j];
      }
    }
  }
}

TEST_F(DamageTest, AFrameWithoutChangesDrawsNothingAndASmallChangeDrawsLittle) {
  Image& backdrop = Box("Backdrop", 0, 0, 96, 72, {0.2f, 0.4f, 0.6f, 1});
  Image& dot = Box("Dot", 10, 10, 6, 6, {1, 0, 0, 0.5f});
  Box("Far", 70, 50, 10, 10, {0, 1, 0, 1});
  (void)backdrop;
  Draw();
  ASSERT_EQ(renderer_->damage().size(), 1u);
  EXPECT_EQ(renderer_->damage()[0], (PixelRect{0, 0, 96, 72})) << "the first frame is drawn whole";

  Frame();
  Draw();
  EXPECT_TRUE(renderer_->damage().empty()) << "nothing changed";

  dot.transform().rect().anchoredPosition = {14, 12};
  Frame();
  const std::string difference = DrawBoth();
  EXPECT_EQ(difference, "");
  EXPECT_TRUE((PixelRect{10, 10, 20, 18}).Contains(DamageBox())) << DamageBox();
  EXPECT_FALSE(DamageBox().empty());

  renderer_->Invalidate();
  Draw();
  ASSERT_EQ(renderer_->damage().size(), 1u);
  EXPECT_EQ(renderer_->damage()[0], (PixelRect{0, 0, 96, 72})) << "after Invalidate";
}

// A pulsing see-through image under an opaque one (a halo behind the shocker): the pixels
// the opaque one covers stay as they are, unless something above it changes there too.
class CoverTest : public DamageTest {
 protected:
  CoverTest() : DamageTest(240, 200) {}  // room for covers larger than the merging slack
};

TEST_F(CoverTest, ChangesUnderAnOpaquePartAreNotDrawnThere) {
  Box("Backdrop", 0, 0, 240, 200, {0.2f, 0.4f, 0.6f, 1});
  Image& halo = Box("Halo", 8, 8, 220, 180, {1, 1, 1, 0.5f});
  halo.sprite = MakeSprite(8, 8, [](int x, int y) { return Color{1, 1, 1, (x + y) / 14.0f}; });
  Image& body = Box("Body", 30, 16, 150, 160, {1, 1, 1, 1});
  body.sprite = MakeSprite(12, 12, [](int x, int y) {
    const bool edge = x < 2 || y < 2 || x > 9 || y > 9;
    return Color{0.8f, 0.3f, 0.1f, edge ? 0.3f : 1.0f};
  });
  Image& spark = Box("Spark", 100, 90, 4, 4, {1, 1, 0, 0.5f});
  spark.gameObject().SetActive(false);
  Draw();
  for (int frame = 0; frame < 6; ++frame) {
    halo.color.a = 0.3f + 0.1f * static_cast<float>(frame);
    Frame();
    ASSERT_EQ(DrawBoth(), "") << "frame " << frame;
    EXPECT_TRUE(Damaged(12, 12)) << "the halo's own pixels";
    EXPECT_FALSE(Damaged(105, 96)) << "under the middle of the body";
    EXPECT_TRUE(Damaged(31, 17)) << "under the body's see-through edge";
  }
  // Something that changes above the body there: those pixels are drawn again.
  spark.gameObject().SetActive(true);
  halo.color.a = 0.9f;
  Frame();
  ASSERT_EQ(DrawBoth(), "");
  EXPECT_TRUE(Damaged(101, 91));
  halo.color.a = 0.2f;
  spark.color = {1, 0, 1, 0.5f};
  Frame();
  ASSERT_EQ(DrawBoth(), "");
  EXPECT_TRUE(Damaged(101, 91));
}

// A round opaque shape over a pulsing glow hides it well beyond the largest rectangle of its
// opaque texels: where its kept samples are opaque in every row of a band, the glow's change
// is not drawn again; see-through in its tint or changed above, it is.
TEST_F(CoverTest, ARoundOpaqueShapeHidesAGlowWhereItsSamplesAreOpaque) {
  Box("Backdrop", 0, 0, 240, 200, {0.2f, 0.4f, 0.6f, 1});
  Image& glow = Box("Glow", 10, 10, 220, 180, {1, 1, 1, 0.5f});
  glow.sprite = MakeSprite(8, 8, [](int x, int y) { return Color{1, 0.9f, 0.6f, (x + y) / 14.0f}; });
  Image& body = Box("Body", 40, 20, 160, 160, {1, 1, 1, 1});
  body.sprite = MakeSprite(32, 32, [](int x, int y) {
    const float dx = (x - 15.5f) / 16, dy = (y - 15.5f) / 16;
    const float d = std::sqrt(dx * dx + dy * dy);
    return Color{0.3f, 0.8f, 0.2f, std::clamp((1 - d) * 16, 0.0f, 1.0f)};
  });
  Image& spark = Box("Spark", 52, 96, 6, 6, {1, 1, 0, 0.5f});
  spark.gameObject().SetActive(false);
  Draw();
  // Inside the circle on its middle row, near its edge: outside any rectangle inside it
  // that reaches its middle from top to bottom.
  const int insideX = 54, insideY = 100;
  for (int frame = 0; frame < 8; ++frame) {
    glow.color.a = 0.3f + 0.07f * static_cast<float>(frame);
    Frame();
    ASSERT_EQ(DrawBoth(), "") << "frame " << frame;
    EXPECT_TRUE(Damaged(14, 14)) << "the glow's own pixels, frame " << frame;
    EXPECT_TRUE(Damaged(42, 24)) << "beside the circle, inside its box, frame " << frame;
    if (frame >= 2) {
      EXPECT_FALSE(Damaged(insideX, insideY)) << "inside the circle's edge, frame " << frame;
    }
  }
  // Something changing above it: drawn again there, and the bytes are those of a full redraw.
  spark.gameObject().SetActive(true);
  for (int frame = 0; frame < 3; ++frame) {
    glow.color.a = 0.8f - 0.1f * static_cast<float>(frame);
    spark.color.g = 0.2f * static_cast<float>(frame);
    Frame();
    ASSERT_EQ(DrawBoth(), "") << "with the spark, frame " << frame;
    EXPECT_TRUE(Damaged(54, 98));
  }
  spark.gameObject().SetActive(false);
  // The circle itself see-through: what is under it shows, so it is drawn again.
  body.color.a = 0.95f;
  for (int frame = 0; frame < 3; ++frame) {
    glow.color.a = 0.4f + 0.1f * static_cast<float>(frame);
    Frame();
    ASSERT_EQ(DrawBoth(), "") << "see-through, frame " << frame;
    EXPECT_TRUE(Damaged(insideX, insideY)) << "see-through, frame " << frame;
  }
}

// Light that pulses in place (a glow added over what is under it) keeps its samples too, and
// adds them as a fresh draw does, over the kept backdrop and over changes under it alike.
TEST_F(CoverTest, PulsingLightKeepsItsSamplesAndAddsAsDrawnFresh) {
  // In the world, under the screen's canvas: a backdrop, a stripe across it, the light.
  engine::SpriteRenderer& backdrop = WorldSprite("Backdrop", {0, 0, 0}, Solid(24, 20, {0.2f, 0.4f, 0.6f, 1}));
  backdrop.sortingOrder = -2;
  backdrop.transform().SetLocalScale({100, 100, 1});  // the whole screen
  engine::SpriteRenderer& stripe = WorldSprite("Stripe", {0, 0, 0}, Solid(24, 3, {0.9f, 0.8f, 0.1f, 1}));
  stripe.sortingOrder = -1;
  stripe.transform().SetLocalScale({100, 100, 1});
  engine::SpriteRenderer& light = WorldSprite("Light", {0, 0, 0}, MakeSprite(16, 12, [](int x, int y) {
    const float dx = (x - 7.5f) / 8, dy = (y - 5.5f) / 6;
    const float d = dx * dx + dy * dy;
    return Color{0.7f, 0.9f, 1, d < 1 ? 1 - d : 0.0f};
  }));
  light.sortingOrder = 5;
  light.additive = true;
  light.transform().SetLocalScale({100, 100, 1});  // 160 x 120 pixels
  Draw();
  bool kept = false;
  for (int frame = 0; frame < 10; ++frame) {
    light.color = {1, 0.5f + 0.05f * static_cast<float>(frame), 1, 0.3f + 0.07f * static_cast<float>(frame)};
    if (frame % 3 == 2) stripe.color.r = 0.1f * static_cast<float>(frame);  // a change under it
    Frame();
    ASSERT_EQ(DrawBoth(), "") << "frame " << frame;
    for (const SoftwareRenderer::Op& op : renderer_->operations()) kept |= op.quad.additive && op.samples != nullptr;
  }
  EXPECT_TRUE(kept) << "the light's samples were kept";
}

// A pulsing round glow changes nothing where it is clear: its clear corners stay as they were.
TEST_F(CoverTest, APulsingGlowIsDrawnAgainOnlyWhereItShows) {
  Box("Backdrop", 0, 0, 240, 200, {0.2f, 0.4f, 0.6f, 1});
  Image& glow = Box("Glow", 20, 10, 200, 180, {1, 1, 1, 0.5f});
  glow.sprite = MakeSprite(20, 18, [](int x, int y) {
    const float dx = (x - 9.5f) / 10, dy = (y - 8.5f) / 9;
    const float d = dx * dx + dy * dy;
    return Color{1, 0.9f, 0.6f, d < 1 ? 1 - d : 0.0f};
  });
  Draw();
  for (int frame = 0; frame < 8; ++frame) {
    glow.color.a = 0.3f + 0.08f * static_cast<float>(frame);
    Frame();
    ASSERT_EQ(DrawBoth(), "") << "frame " << frame;
    EXPECT_TRUE(Damaged(120, 100)) << "its middle, frame " << frame;
    if (frame >= 2) {  // once its samples are kept
      EXPECT_FALSE(Damaged(22, 12)) << "a clear corner, frame " << frame;
      EXPECT_FALSE(Damaged(217, 187)) << "a clear corner, frame " << frame;
    }
  }
}

// A glow that rests for many frames (a screen at rest draws nothing) and then pulses again
// still has its samples: the first pulse after the rest leaves its clear corners alone.
TEST_F(CoverTest, AGlowPulsingAgainAfterARestKeepsItsSamples) {
  Box("Backdrop", 0, 0, 240, 200, {0.2f, 0.4f, 0.6f, 1});
  Image& glow = Box("Glow", 20, 10, 200, 180, {1, 1, 1, 0.5f});
  glow.sprite = MakeSprite(20, 18, [](int x, int y) {
    const float dx = (x - 9.5f) / 10, dy = (y - 8.5f) / 9;
    const float d = dx * dx + dy * dy;
    return Color{1, 0.9f, 0.6f, d < 1 ? 1 - d : 0.0f};
  });
  Draw();
  for (int frame = 0; frame < 3; ++frame) {
    glow.color.a = 0.3f + 0.1f * static_cast<float>(frame);
    Frame();
    ASSERT_EQ(DrawBoth(), "") << "frame " << frame;
  }
  for (int frame = 0; frame < 30; ++frame) {
    Frame();
    ASSERT_EQ(DrawBoth(), "") << "resting frame " << frame;
    ASSERT_TRUE(renderer_->damage().empty()) << "resting frame " << frame;
  }
  glow.color.a = 0.8f;
  Frame();
  ASSERT_EQ(DrawBoth(), "");
  EXPECT_TRUE(Damaged(120, 100)) << "its middle";
  EXPECT_FALSE(Damaged(22, 12)) << "a clear corner";
  EXPECT_FALSE(Damaged(217, 187)) << "a clear corner";
}

// A pulsing glow on the kept backdrop and something changing across its edge in the same
// frames: the rectangles drawn reach past the glow, and are its bytes still.
TEST_F(CoverTest, AGlowAndAChangeAcrossItsEdgeMatchAFullRedraw) {
  Box("Backdrop", 0, 0, 240, 200, {0.2f, 0.4f, 0.6f, 1});
  Box("Stripe", 0, 90, 240, 20, {0.7f, 0.1f, 0.3f, 1});
  Image& glow = Box("Glow", 40, 30, 140, 120, {1, 1, 1, 0.5f});
  glow.sprite = MakeSprite(14, 12, [](int x, int y) {
    const float dx = (x - 6.5f) / 7, dy = (y - 5.5f) / 6;
    const float d = dx * dx + dy * dy;
    return Color{1, 0.9f, 0.6f, d < 1 ? 1 - d : 0.0f};
  });
  Image& mover = Box("Mover", 160, 60, 50, 40, {0.1f, 1, 0.2f, 0.6f});
  Draw();
  for (int frame = 0; frame < 12; ++frame) {
    glow.color.a = 0.3f + 0.05f * static_cast<float>(frame);
    mover.transform().rect().anchoredPosition = {150 + 2.0f * static_cast<float>(frame), 50 + 3.0f * static_cast<float>(frame)};
    Frame();
    ASSERT_EQ(DrawBoth(), "") << "frame " << frame;
  }
}

TEST_F(DamageTest, ATargetThatWasNotDrawnLastIsDrawnWhole) {
  Box("Box", 5, 5, 20, 20, {1, 0, 0, 1});
  Draw();
  Framebuffer other(96, 72);
  other.Fill(other.bounds(), {9, 9, 9, 255});
  renderer_->Render(other);
  EXPECT_EQ(FirstDifference(other, renderer_->framebuffer()), "");
  // Back to its own framebuffer, which holds an older frame than the last one drawn.
  Draw();
  ASSERT_EQ(renderer_->damage().size(), 1u);
  EXPECT_EQ(renderer_->damage()[0], (PixelRect{0, 0, 96, 72}));
}

}  // namespace
