// The shocker scene's electricity as shipped: on every model, in its regular and its skin
// look, the arc spans the prongs of the picture that is shown, and the colour picker's hue
// colours all of it.

#include <gtest/gtest.h>

#include <cmath>
#include <memory>

#include "platform/audio/wav.h"
#include "platform/engine/engine.h"
#include "platform/render/image_io.h"
#include "platform/sim/simulated_platform.h"
#include "platform/storage/sqlite_preferences.h"
#include "platform/ui/animation/animator_controller.h"
#include "platform/ui/controls.h"
#include "platform/ui/graphic.h"
#include "platform/ui/world.h"
#include "prefs/keys.h"
#include "scenes/manager.h"
#include "shocker/color_change_script.h"
#include "shocker/shocker_manager.h"

namespace {

using engine::Vec3;

class ShippedArc : public ::testing::Test {
 protected:
  // The shipped scene with model `model` chosen in the given look, shocking for a few frames.
  void Shock(int model, int skin) {
    store_->SetInt(std::string(prefs::kShocker), model);
    store_->SetInt(std::string(prefs::kSkin), skin);
    store_->SetInt(std::string(prefs::kPermisionForFirstTime), 1);
    if (!engine_) {
      engine::EngineOptions o;
      o.assetFolders = {SHOCKER_ASSETS_DIR, SHOCKER_COOKED_DIR};
      o.seed = 7;
      o.log = &log_;
      o.prefs = store_.get();
      engine_ = std::make_unique<engine::Engine>(o);
      engine::RegisterAudioLoaders(engine_->assets());
      engine::RegisterImageLoaders(engine_->assets());
      engine::RegisterAnimationLoaders(engine_->assets());
      sim::InstallSimulatedPlatform(*engine_);
      engine_->Boot("SampleScene");
    } else {
      engine_->LoadSceneNow("SampleScene");
    }
    Frames(2);
    ShockerManager::instance->buttonPlayShocker(true);
    Frames(4);  // the model has risen
  }
  void Frames(int n) {
    for (int i = 0; i < n; ++i) engine_->RunFrame(1.0 / 60);
  }
  engine::GameObject& Electricity() { return *ShockerManager::instance->electricity; }

  engine::Logger log_;
  std::unique_ptr<engine::SqlitePreferences> store_ = engine::SqlitePreferences::OpenInMemory(log_);
  std::unique_ptr<engine::Engine> engine_;
};

float Distance(Vec3 a, Vec3 b) { return std::hypot(a.x - b.x, a.y - b.y); }

// Whether the picture of `image` is solid just below a world point (the prong under its tip).
bool SolidBelow(const engine::Image& image, Vec3 at) {
  const engine::Transform& t = image.transform();
  const engine::Vec2 min = t.worldRectMin(), size = t.worldRectSize();
  const auto& texture = *image.sprite->texture();
  const float u = (at.x - min.x) / size.x, v = (at.y - 0.03f * size.y - min.y) / size.y;  // a little lower
  const int x = static_cast<int>(u * static_cast<float>(texture.width()));
  const int y = static_cast<int>(v * static_cast<float>(texture.height()));
  if (x < 0 || y < 0 || x >= texture.width() || y >= texture.height()) return false;
  return texture.GetPixel32(x, y).a > 200;
}

TEST_F(ShippedArc, EveryModelsArcSpansTheProngsOfThePictureShown) {
  Shock(0, 0);  // to count the models
  const size_t models = Manager::instance->shockers.size();
  ASSERT_GE(models, 15u);
  for (size_t model = 0; model < models; ++model) {
    for (const int skin : {0, 1}) {
      Shock(static_cast<int>(model), skin);
      SCOPED_TRACE("model " + std::to_string(model) + (skin ? ", skin look" : ", regular look"));
      ASSERT_TRUE(Electricity().activeInHierarchy());
      auto* bolt = Electricity().GetComponent<engine::LightningBolt>();
      ASSERT_NE(bolt, nullptr);
      // The picture that is up carries the shown prongs, each on a solid prong of that picture.
      engine::GameObject& shocker = *Manager::instance->shockers[model];
      const engine::Image& picture = *shocker.FindChild(skin ? "SkinBody" : "Tip")->GetComponent<engine::Image>();
      std::vector<Vec3> tips;
      for (const auto& prong : bolt->prongs) {
        if (!prong->activeInHierarchy()) continue;
        EXPECT_EQ(prong->parent(), &picture.gameObject()) << prong->name();
        EXPECT_TRUE(SolidBelow(picture, prong->transform().position())) << prong->name() << " is not on a prong";
        tips.push_back(prong->transform().position());
      }
      ASSERT_GE(tips.size(), 2u);
      std::sort(tips.begin(), tips.end(), [](Vec3 a, Vec3 b) { return a.x < b.x; });
      // Three strands between the outer two; the glow as wide as the gap asks.
      std::vector<engine::LineRenderer*> strands{Electricity().GetComponent<engine::LineRenderer>()};
      for (const auto& s : bolt->strands) strands.push_back(s.get());
      ASSERT_EQ(strands.size(), 3u);
      for (engine::LineRenderer* s : strands) {
        EXPECT_LT(Distance(s->WorldPoint(0), tips.front()), 1e-3f) << s->gameObject().name();
        EXPECT_LT(Distance(s->WorldPoint(s->positions.size() - 1), tips.back()), 1e-3f) << s->gameObject().name();
      }
      EXPECT_GE(bolt->branches.size(), 2u);
      const float gap = Distance(tips.front(), tips.back());
      EXPECT_GT(gap, 0.25f) << "a gap a person can see";
      EXPECT_NEAR(bolt->glow->worldSize().x, bolt->glowSize.x * gap, 1e-3f);
    }
  }
}

TEST_F(ShippedArc, ThePickersHueColoursTheStrandsForksGlowAndSparks) {
  Shock(6, 0);
  ShockerManager::instance->buttonPlayShocker(false);
  Frames(10);
  Manager::instance->TurnOnAndOfHue();  // the picker opens and builds its images
  Frames(30);
  ColorChangeScript::instance->hueSlider->SetValue(0.5f);
  Frames(1);
  ShockerManager::instance->buttonPlayShocker(true);
  Frames(6);
  const engine::Color cyan{0, 1, 1, 1};
  auto* bolt = Electricity().GetComponent<engine::LightningBolt>();
  for (const auto& s : bolt->strands) EXPECT_EQ(s->startColor, cyan) << s->gameObject().name();
  for (const auto& f : bolt->branches) EXPECT_EQ(f->endColor, cyan) << f->gameObject().name();
  const engine::Color glow = bolt->glow->color;
  EXPECT_EQ((engine::Color{glow.r, glow.g, glow.b, 1}), cyan);
  auto* sparks = Electricity().GetComponent<engine::ParticleSystem>();
  ASSERT_GT(sparks->particleCount(), 0);
  int fresh = 0;
  for (const auto& p : sparks->particles()) fresh += p.color == cyan ? 1 : 0;
  EXPECT_GT(fresh, 10) << "sparks thrown since the hue changed";
}

}  // namespace
