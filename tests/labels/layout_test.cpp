// Where the shipped screens put their parts against each other: a panel that ends where the
// next one begins, a title that keeps clear of the art around it. Boxes are in screen pixels
// (origin lower left), as the renderer places them.

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>

#include "localization/text_manager.h"
#include "platform/engine/engine.h"
#include "platform/input/input.h"
#include "platform/render/software_renderer.h"
#include "platform/sim/simulated_platform.h"
#include "platform/ui/canvas.h"
#include "platform/ui/graphic.h"
#include "support/test_app.h"

namespace {

struct Box {
  float x0, y0, x1, y1;
};

class Layout : public ::testing::Test {
 protected:
  void Open(const std::string& scene, const std::string& language = "local_en") {
    TextManager::textTable.reset();
    TextManager::Instance1.reset();
    engine_ = &app_.MakeEngine({{SHOCKER_ASSETS_DIR, SHOCKER_COOKED_DIR}, 1});
    engine_->Service<engine::Input>();
    sim::InstallSimulatedPlatform(*engine_);
    engine_->Boot(scene);
    app_.Frames(2);
    TextManager::SetLanguage(*engine_, language);
    app_.Frames(1);
  }
  void TearDown() override { TextManager::textTable.reset(); }

  // A screen canvas's object: its rect as drawn.
  Box RectOf(const std::string& path) {
    engine::LayoutCanvases(*engine_);
    auto& t = app_.At(path).transform();
    const engine::Vec2 min = t.worldRectMin(), size = t.worldRectSize();
    return {min.x, min.y, min.x + size.x, min.y + size.y};
  }
  // A label's ink: the box its text takes where the renderer lays it.
  Box InkOf(const std::string& path) {
    engine::LayoutCanvases(*engine_);
    engine::GameObject& o = app_.At(path);
    const auto& text = *o.GetComponent<engine::Text>();
    auto& renderer = engine_->Service<engine::SoftwareRenderer>();
    const auto p = renderer.PlaceText(text, text.text, nullptr);
    const auto e = renderer.text().Measure(text.text, p.pixelSize, text.bold, p.wrap);
    const float w = static_cast<float>(e.width), h = static_cast<float>(e.height);
    const float x0 = p.column == 0 ? p.x0 : p.column == 1 ? (p.x0 + p.x1 - w) / 2 : p.x1 - w;
    const float y1 = p.line == 0 ? p.y1 : p.line == 1 ? (p.y0 + p.y1 + h) / 2 : p.y0 + h;
    return {x0, y1 - h, x0 + w, y1};
  }

  testsupport::TestApp app_;
  engine::Engine* engine_ = nullptr;
};

// The main menu's drawer ends above its bottom tray: no stub of its rim shows beside the tray.
TEST_F(Layout, TheMenuDrawerEndsAboveItsTray) {
  Open("ChoseRegularOrSkin");
  app_.At("Canvas/MainMenuPanel").SetActive(true);
  const Box drawer = RectOf("Canvas/MainMenuPanel/Slide/Drawer");
  const Box tray = RectOf("Canvas/MainMenuPanel/Slide/Tray");
  EXPECT_GE(drawer.y0, tray.y1) << "the drawer reaches " << tray.y1 - drawer.y0 << " px under the tray";
  // Its last row and its hint stay inside it.
  for (const char* part : {"PrivacyButton", "Hint"}) {
    const Box b = RectOf(std::string("Canvas/MainMenuPanel/Slide/Drawer/") + part);
    EXPECT_GE(b.y0, drawer.y0) << part;
  }
}

// The loading screen's title keeps clear of the bolt above it and of the circuit traces at the
// sides of the background (they run at about an eighth of the width in from each edge).
TEST_F(Layout, TheLoadingTitleKeepsClearOfTheArtInEveryLanguage) {
  for (const char* language : {"local_en", "local_es", "local_de", "local_pt"}) {
    Open("LoadingScene", language);
    const Box title = InkOf("Canvas/Logo/Title");
    const Box bolt = RectOf("Canvas/Logo/Bolt");
    EXPECT_LT(title.y1, bolt.y0) << language;
    EXPECT_GE(title.x0, 540 * 0.14f) << language;
    EXPECT_LE(title.x1, 540 * 0.86f) << language;
  }
}

// Every native ad panel of the shipped scenes: the call to action leaves the main image whole,
// and the choices logo keeps off the card's edge and its rounded corner.
TEST_F(Layout, NativePanelsKeepTheImageAndTheChoicesLogoClear) {
  int panels = 0;
  for (const char* scene : {"ChoseRegularOrSkin", "ChoseGun1", "SampleScene"}) {
    Open(scene);
    std::function<void(engine::GameObject&)> walk = [&](engine::GameObject& o) {
      engine::GameObject* image = o.FindChild("MainImage");
      engine::GameObject* cta = o.FindChild("CallToAction");
      engine::GameObject* choices = o.FindChild("Choices");
      if (image && cta && choices && o.transform().isRect()) {
        ++panels;
        const bool was = o.activeSelf();
        o.SetActive(true);
        const Box card = RectOf(o.Path()), img = RectOf(image->Path()), act = RectOf(cta->Path()), logo = RectOf(choices->Path());
        const float overlapX = std::min(img.x1, act.x1) - std::max(img.x0, act.x0);
        const float overlapY = std::min(img.y1, act.y1) - std::max(img.y0, act.y0);
        EXPECT_FALSE(overlapX > 0 && overlapY > 0) << o.Path() << ": the call to action covers " << overlapX << " x " << overlapY
                                                   << " px of the main image";
        const float air = std::min(card.x1 - card.x0, card.y1 - card.y0) * 0.05f;  // clear of a rounded corner
        EXPECT_GE(std::min({logo.x0 - card.x0, card.x1 - logo.x1, logo.y0 - card.y0, card.y1 - logo.y1}), std::min(air, 8.0f))
            << o.Path() << ": the choices logo sits on the card's edge";
        o.SetActive(was);
      }
      for (const auto& child : o.children()) walk(*child);
    };
    for (const auto& root : engine_->roots()) walk(*root);
  }
  EXPECT_GE(panels, 5);
}

// A locked tile's WATCH AD button lies over the tile's name plate, so the plate's word does not
// show dimmed under the lock.
TEST_F(Layout, ALockedTilesButtonCoversItsNamePlate) {
  for (const char* scene : {"ChoseGun1", "ChoseGun2"}) {
    Open(scene);
    int locked = 0;
    for (const auto& tile : app_.At("Canvas/ScrollView/Content").children()) {
      engine::GameObject* button = nullptr;
      for (const auto& part : tile->children()) {
        if (part->name().rfind("LockPanel", 0) == 0 && part->activeSelf()) button = part->FindChild("UnlockButton");
      }
      if (!button) continue;
      ++locked;
      const Box plate = RectOf(tile->Path() + "/LabelBar"), b = RectOf(button->Path());
      EXPECT_TRUE(b.x0 <= plate.x0 && plate.x1 <= b.x1 && b.y0 <= plate.y0 && plate.y1 <= b.y1) << tile->Path();
    }
    EXPECT_EQ(locked, 4) << scene;
  }
}

// An ad tile's card sits on the tile's face as a model tile's picture does (the faces are
// 272 x 312 of the 320 x 360 cell), so the grid's gaps are alike between every two tiles.
TEST_F(Layout, AdTilesLeaveTheSameGapsAsModelTiles) {
  Open("ChoseGun1");
  for (int k = 0; k < 3; ++k) {
    const std::string tile = "Canvas/ScrollView/Content/AdTile" + std::to_string(k);
    app_.At(tile).SetActive(true);
    const Box cell = RectOf(tile);
    const float inset = (cell.x1 - cell.x0) * 24 / 320;
    for (const char* part : {"/Clickables/NativeAd", "/Clickables/CrossPromo"}) {
      const Box b = RectOf(tile + part);
      EXPECT_GE(b.x0, cell.x0 + inset - 1) << tile << part;
      EXPECT_LE(b.x1, cell.x1 - inset + 1) << tile << part;
    }
  }
}

}  // namespace
