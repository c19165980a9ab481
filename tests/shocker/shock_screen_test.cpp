// The shocker screen as shipped, drawn at 540 x 960: every model, in its regular and its skin
// look, fills a large part of the screen clear of the screen's controls, its arc lights a
// large part of the screen, and each tile of the skin list shows the skin look it opens.

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "platform/engine/binding.h"
#include "platform/engine/engine.h"
#include "platform/render/software_renderer.h"
#include "platform/sim/simulated_platform.h"
#include "platform/ui/controls.h"
#include "platform/ui/display.h"
#include "platform/ui/graphic.h"
#include "platform/ui/texture.h"
#include "prefs/keys.h"
#include "scenes/manager.h"
#include "localization/text_manager.h"
#include "shocker/shocker_manager.h"
#include "support/test_app.h"

namespace {

using engine::GameObject;
using engine::PixelRect;

constexpr int kW = 540, kH = 960;

// The sanitizer build looks for memory faults and undefined behaviour, not at looks: it walks every
// third model of the screen-wide checks (the others run the same code), the normal build all.
#if defined(SHOCKER_EVERY_NTH_MODEL)
constexpr int kModelStep = SHOCKER_EVERY_NTH_MODEL;
#else
constexpr int kModelStep = 1;
#endif

std::string Describe(PixelRect r) {
  char s[80];
  std::snprintf(s, sizeof s, "[%d,%d - %d,%d)", r.x0, r.y0, r.x1, r.y1);
  return s;
}
bool Overlap(PixelRect a, PixelRect b) { return a.x0 < b.x1 && b.x0 < a.x1 && a.y0 < b.y1 && b.y0 < a.y1; }
PixelRect Union(PixelRect a, PixelRect b) {
  if (a.empty()) return b;
  if (b.empty()) return a;
  return {std::min(a.x0, b.x0), std::min(a.y0, b.y0), std::max(a.x1, b.x1), std::max(a.y1, b.y1)};
}

// What hiding some objects changes on the screen: how many pixels, and their bounding box.
struct Change {
  int pixels = 0;
  PixelRect box{};
  std::vector<bool> changed;  // per pixel, the framebuffer's rows (0 at the bottom)
};

class ShockScreen : public ::testing::Test {
 protected:
  // The shocker scene with `model` chosen in the given look; one engine for the whole test,
  // the scene loaded afresh each time.
  void Open(int model, int skin) {
    const bool first = !app_;
    if (first) app_ = std::make_unique<testsupport::TestApp>();
    app_->store().SetInt(std::string(prefs::kShocker), model);
    app_->store().SetInt(std::string(prefs::kSkin), skin);
    app_->store().SetInt(std::string(prefs::kPermisionForFirstTime), 1);
    app_->store().SetInt(std::string(prefs::kNO), 1);  // no rate-us panel on the fourth visit
    if (first) {
      engine::Engine& e = app_->MakeEngine({{SHOCKER_ASSETS_DIR, SHOCKER_COOKED_DIR}, 7});
      auto& display = e.Service<engine::Display>();
      display.width = kW;
      display.height = kH;
      sim::InstallSimulatedPlatform(e);
      e.Boot("SampleScene");
    } else {
      Engine().LoadSceneNow("SampleScene");
    }
    app_->Frames(2);
  }
  engine::Engine& Engine() { return app_->engine(); }
  GameObject& Shown() { return *Manager::instance->shockers[static_cast<size_t>(Manager::instance->shockerNum)]; }

  Change ChangedByHiding(const std::vector<GameObject*>& objects) {
    auto& renderer = Engine().Service<engine::SoftwareRenderer>();
    const std::vector<engine::Color32> shown = renderer.Render().pixels();
    std::vector<bool> was;
    for (GameObject* o : objects) was.push_back(o->activeSelf()), o->SetActive(false);
    const engine::Framebuffer& hidden = renderer.Render();
    for (size_t k = 0; k < objects.size(); ++k) objects[k]->SetActive(was[k]);
    Change c;
    c.box = {kW, kH, 0, 0};
    c.changed.assign(static_cast<size_t>(kW) * kH, false);
    for (int y = 0; y < kH; ++y) {
      for (int x = 0; x < kW; ++x) {
        // pixels() is top row first; the box is in the framebuffer's rows, 0 at the bottom
        const size_t i = static_cast<size_t>(kH - 1 - y) * kW + static_cast<size_t>(x);
        if (shown[i] == hidden.pixels()[i]) continue;
        ++c.pixels;
        c.changed[static_cast<size_t>(y) * kW + static_cast<size_t>(x)] = true;
        c.box = Union(c.box, PixelRect{x, y, x + 1, y + 1});
      }
    }
    if (c.pixels == 0) c.box = {};
    return c;
  }
  // The pictures of the look that is up: the model's body and electrodes, or its skin look.
  std::vector<GameObject*> Pictures(int skin) {
    if (skin) return {Shown().FindChild("SkinBody")};
    return {Shown().FindChild("Body"), Shown().FindChild("Tip")};
  }

  std::unique_ptr<testsupport::TestApp> app_;
};

// Drawn frame by frame into the same framebuffer, the screen is each frame what a full
// redraw makes of it, to the byte: at rest (the halo and the hint pulse behind and around the
// model), through a shock with its flash and glow, and at rest again.
TEST_F(ShockScreen, EveryFrameDrawnByItsChangesIsAFullRedraw) {
  Open(0, 0);
  for (const int model : {0, 6}) {
    for (const int skin : {0, 1}) {
      if (model % kModelStep != 0 && skin == 1) continue;
      SCOPED_TRACE("model " + std::to_string(model) + (skin ? ", skin look" : ", regular look"));
      Open(model, skin);
      auto& renderer = Engine().Service<engine::SoftwareRenderer>();
      engine::SoftwareRenderer full(Engine());
      full.SetIncremental(false);
      engine::Framebuffer reference;
      int64_t drawn = 0;
      for (int frame = 0; frame < 90; ++frame) {
        if (frame == 40) ShockerManager::instance->buttonPlayShocker(true);
        if (frame == 64) ShockerManager::instance->buttonPlayShocker(false);
        app_->Frames(1);
        const engine::Framebuffer& shown = renderer.Render();
        for (const PixelRect& r : renderer.damage()) drawn += r.area();
        full.Render(reference);
        ASSERT_TRUE(shown.pixels() == reference.pixels()) << "frame " << frame;
      }
      // Not a screen redrawn whole each frame: the comparison is of the drawing by changes.
      EXPECT_LT(drawn, int64_t{kW} * kH * 60);
    }
  }
}

// In a shocking frame without the flash, the electricity (bolts, glow, flares and sparks)
// changes at least 4 % of the screen's pixels, inside a box at least 40 % of its width.
TEST_F(ShockScreen, EveryModelsArcLightsAShareOfTheScreen) {
  Open(0, 0);
  const int models = static_cast<int>(Manager::instance->shockers.size());
  ASSERT_GE(models, 15);
  double least = 1, narrowest = 1;
  for (int model = 0; model < models; model += kModelStep) {
    for (const int skin : {0, 1}) {
      SCOPED_TRACE("model " + std::to_string(model) + (skin ? ", skin look" : ", regular look"));
      Open(model, skin);
      ShockerManager::instance->buttonPlayShocker(true);
      app_->Frames(6);  // risen, with sparks in the air
      ShockerManager::instance->electricityPanel->SetActive(false);  // a frame without the flash
      const Change arc = ChangedByHiding({ShockerManager::instance->electricity.get()});
      const double share = double(arc.pixels) / (kW * kH), width = double(arc.box.x1 - arc.box.x0) / kW;
      least = std::min(least, share), narrowest = std::min(narrowest, width);
      std::printf("arc model %2d %s: %5.2f %% of the pixels, box %s, %4.1f %% of the width\n", model,
                  skin ? "skin   " : "regular", 100 * share, Describe(arc.box).c_str(), 100 * width);
      EXPECT_GE(share, 0.04);
      EXPECT_GE(width, 0.40);
    }
  }
  std::printf("arc: least share %.2f %%, narrowest box %.1f %% of the width\n", 100 * least, 100 * narrowest);
}

// The model shown, in either look, is at least 35 % of the screen's width and 55 % of its
// height, with or without a banner lifting the world, and never under the battery bar, the
// name plate, the hint, the part buttons, the skin list, the colour panel or the cross-promo row.
TEST_F(ShockScreen, TheModelFillsTheScreenClearOfItsControls) {
  Open(0, 0);
  const int models = static_cast<int>(Manager::instance->shockers.size());
  double smallestW = 1, smallestH = 1;
  for (int model = 0; model < models; model += kModelStep) {
    for (const int skin : {0, 1}) {
      Open(model, skin);
      GameObject& shown = Shown();
      GameObject* partButtons = shown.FindChild("PartButtons");
      const bool dressable = partButtons && partButtons->activeSelf();
      EXPECT_TRUE(dressable) << "model " << model << " shows no part buttons";
      for (const bool lifted : {false, true}) {
        SCOPED_TRACE("model " + std::to_string(model) + (skin ? ", skin look" : ", regular look") +
                     (lifted ? ", banner up" : ", no banner"));
        if (lifted) {
          Manager::instance->MoveUpCamera(true);
        } else {
          Manager::instance->MoveDownCamera();
        }
        const PixelRect device = ChangedByHiding(Pictures(skin)).box;
        const double w = double(device.x1 - device.x0) / kW, h = double(device.y1 - device.y0) / kH;
        smallestW = std::min(smallestW, w), smallestH = std::min(smallestH, h);
        if (!lifted) {
          std::printf("device model %2d %s: %s, %4.1f %% of the width, %4.1f %% of the height\n", model,
                      skin ? "skin   " : "regular", Describe(device).c_str(), 100 * w, 100 * h);
        }
        EXPECT_GE(w, 0.35);
        EXPECT_GE(h, 0.55);
        std::vector<std::pair<std::string, GameObject*>> controls = {
            {"battery bar", Engine().Find("World/Battery")},
            {"name plate", shown.FindChild("NameTag")},
            {"hint", ShockerManager::instance->TapToShockText.get()},
            {"cross-promo row", Engine().Find("Canvas/CrossPromo")},
            {"back button", Engine().Find("Canvas/BackButton")},
            {"settings button", Engine().Find("Canvas/SettingsButton")},
            {"colour button", Engine().Find("Canvas/HueButton")},
        };
        if (dressable) controls.push_back({"part buttons", partButtons});
        for (const auto& [name, control] : controls) {
          ASSERT_NE(control, nullptr) << name;
          const PixelRect box = ChangedByHiding({control}).box;
          EXPECT_FALSE(box.empty()) << name << " is not on the screen";
          EXPECT_FALSE(Overlap(device, box)) << name << " " << Describe(box) << " over the model " << Describe(device);
        }
        // The name stays readable: nothing of the screen's own covers its plate.
        const PixelRect plate = ChangedByHiding({shown.FindChild("NameTag")}).box;
        const PixelRect promo = ChangedByHiding({Engine().Find("Canvas/CrossPromo")}).box;
        EXPECT_FALSE(Overlap(plate, promo)) << "cross-promo row " << Describe(promo) << " over the name plate " << Describe(plate);
        // The panels that open beside the model.
        if (!lifted) continue;
        Manager::instance->TurnOnAndOfHue();
        app_->Frames(20);  // the panels' clips last 0.3 s at most
        const PixelRect hue = ChangedByHiding({Manager::instance->hueAndOutput.get()}).box;
        EXPECT_FALSE(Overlap(device, hue)) << "colour panel " << Describe(hue) << " over the model " << Describe(device);
        Manager::instance->TurnOnAndOfHue();
        app_->Frames(20);  // the panels' clips last 0.3 s at most
        if (dressable) {
          ShockerManager::instance->Button1ForShockerParts();
          app_->Frames(20);  // the panels' clips last 0.3 s at most
          const PixelRect list = ChangedByHiding({shown.FindChild("SkinList")}).box;
          EXPECT_FALSE(Overlap(device, list)) << "skin list " << Describe(list) << " over the model " << Describe(device);
        }
      }
    }
  }
  std::printf("device: smallest %.1f %% of the width, %.1f %% of the height\n", 100 * smallestW, 100 * smallestH);
}

// The skins the dressing test gives the four parts of a model: a different one for each model
// and part.
std::array<int, 4> SkinsOf(int model) {
  return {1 + model % 20, 1 + (model + 5) % 20, 1 + (model + 10) % 20, 1 + (model + 15) % 20};
}

// Every model's skin look is dressed by the skins: each of its four part buttons opens the skin
// list for its part, and the chosen skin then shows on the screen in the part's window, over
// the part's own overlay, on the look itself: the dressed parts paint nothing (beyond an edge's
// few pixels) where the undressed look shows the backdrop, so that the look keeps its silhouette.
TEST_F(ShockScreen, EveryModelsSkinLookIsDressedByTheSkins) {
  Open(0, 1);
  const int models = static_cast<int>(Manager::instance->shockers.size());
  ASSERT_EQ(models, 20);
  constexpr int kEdge = 3;  // pixels of an outline that may stand past the look's own
  for (int model = 0; model < models; model += kModelStep) {
    SCOPED_TRACE("model " + std::to_string(model));
    Open(model, 1);
    ShockerManager& s = *ShockerManager::instance;
    GameObject& shown = Shown();
    ASSERT_TRUE(shown.FindChild("SkinBody")->activeInHierarchy());
    ASSERT_TRUE(shown.FindChild("PartButtons") && shown.FindChild("PartButtons")->activeInHierarchy()) << "no part buttons";
    ASSERT_TRUE(s.content.IsSet()) << "no skin list";
    ASSERT_EQ(s.skins.size(), 21u);
    ASSERT_EQ(s.partsOfShocker.size(), 4u);
    ASSERT_EQ(s.skinPartsOfShocker.size(), 4u);
    const std::array<int, 4> skin = SkinsOf(model);
    for (int k = 0; k < 4; ++k) {
      (s.*(std::array{&ShockerManager::Button1ForShockerParts, &ShockerManager::Button2ForShockerParts,
                      &ShockerManager::Button3ForShockerParts, &ShockerManager::Button4ForShockerParts}[static_cast<size_t>(k)]))();
      app_->Frames(20);  // the list's clip lasts 0.3 s
      s.SkinButton(skin[static_cast<size_t>(k)]);
      app_->Frames(1);
    }
    s.Button4ForShockerParts();  // the list closes
    app_->Frames(20);
    const Change look = [&] {
      GameObject* dress = shown.FindChild("Dress");
      dress->SetActive(false);
      Change c = ChangedByHiding({shown.FindChild("SkinBody")});
      dress->SetActive(true);
      return c;
    }();
    for (int k = 0; k < 4; ++k) {
      SCOPED_TRACE("part " + std::to_string(k));
      GameObject& overlay = *s.partsOfShocker[static_cast<size_t>(k)];
      GameObject& image = *s.skinPartsOfShocker[static_cast<size_t>(k)];
      ASSERT_TRUE(overlay.activeInHierarchy() && image.activeInHierarchy());
      const auto* primer = overlay.GetComponent<engine::Image>();
      ASSERT_TRUE(primer && primer->sprite) << "the part has no overlay picture";
      const auto* raw = image.GetComponent<engine::RawImage>();
      ASSERT_TRUE(raw && raw->texture);
      EXPECT_EQ(raw->texture, s.skins[static_cast<size_t>(skin[static_cast<size_t>(k)])]->texture());
      const Change shows = ChangedByHiding({&image});
      EXPECT_GT(shows.pixels, 400) << "the skin hardly shows";
      EXPECT_TRUE(Overlap(shows.box, look.box)) << "the skin " << Describe(shows.box) << " is off the look " << Describe(look.box);
    }
    const Change dressed = ChangedByHiding({shown.FindChild("Dress")});
    int off = 0;
    for (int y = 0; y < kH; ++y) {
      for (int x = 0; x < kW; ++x) {
        if (!dressed.changed[static_cast<size_t>(y) * kW + static_cast<size_t>(x)]) continue;
        bool near = false;
        for (int dy = -kEdge; dy <= kEdge && !near; ++dy) {
          for (int dx = -kEdge; dx <= kEdge && !near; ++dx) {
            const int u = x + dx, v = y + dy;
            near = u >= 0 && v >= 0 && u < kW && v < kH && look.changed[static_cast<size_t>(v) * kW + static_cast<size_t>(u)];
          }
        }
        off += near ? 0 : 1;
      }
    }
    std::printf("dress model %2d: %6d pixels, %4d off the skin look's silhouette\n", model, dressed.pixels, off);
    EXPECT_LE(off, dressed.pixels / 200) << "the dressed parts cover the backdrop beside the skin look";
  }
  // Every model's choices come back on the next visit, none overwritten by another model's:
  // the stored keys of no two models meet.
  for (int model = 0; model < models; model += kModelStep) {
    SCOPED_TRACE("model " + std::to_string(model) + ", visited again");
    Open(model, 1);
    ShockerManager& s = *ShockerManager::instance;
    for (size_t k = 0; k < 4; ++k) {
      GameObject& image = *s.skinPartsOfShocker[k];
      ASSERT_TRUE(image.activeInHierarchy()) << "part " << k;
      EXPECT_EQ(image.GetComponent<engine::RawImage>()->texture, s.skins[static_cast<size_t>(SkinsOf(model)[k])]->texture())
          << "part " << k;
    }
  }
}

// The hint, in every language, keeps clear of the colour panel opened beside it, with or
// without a banner lifting the world.
TEST_F(ShockScreen, TheHintKeepsClearOfTheColourPanelInEveryLanguage) {
  for (const char* language : {"local_en", "local_es", "local_de", "local_pt"}) {
    Open(2, 0);
    TextManager::SetLanguage(Engine(), language);
    app_->Frames(1);
    const std::string said = ShockerManager::instance->TapToShockText->GetComponent<engine::Text>()->text;
    EXPECT_EQ(said == "HOLD TO SHOCK", std::string(language) == "local_en") << said;
    Manager::instance->TurnOnAndOfHue();
    app_->Frames(30);
    for (const bool lifted : {false, true}) {
      SCOPED_TRACE(std::string(language) + (lifted ? ", banner up" : ", no banner"));
      if (lifted) {
        Manager::instance->MoveUpCamera(true);
      } else {
        Manager::instance->MoveDownCamera();
      }
      const PixelRect hint = ChangedByHiding({ShockerManager::instance->TapToShockText.get()}).box;
      const PixelRect hue = ChangedByHiding({Manager::instance->hueAndOutput.get()}).box;
      ASSERT_FALSE(hint.empty());
      ASSERT_FALSE(hue.empty());
      const PixelRect apart{hint.x0 - 2, hint.y0 - 2, hint.x1 + 2, hint.y1 + 2};  // not even touching
      EXPECT_FALSE(Overlap(apart, hue)) << "hint " << Describe(hint) << ", colour panel " << Describe(hue);
    }
  }
  TextManager::textTable.reset();
  TextManager::Instance1.reset();
}

// The silhouette of a picture: which cells of a grid over it are mostly opaque.
std::vector<bool> Silhouette(const engine::Texture2D& t, int cols, int rows) {
  std::vector<bool> cells;
  for (int r = 0; r < rows; ++r) {
    for (int c = 0; c < cols; ++c) {
      int solid = 0, all = 0;
      for (int y = r * t.height() / rows; y < (r + 1) * t.height() / rows; ++y) {
        for (int x = c * t.width() / cols; x < (c + 1) * t.width() / cols; ++x) {
          solid += t.GetPixel32(x, y).a > 128 ? 1 : 0;
          ++all;
        }
      }
      cells.push_back(2 * solid > all);
    }
  }
  return cells;
}
double Agreement(const std::vector<bool>& a, const std::vector<bool>& b) {
  int both = 0, either = 0;
  for (size_t i = 0; i < a.size(); ++i) both += a[i] && b[i] ? 1 : 0, either += a[i] || b[i] ? 1 : 0;
  return either ? double(both) / either : 1;
}

// Each tile of the skin list shows the silhouette of the skin look its choice opens, and no
// two models' skin looks share a silhouette.
TEST(SkinList, EachTileShowsTheSkinLookItOpens) {
  constexpr int kCols = 40, kRows = 90;
  // What each tile shows and which model its choice stores.
  std::vector<std::pair<std::vector<bool>, int>> tiles;
  {
    testsupport::TestApp app;
    engine::Engine& e = app.MakeEngine({{SHOCKER_ASSETS_DIR, SHOCKER_COOKED_DIR}, 3});
    sim::InstallSimulatedPlatform(e);
    e.Boot("ChoseGun2");
    app.Frames(2);
    for (int t = 0;; ++t) {
      char path[80];
      std::snprintf(path, sizeof path, "Canvas/ScrollView/Content/Tile%02d(Clone)", t);
      GameObject* tile = e.Find(path);
      if (!tile) break;
      const auto* picture = tile->FindChild("Picture")->GetComponent<engine::Image>();
      ASSERT_TRUE(picture && picture->sprite) << path;
      EXPECT_EQ(tile->FindChild("Picture")->children().size(), 0u) << path << ": one picture, as the skin look is";
      app.store().SetInt(std::string(prefs::kShocker), -1);
      engine::InvokeBindings(tile->FindChild("ChooseButton")->GetComponent<engine::Button>()->onClick, app.log());
      const int model = app.store().GetInt(std::string(prefs::kShocker), -1);
      ASSERT_GE(model, 0) << path << " chose no model";
      EXPECT_EQ(app.store().GetInt(std::string(prefs::kSkin), 0), 1) << path;
      tiles.emplace_back(Silhouette(*picture->sprite->texture(), kCols, kRows), model);
    }
  }
  ASSERT_EQ(tiles.size(), 20u);

  testsupport::TestApp app;
  app.store().SetInt(std::string(prefs::kSkin), 1);
  app.store().SetInt(std::string(prefs::kPermisionForFirstTime), 1);
  engine::Engine& e = app.MakeEngine({{SHOCKER_ASSETS_DIR, SHOCKER_COOKED_DIR}, 3});
  sim::InstallSimulatedPlatform(e);
  e.Boot("SampleScene");
  app.Frames(2);
  std::vector<std::vector<bool>> looks;
  for (const auto& shocker : Manager::instance->shockers) {
    // child 6 is what the skin list's choice shows
    const auto* look = shocker->children().at(6)->GetComponent<engine::Image>();
    ASSERT_TRUE(look && look->sprite) << shocker->name();
    looks.push_back(Silhouette(*look->sprite->texture(), kCols, kRows));
  }
  for (const auto& [shows, model] : tiles) {
    SCOPED_TRACE("the tile of model " + std::to_string(model));
    ASSERT_LT(static_cast<size_t>(model), looks.size());
    EXPECT_GE(Agreement(shows, looks[static_cast<size_t>(model)]), 0.97);
  }
  // Every model's skin look has a silhouette of its own.
  for (size_t a = 0; a < looks.size(); ++a) {
    for (size_t b = a + 1; b < looks.size(); ++b) EXPECT_LT(Agreement(looks[a], looks[b]), 0.97) << a << " and " << b;
  }
}

}  // namespace
