// World positions and rects stay right however an ancestor is moved: each case looks at the
// objects first (so that whatever is kept from that look is in place), moves something by
// one write path, and compares every object with a copy built afresh from the same local
// values, which has nothing kept.

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/engine/registry.h"
#include "ui_fixture.h"
#include "platform/ui/animation/animation_clip.h"
#include "platform/ui/animation/animation_system.h"
#include "platform/ui/animation/animator.h"
#include "platform/ui/animation/animator_controller.h"
#include "platform/ui/scroll.h"
#include "platform/engine/engine.h"
#include "platform/ui/canvas.h"
#include "platform/ui/controls.h"
#include "platform/ui/display.h"
#include "platform/ui/graphic.h"

namespace {

using engine::GameObject;
using engine::Transform;
using engine::Vec2;
using engine::Vec3;

struct WorldValues {
  Vec3 position, lossyScale, localPosition;
  Vec2 rectMin, rectSize, ownSize;
};

WorldValues Look(const Transform& t) {
  return {t.position(), t.lossyScale(), t.localPosition(), t.worldRectMin(), t.worldRectSize(), t.rectSize()};
}

void ExpectSame(const WorldValues& a, const WorldValues& b, const std::string& what) {
  SCOPED_TRACE(what);
  EXPECT_EQ(a.position, b.position);
  EXPECT_EQ(a.lossyScale, b.lossyScale);
  EXPECT_EQ(a.localPosition, b.localPosition);
  EXPECT_EQ(a.rectMin, b.rectMin);
  EXPECT_EQ(a.rectSize, b.rectSize);
  EXPECT_EQ(a.ownSize, b.ownSize);
}

// Canvas / Panel / Inner / Leaf, each with its own anchors and pivot, so that a change of
// any ancestor's size, pivot, position or scale reaches the leaf; and a second box to move
// objects under. Canvas units are screen pixels.
struct Hierarchy : SmallScreen {
  Hierarchy() {
    panel_ = &Box("Panel", 10, 20, 60, 80);
    inner_ = &Box("Inner", 5, -4, 20, 30, panel_);
    engine::RectLayout& r = inner_->transform().rect();
    r.anchorMin = {0.25f, 0.5f};
    r.anchorMax = {1, 1};
    r.pivot = {0.3f, 0.7f};
    leaf_ = &Box("Leaf", 2, 3, 8, 6, inner_);
    leaf_->transform().rect().anchorMin = leaf_->transform().rect().anchorMax = {1, 0.5f};
    other_ = &Box("Other", 40, 100, 30, 30);
  }

  std::vector<GameObject*> Everyone() const { return {canvasObject_, panel_, inner_, leaf_, other_}; }

  // The object's chain from the top, built again from its local values alone.
  WorldValues Fresh(const GameObject& object) {
    std::vector<const GameObject*> chain;
    for (const GameObject* o = &object; o; o = o->parent()) chain.insert(chain.begin(), o);
    std::unique_ptr<GameObject> top;
    GameObject* at = nullptr;
    for (const GameObject* source : chain) {
      auto copy = engine_->CreateDetached(source->name());
      const Transform& from = source->transform();
      Transform& to = copy->transform();
      to.SetLocalScale(from.localScale());
      if (from.isRect()) {
        to.SetLocalPosition({0, 0, from.localPosition().z});
        to.MakeRect();
        to.rect() = from.rect();
      } else {
        to.SetLocalPosition(from.localPosition());
      }
      GameObject* made = copy.get();
      if (at) at->AddChild(std::move(copy));
      else top = std::move(copy);
      at = made;
    }
    return Look(at->transform());
  }

  // All are looked at before any copy is made (making one writes transforms).
  void ExpectAllFresh(const std::string& when) {
    std::vector<WorldValues> seen;
    for (GameObject* o : Everyone()) seen.push_back(Look(o->transform()));
    for (size_t i = 0; i < seen.size(); ++i) ExpectSame(seen[i], Fresh(*Everyone()[i]), when + ": " + Everyone()[i]->Path());
  }

  GameObject* panel_ = nullptr;
  GameObject* inner_ = nullptr;
  GameObject* leaf_ = nullptr;
  GameObject* other_ = nullptr;
};

TEST(WorldPositions, AChangeAboveIsSeenBelowWhicheverWayItIsMade) {
  struct Case {
    const char* name;
    std::function<void(Hierarchy&)> move;
  };
  const Case cases[] = {
      {"a position setter", [](Hierarchy& t) { t.panel_->transform().SetLocalPosition({13, 27, 0}); }},
      {"a world position setter", [](Hierarchy& t) { t.inner_->transform().SetPosition({31, 90, 0}); }},
      {"a scale setter", [](Hierarchy& t) { t.panel_->transform().SetLocalScale({2, 0.5f, 1}); }},
      {"the rect's position written in place",
       [](Hierarchy& t) { t.panel_->transform().rect().anchoredPosition.y += 7; }},
      {"the rect's size written in place", [](Hierarchy& t) { t.panel_->transform().rect().sizeDelta = {44, 90}; }},
      {"the rect's pivot written in place", [](Hierarchy& t) { t.panel_->transform().rect().pivot = {1, 1}; }},
      {"the rect's anchors written in place",
       [](Hierarchy& t) { t.inner_->transform().rect().anchorMax = {0.75f, 1}; }},
      {"a rect held, looked through, then written",
       [](Hierarchy& t) {
         engine::RectLayout& r = t.panel_->transform().rect();
         (void)t.leaf_->transform().position();
         r.anchoredPosition.x -= 9;
       }},
      {"a move to another parent",
       [](Hierarchy& t) { t.inner_->SetParent(t.other_, /*keepWorldPosition=*/false); }},
      {"a move to the top level", [](Hierarchy& t) { t.inner_->SetParent(nullptr, false); }},
      {"a new screen size laid out",
       [](Hierarchy& t) {
         t.engine_->Service<engine::Display>().width = 150;
         engine::LayoutCanvases(*t.engine_);
       }},
      {"a canvas field written by name, then laid out",
       [](Hierarchy& t) {
         const engine::ClassInfo* info = engine::Registry::Get().Find("Canvas");
         ASSERT_NE(info, nullptr);
         const engine::FieldInfo* field = info->FindField("referenceResolution");
         ASSERT_NE(field, nullptr);
         field->set(*t.canvas_, engine::FieldTraits<Vec2>::To(Vec2{50, 100}));
         engine::LayoutCanvases(*t.engine_);
       }},
  };
  // Each case also inside a reading pass, where what was looked at is not compared again
  // until something is written (a reference kept across a look is outside what a pass allows).
  for (const bool inPass : {false, true}) {
    for (const Case& c : cases) {
      if (inPass && std::string(c.name) == "a rect held, looked through, then written") continue;
      SCOPED_TRACE(std::string(c.name) + (inPass ? ", in a reading pass" : ""));
      Hierarchy t;
      std::optional<Transform::ReadingPass> pass;
      if (inPass) pass.emplace();
      t.ExpectAllFresh("before");
      const WorldValues before = Look(t.leaf_->transform());
      c.move(t);
      t.ExpectAllFresh("after");
      EXPECT_NE(Look(t.leaf_->transform()).rectMin, before.rectMin) << "the case moves the leaf";
    }
  }
}

// What one reading pass saw is taken on into the next only when nothing was written between.
TEST(WorldPositions, AWriteBetweenReadingPassesIsSeenInTheNext) {
  struct Case {
    const char* name;
    std::function<void(Hierarchy&)> write;
  };
  const Case cases[] = {
      {"a setter", [](Hierarchy& t) { t.panel_->transform().SetLocalScale({0.5f, 2, 1}); }},
      {"the rect written in place", [](Hierarchy& t) { t.inner_->transform().rect().sizeDelta.x += 12; }},
      {"a move to another parent", [](Hierarchy& t) { t.inner_->SetParent(t.other_, false); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Hierarchy t;
    WorldValues first;
    {
      const Transform::ReadingPass pass;
      first = Look(t.leaf_->transform());
    }
    {
      const Transform::ReadingPass pass;
      ExpectSame(Look(t.leaf_->transform()), first, "nothing written between");
    }
    c.write(t);
    {
      const Transform::ReadingPass pass;
      EXPECT_NE(Look(t.leaf_->transform()).rectMin, first.rectMin);
    }
    t.ExpectAllFresh("after");
  }
}

TEST(WorldPositions, ASliderValueWrittenByNameMovesWhatHangsOnItsHandle) {
  Hierarchy h;
  GameObject& track = h.Box("Track", 0, 0, 100, 10);
  h.panel_->SetParent(&track, false);
  auto* slider = track.AddComponent<engine::Slider>();
  slider->handleRect = h.panel_;
  slider->SetValueWithoutNotify(0.2f);
  h.ExpectAllFresh("at 0.2");
  const Vec3 before = h.leaf_->transform().position();
  const engine::FieldInfo* field = engine::Registry::Get().Find("Slider")->FindField("value");
  ASSERT_NE(field, nullptr);
  field->set(*slider, engine::FieldTraits<float>::To(0.9f));
  h.ExpectAllFresh("at 0.9");
  EXPECT_NE(h.leaf_->transform().position(), before);
}

TEST(WorldPositions, AGridPlacesItsChildrenAgainWhenOneHides) {
  Hierarchy h;
  GameObject& grid = h.Box("Grid", 0, 0, 100, 200);
  grid.AddComponent<engine::GridLayoutGroup>()->cellSize = {40, 40};
  GameObject& first = h.Box("First", 0, 0, 10, 10, &grid);
  h.panel_->SetParent(&grid, false);
  h.Frame();
  h.ExpectAllFresh("second cell");
  const Vec3 before = h.leaf_->transform().position();
  first.SetActive(false);
  h.Frame();
  h.ExpectAllFresh("first cell");
  EXPECT_NE(h.leaf_->transform().position(), before);
}

TEST(WorldPositions, AnAnimatedParentCarriesItsChildrenFrameByFrame) {
  Hierarchy h;
  engine::RegisterAnimationLoaders(h.engine_->assets());
  h.engine_->assets().Put(engine::ParseAnimationClip(
      R"({"length": 1, "curves": [{"property": "position", "keys": [[0, 0, 0], [1, 30, -60]]},
                                  {"path": "Inner", "property": "scale", "keys": [[0, 1], [1, 3]]}]})",
      "Move.anim", "Move.anim"));
  h.engine_->assets().Put(engine::ParseAnimatorController(R"({"default": "Move", "states": {"Move": "Move.anim"}})",
                                                        "Move.controller", "Move.controller", h.engine_->assets()));
  auto* animator = h.panel_->AddComponent<engine::Animator>();
  animator->controller =
      std::dynamic_pointer_cast<engine::AnimatorController>(h.engine_->assets().Get("Move.controller"));
  ASSERT_NE(animator->controller, nullptr);
  animator->Play("Move");
  Vec3 last = h.leaf_->transform().position();
  for (int frame = 1; frame <= 6; ++frame) {
    h.Frame();
    h.ExpectAllFresh("frame " + std::to_string(frame));
    const Vec3 now = h.leaf_->transform().position();
    EXPECT_NE(now, last) << "frame " << frame;
    last = now;
  }
}

}  // namespace
