// The living arc between prongs: several strands and forks redrawn every frame between the
// shown prong tips, in the colours of its own line, a glow stretched over the gap, sparks off
// the tips; and light (additive lines and sprites) that brightens where it overlaps.

#include <cmath>

#include "render_fixture.h"

namespace {

using engine::Color;
using engine::Color32;
using engine::Vec3;

float Distance(Vec3 a, Vec3 b) { return std::hypot(a.x - b.x, a.y - b.y); }

// An arc object with two more strands, two forks, a glow and sparks, and two sets of prongs
// (as a model's own picture and its skin look carry them), each under a parent of its own.
class ArcTest : public RenderTest {
 protected:
  ArcTest() : RenderTest(100, 60) {
    engine::GameObject& arc = engine_->CreateObject("Arc");
    arc.SetActive(false);  // shown once it is put together, as a scene shows it
    arc.transform().SetLocalPosition({0, 1, 0});
    line_ = arc.AddComponent<engine::LineRenderer>();
    line_->startWidth = line_->endWidth = 0.2f;
    bolt_ = arc.AddComponent<engine::LightningBolt>();
    bolt_->from = {-1, 0, 0};
    bolt_->to = {1, 0, 0};
    bolt_->segments = 10;
    bolt_->jag = 0.1f;
    bolt_->bow = 0.3f;
    bolt_->interval = 0;
    sparks_ = arc.AddComponent<engine::ParticleSystem>();
    sparks_->emissionRate = 0;  // only what the arc throws
    sparks_->startSpeed = 3;
    sparks_->startLifetime = 1;
    sparks_->maxParticles = 1000;
    for (int k = 0; k < 2; ++k) bolt_->strands.emplace_back(Part(arc, "Strand"));
    for (int k = 0; k < 2; ++k) bolt_->branches.emplace_back(Part(arc, "Fork"));
    engine::GameObject& glow = engine_->CreateObject("Glow", &arc);
    auto* sprite = glow.AddComponent<engine::SpriteRenderer>();
    sprite->sprite = Solid(40, 20, {1, 1, 1, 1});
    bolt_->glow = engine::Ref<engine::SpriteRenderer>(sprite);
    bolt_->sparks = engine::Ref<engine::ParticleSystem>(sparks_);

    regular_ = &Look("Regular", {{-3, 0.5f, 0}, {3, 0.5f, 0}});
    skin_ = &Look("Skin", {{-1.5f, -0.5f, 0}, {0.5f, 0, 0}, {2, -0.5f, 0}});
    arc.SetActive(true);
  }

  engine::LineRenderer* Part(engine::GameObject& arc, const std::string& name) {
    return engine_->CreateObject(name, &arc).AddComponent<engine::LineRenderer>();
  }
  engine::GameObject& Look(const std::string& name, const std::vector<Vec3>& tips) {
    engine::GameObject& look = engine_->CreateObject(name);
    for (const Vec3& at : tips) {
      engine::GameObject& tip = engine_->CreateObject("Prong", &look);
      tip.transform().SetLocalPosition(at);
      bolt_->prongs.emplace_back(&tip);
    }
    return look;
  }
  // Every line the arc draws its strands with, its own first.
  std::vector<engine::LineRenderer*> Strands() {
    std::vector<engine::LineRenderer*> all{line_};
    for (auto& s : bolt_->strands) all.push_back(s.get());
    return all;
  }

  engine::LineRenderer* line_ = nullptr;
  engine::LightningBolt* bolt_ = nullptr;
  engine::ParticleSystem* sparks_ = nullptr;
  engine::GameObject* regular_ = nullptr;
  engine::GameObject* skin_ = nullptr;
};

struct EndsCase {
  const char* name;
  bool regular, skin, hideFirstRegularProng;
  Vec3 left, right;  // world
};
void PrintTo(const EndsCase& c, std::ostream* os) { *os << c.name; }

class ArcEndsTest : public ArcTest, public ::testing::WithParamInterface<EndsCase> {};

TEST_P(ArcEndsTest, EveryStrandRunsBetweenTheOuterShownProngs) {
  const EndsCase& c = GetParam();
  regular_->SetActive(c.regular);
  skin_->SetActive(c.skin);
  if (c.hideFirstRegularProng) bolt_->prongs[0]->SetActive(false);
  Frame();
  for (engine::LineRenderer* s : Strands()) {
    ASSERT_EQ(s->positions.size(), 11u) << s->gameObject().name();
    EXPECT_LT(Distance(s->WorldPoint(0), c.left), 1e-4f) << s->gameObject().name();
    EXPECT_LT(Distance(s->WorldPoint(10), c.right), 1e-4f) << s->gameObject().name();
  }
  // The forks start on a strand and stay short.
  for (auto& fork : bolt_->branches) {
    ASSERT_GE(fork->positions.size(), 2u);
    const Vec3 start = fork->WorldPoint(0);
    bool onStrand = false;
    for (engine::LineRenderer* s : Strands()) {
      for (size_t i = 0; i < s->positions.size(); ++i) onStrand |= Distance(s->WorldPoint(i), start) < 1e-4f;
    }
    EXPECT_TRUE(onStrand);
    EXPECT_LT(Distance(fork->WorldPoint(fork->positions.size() - 1), start),
              bolt_->branchLength * Distance(c.left, c.right) + 1e-3f);
  }
}

INSTANTIATE_TEST_SUITE_P(
    Looks, ArcEndsTest,
    ::testing::Values(EndsCase{"the regular look", true, false, false, {-3, 0.5f, 0}, {3, 0.5f, 0}},
                      EndsCase{"the skin look with three prongs", false, true, false, {-1.5f, -0.5f, 0}, {2, -0.5f, 0}},
                      EndsCase{"a single shown prong spans the line's own ends", true, false, true, {-1, 1, 0}, {1, 1, 0}},
                      EndsCase{"no prong shown", false, false, false, {-1, 1, 0}, {1, 1, 0}}),
    [](const auto& info) {
      std::string name = info.param.name;
      for (char& ch : name) ch = std::isalnum(static_cast<unsigned char>(ch)) ? ch : '_';
      return name;
    });

TEST_F(ArcTest, EachFrameANewShapeInTheColoursOfItsLine) {
  skin_->SetActive(false);
  bolt_->sparksPerSecond = 200;
  Frame();
  const std::vector<Vec3> before = line_->positions;
  Frame();
  int moved = 0;
  for (size_t i = 1; i + 1 < before.size(); ++i) moved += Distance(before[i], line_->positions[i]) > 1e-3f ? 1 : 0;
  EXPECT_GE(moved, 8) << "the middle points jump every frame";

  // As the colour picker sets them: the line's colours and the sparks' start colour.
  line_->startColor = line_->endColor = {0, 1, 1, 1};
  sparks_->startColor = {0, 1, 1, 1};
  sparks_->Clear();
  Frame();
  for (engine::LineRenderer* s : Strands()) EXPECT_EQ(s->startColor, (Color{0, 1, 1, 1})) << s->gameObject().name();
  for (auto& fork : bolt_->branches) EXPECT_EQ(fork->endColor, (Color{0, 1, 1, 1}));
  EXPECT_EQ(bolt_->glow->color, (Color{0, 1, 1, bolt_->glowAlpha}));
  ASSERT_GT(sparks_->particleCount(), 0);
  for (const auto& p : sparks_->particles()) EXPECT_EQ(p.color, (Color{0, 1, 1, 1}));
}

TEST_F(ArcTest, SparksFlyOffEveryShownProngAndNoHiddenOne) {
  regular_->SetActive(false);
  bolt_->sparksPerSecond = 120;
  const double dt = 1.0 / 60;
  std::vector<int> near(bolt_->prongs.size(), 0);
  for (int frame = 0; frame < 20; ++frame) {
    sparks_->Clear();
    Frame(dt);
    for (const auto& p : sparks_->particles()) {
      // Thrown this frame: at most one step of the fastest spark away from where it started.
      int from = -1;
      for (size_t k = 0; k < bolt_->prongs.size(); ++k) {
        if (Distance(p.position, bolt_->prongs[k]->transform().position()) <= sparks_->startSpeed * dt + 1e-4) {
          from = static_cast<int>(k);
        }
      }
      ASSERT_GE(from, 0) << "a spark away from every prong, at " << p.position.x << "," << p.position.y;
      ++near[static_cast<size_t>(from)];
    }
  }
  EXPECT_EQ(near[0] + near[1], 0) << "the hidden look's prongs throw nothing";
  for (size_t k = 2; k < near.size(); ++k) EXPECT_GT(near[k], 5) << "prong " << k;
  // 120 a second off each of three prongs for a third of a second.
  EXPECT_NEAR(near[2] + near[3] + near[4], 120, 3);
}

TEST_F(ArcTest, TheGlowCoversTheGapItSpans) {
  bolt_->glowSize = {1.5f, 0.5f};
  bolt_->bow = 0;
  for (const bool skin : {false, true}) {
    regular_->SetActive(!skin);
    skin_->SetActive(skin);
    Frame();
    const float gap = skin ? 3.5f : 6.0f;
    const engine::Vec2 size = bolt_->glow->worldSize();
    EXPECT_NEAR(size.x, 1.5f * gap, 1e-4f) << (skin ? "skin" : "regular");
    EXPECT_NEAR(size.y, 0.5f * gap, 1e-4f) << (skin ? "skin" : "regular");
    const Vec3 at = bolt_->glow->transform().position();
    EXPECT_NEAR(at.x, skin ? 0.25f : 0.0f, 1e-4f);
    EXPECT_NEAR(at.y, skin ? -0.5f : 0.5f, 1e-4f);
  }
}

// Two lines crossing at the middle of the screen, each of a dim colour.
struct LightCase {
  const char* name;
  bool additive;
  Color32 crossing;  // where they cross; elsewhere each shows as on its own
};
void PrintTo(const LightCase& c, std::ostream* os) { *os << c.name; }

class LightTest : public RenderTest, public ::testing::WithParamInterface<LightCase> {
 protected:
  LightTest() : RenderTest(100, 60) {}
  engine::LineRenderer& Line(const std::string& name, Vec3 a, Vec3 b, Color c) {
    auto* line = engine_->CreateObject(name).AddComponent<engine::LineRenderer>();
    line->useWorldSpace = true;
    line->positions = {a, b};
    line->startColor = line->endColor = c;
    line->startWidth = line->endWidth = 0.6f;
    line->additive = GetParam().additive;
    return *line;
  }
};

TEST_P(LightTest, OverlappingLinesAddUpOnlyAsLight) {
  Line("Across", {-4, 0, 0}, {4, 0, 0}, {0.4f, 0.2f, 0, 1});
  Line("Down", {0, -2.5f, 0}, {0, 2.5f, 0}, {0.4f, 0.2f, 0, 1});
  const auto& fb = Draw();
  const Color32 alone = fb.At(20, 30), crossing = fb.At(50, 30);
  // On its own a line shows its colour (added to the dark blue background when it is light).
  EXPECT_EQ(alone, (Color32{102, 51, static_cast<uint8_t>(GetParam().additive ? 51 : 0), 255})) << alone;
  EXPECT_EQ(crossing, GetParam().crossing) << crossing;
}

INSTANTIATE_TEST_SUITE_P(Blends, LightTest,
                         ::testing::Values(LightCase{"Opaque", false, {102, 51, 0, 255}},
                                           LightCase{"Additive", true, {204, 102, 51, 255}}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(RenderTest, AnAdditiveSpriteBrightensWhatIsUnderItAndSaturates) {
  WorldSprite("Grey", {-0.5f, 0, 0}, Solid(100, 400, {0.6f, 0.6f, 0.6f, 1})).sortingOrder = -1;
  engine::SpriteRenderer& light = WorldSprite("Light", {0, 0, 0}, Solid(200, 100, {0.6f, 0.2f, 0, 1}));
  light.additive = true;
  const auto& fb = Draw();
  EXPECT_EQ(fb.At(15, 20), (Color32{255, 204, 153, 255})) << fb.At(15, 20);  // over the grey: red saturates
  EXPECT_EQ(fb.At(25, 20), (Color32{153, 51, 51, 255})) << fb.At(25, 20);    // over the background
  EXPECT_EQ(fb.At(35, 20), kBackground);
}

}  // namespace
