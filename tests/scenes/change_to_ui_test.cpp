// ChangeToUi on hierarchies built in code, in the world: layout, images, buttons, order,
// and a child that fails half way.

#include "scenes/change_to_ui.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "platform/engine/binding.h"
#include "platform/engine/engine.h"
#include "platform/engine/registry.h"
#include "platform/ui/controls.h"
#include "platform/ui/graphic.h"
#include "platform/ui/world.h"

using engine::GameObject;
using engine::Vec2;
using engine::Vec3;

// A sprite renderer whose removal takes its whole object with it, so that the conversion of
// that child fails after its image is made.
class DoomedRenderer : public engine::SpriteRenderer {
 public:
  // Runs while the converter is removing the renderer, so the object dies in the middle of its own
  // conversion and the next use of it raises the error the test waits for.
  void OnDestroy() override { engine().Destroy(gameObject()); }
  // The base class has to be named, because the test relies on the converter's search for a
  // SpriteRenderer finding this class too.
  static void Register(engine::ClassBuilder<DoomedRenderer>& c) { c.base<engine::SpriteRenderer>(); }
};
ENGINE_REGISTER(DoomedRenderer);

namespace {

class ChangeToUiTest : public ::testing::Test {
 protected:
  ChangeToUiTest() {
    log_.AddSink(capture_);
    engine::EngineOptions o;
    o.log = &log_;
    o.seed = 1;
    engine_ = std::make_unique<engine::Engine>(o);
    // The converted root stretches over this 400 × 800 rectangle.
    canvas_ = &engine_->CreateObject("Canvas");
    canvas_->transform().MakeRect();
    canvas_->transform().rect().sizeDelta = {400, 800};
    root_ = &engine_->CreateObject("Menu", canvas_);
    root_->transform().SetLocalPosition({7, 8, 0});
    root_->transform().SetLocalScale({3, 3, 3});
    converter_ = root_->AddComponent<ChangeToUi>();
  }

  GameObject& Add(const std::string& name, GameObject* parent = nullptr, Vec3 position = {}) {
    GameObject& o = engine_->CreateObject(name, parent ? parent : root_);
    o.transform().SetLocalPosition(position);
    return o;
  }
  GameObject& AddSprite(const std::string& name, GameObject* parent = nullptr, Vec3 position = {}) {
    GameObject& o = Add(name, parent, position);
    o.AddComponent<engine::SpriteRenderer>()->sprite = sprite_;
    return o;
  }

  // Lists the direct children in sibling order, which is the order the conversion reverses.
  static std::vector<std::string> ChildNames(const GameObject& o) {
    std::vector<std::string> names;
    for (auto& c : o.children()) names.push_back(c->name());
    return names;
  }

  // Checks the state of a rect that covers its parent: anchors at the opposite corners and no size
  // of its own, so under the 400 × 800 canvas it is 400 × 800 itself. A failed ASSERT leaves this
  // helper but not the test that called it.
  static void ExpectFillsParent(const GameObject& o) {
    SCOPED_TRACE(o.Path());
    ASSERT_TRUE(o.transform().isRect());
    const engine::RectLayout& r = o.transform().rect();
    EXPECT_EQ(r.anchoredPosition, (Vec2{0, 0}));
    EXPECT_EQ(o.transform().localScale(), (Vec3{1, 1, 1}));
    EXPECT_EQ(r.anchorMin, (Vec2{0, 0}));
    EXPECT_EQ(r.anchorMax, (Vec2{1, 1}));
    EXPECT_EQ(r.pivot, (Vec2{0.5f, 0.5f}));
    EXPECT_EQ(r.sizeDelta, (Vec2{0, 0}));
  }

  // The engine holds a plain pointer to the logger, so log_ must stay declared before engine_:
  // members are destroyed in reverse order, and the logger has to outlive the engine.
  engine::Logger log_;
  std::shared_ptr<engine::LogCapture> capture_ = std::make_shared<engine::LogCapture>();
  std::unique_ptr<engine::Engine> engine_;
  GameObject* canvas_ = nullptr;
  GameObject* root_ = nullptr;
  ChangeToUi* converter_ = nullptr;
  engine::SpritePtr sprite_ = std::make_shared<engine::Sprite>("x.png", std::make_shared<engine::Texture2D>("x", 4, 4));
};

TEST_F(ChangeToUiTest, ReversesTheChildrenAtEveryLevel) {
  // Lengths one to five cover odd counts, where the middle child keeps its place, and even counts,
  // where all of them move.
  const std::vector<std::vector<std::string>> cases = {
      {"A"}, {"A", "B"}, {"A", "B", "C"}, {"A", "B", "C", "D"}, {"A", "B", "C", "D", "E"}};
  for (const auto& names : cases) {
    SCOPED_TRACE(::testing::PrintToString(names));
    GameObject& top = Add("Top");
    auto* converter = top.AddComponent<ChangeToUi>();
    // Three levels: the top's children, the first child's children, and the first grandchild's.
    GameObject* parent = &top;
    // The parents are remembered as pointers before the conversion, because reversing changes the
    // index at which each of them is found.
    std::vector<GameObject*> levels;
    for (int level = 0; level < 3; ++level) {
      levels.push_back(parent);
      GameObject* first = nullptr;
      for (const std::string& n : names) {
        GameObject& c = Add(std::to_string(level) + n, parent);
        if (!first) first = &c;
      }
      // The next level hangs under the first child, which the reversal moves to the end. A
      // conversion that lost track of children as they move would leave the deeper levels in their
      // old order.
      parent = first;
    }

    converter->CreateIt();

    for (size_t level = 0; level < levels.size(); ++level) {
      std::vector<std::string> expected;
      // The level number goes in front of the name, so A, B, C on level 1 must end up as 1C, 1B,
      // 1A, and a child on the wrong level would show.
      for (auto it = names.rbegin(); it != names.rend(); ++it) expected.push_back(std::to_string(level) + *it);
      EXPECT_EQ(ChildNames(*levels[level]), expected) << "level " << level;
    }
    engine_->Destroy(top);
  }
}

TEST_F(ChangeToUiTest, SpriteChildBecomesAnImageScaledByAHundred) {
  struct Case {
    const char* what;
    bool startsAsRect;
    Vec2 sizeDelta;          // before (a rect's own) and expected after
    Vec2 expectedSizeDelta;
  };
  // A plain transform gets a rect of the default size 100 × 100 first, then that is scaled too.
  const Case cases[] = {
      {"plain transform", false, {}, {10000, 10000}},
      {"rect already", true, {2, 3}, {200, 300}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    GameObject& child = Add(std::string("Sprite ") + c.what, root_, {1.5f, -0.2f, -3});
    child.transform().SetLocalScale({0.5f, 0.5f, 1});
    if (c.startsAsRect) {
      child.transform().MakeRect();
      engine::RectLayout& r = child.transform().rect();
      r.anchoredPosition = {1.5f, -0.2f};
      r.sizeDelta = c.sizeDelta;
      r.anchorMin = {0.2f, 0.2f};
      r.anchorMax = {0.8f, 0.8f};
    }
    child.AddComponent<engine::SpriteRenderer>()->sprite = sprite_;
  }
  converter_->CreateIt();

  ExpectFillsParent(*root_);
  ASSERT_EQ(root_->childCount(), 2u);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    GameObject* child = root_->FindChild(std::string("Sprite ") + c.what);
    ASSERT_NE(child, nullptr);
    ASSERT_TRUE(child->transform().isRect());
    const engine::RectLayout& r = child->transform().rect();
    EXPECT_FLOAT_EQ(r.anchoredPosition.x, 150);
    EXPECT_FLOAT_EQ(r.anchoredPosition.y, -20);
    EXPECT_FLOAT_EQ(r.sizeDelta.x, c.expectedSizeDelta.x);
    EXPECT_FLOAT_EQ(r.sizeDelta.y, c.expectedSizeDelta.y);
    // A sprite child keeps its own anchors, scale and depth; only the offsets grow.
    EXPECT_EQ(r.anchorMin, (c.startsAsRect ? Vec2{0.2f, 0.2f} : Vec2{0.5f, 0.5f}));
    EXPECT_EQ(child->transform().localScale(), (Vec3{0.5f, 0.5f, 1}));
    EXPECT_FLOAT_EQ(child->transform().localPosition().z, -3);

    auto* image = child->GetComponent<engine::Image>();
    ASSERT_NE(image, nullptr);
    EXPECT_EQ(image->sprite, sprite_);
    EXPECT_TRUE(image->preserveAspect);
    // Gone at once, not at the end of the frame: not even a dead entry is left on the object.
    EXPECT_EQ(child->GetComponent<engine::SpriteRenderer>(), nullptr);
    EXPECT_EQ(child->components().size(), 1u);
  }
}

TEST_F(ChangeToUiTest, ChildWithoutSpriteIsStretchedOverItsParent) {
  GameObject& plain = Add("Plain", root_, {3, 4, 5});
  plain.transform().SetLocalScale({2, 2, 2});
  GameObject& rect = Add("Rect");
  rect.transform().MakeRect();
  rect.transform().rect() = {{0.1f, 0.2f}, {0.3f, 0.4f}, {7, 8}, {9, 10}, {0, 1}};
  rect.transform().SetLocalScale({0.5f, 0.5f, 0.5f});
  GameObject& holder = Add("Holder", root_, {-6, 2, 0});
  AddSprite("Inside", &holder, {1, 1, 0});

  converter_->CreateIt();

  ExpectFillsParent(*root_);
  for (const char* name : {"Plain", "Rect", "Holder"}) {
    GameObject* o = root_->FindChild(name);
    ASSERT_NE(o, nullptr) << name;
    ExpectFillsParent(*o);
    // The same rectangle as the converted root, which covers the canvas.
    EXPECT_EQ(o->transform().worldRectSize(), (Vec2{400, 800})) << name;
    EXPECT_EQ(o->transform().worldRectMin(), canvas_->transform().worldRectMin()) << name;
  }
  EXPECT_NE(root_->FindChild("Holder/Inside")->GetComponent<engine::Image>(), nullptr);
}

TEST_F(ChangeToUiTest, OnlyTheWordButtonBeforeAnUnderscoreMakesAButton) {
  struct Case {
    const char* name;
    bool sprite;
    bool button;
  };
  // The text before the first underscore, or the whole name if there is none, must be exactly
  // "Button", with case counting. "Button_Play_Big" gives "Button" and qualifies; "_Button" gives
  // nothing, and "ButtonPlay" and "Button Play" are compared whole and fail.
  const Case cases[] = {
      {"Button_Play", true, true},   {"Button", false, true},        {"Button_", false, true},
      {"Button_Play_Big", false, true}, {"PlayButton", true, false}, {"Btn_Play", false, false},
      {"button_play", false, false}, {"ButtonPlay", false, false},   {"_Button", false, false},
      {"Button Play", false, false},
  };
  for (const Case& c : cases) (c.sprite ? AddSprite(c.name) : Add(c.name));
  GameObject& panel = Add("Panel");
  Add("Button_Back", &panel);

  converter_->CreateIt();

  for (const Case& c : cases) {
    GameObject* o = root_->FindChild(c.name);
    ASSERT_NE(o, nullptr) << c.name;
    // Counts the buttons, so one added twice fails as well. The image check after it shows that
    // the name decides the button and the sprite decides the image, each without the other.
    EXPECT_EQ(o->GetComponents<engine::Button>().size(), c.button ? 1u : 0u) << c.name;
    EXPECT_EQ(o->GetComponent<engine::Image>() != nullptr, c.sprite) << c.name;
  }
  EXPECT_NE(root_->FindChild("Panel/Button_Back")->GetComponent<engine::Button>(), nullptr);
  // A button one level down must not make its parent a button.
  EXPECT_EQ(panel.GetComponent<engine::Button>(), nullptr);
}

TEST_F(ChangeToUiTest, AChildThatFailsIsSkippedAndTheRestConverts) {
  GameObject& doomed = Add("Doomed");
  doomed.AddComponent<DoomedRenderer>()->sprite = sprite_;
  Add("Inner", &doomed);
  Add("Next");
  AddSprite("Last", nullptr, {1, 2, 0});
  // CreateIt removes the component, after which the raw pointer converter_ must not be used. The
  // Ref follows the component's life and turns false once it is gone.
  engine::Ref<ChangeToUi> converter(converter_);

  // The failure of one child has to end as a warning in the log. If it escaped as an exception,
  // the later siblings would stay unconverted and the order unreversed.
  ASSERT_NO_THROW(converter_->CreateIt());

  EXPECT_FALSE(doomed.IsAlive());
  EXPECT_TRUE(capture_->Contains(engine::LogLevel::Warning,
                                 "ChangeToUi: \"Canvas/Menu/Doomed\" was not fully converted: "
                                 "the object has been destroyed but is still being used"));
  // The loop went on past the failure. ("Next" moved into the destroyed child's place while
  // that index was being handled, so the count, going on, reaches "Last".)
  GameObject* last = root_->FindChild("Last");
  ASSERT_NE(last, nullptr);
  ASSERT_NE(last->GetComponent<engine::Image>(), nullptr);
  EXPECT_EQ(last->GetComponent<engine::SpriteRenderer>(), nullptr);
  EXPECT_EQ(last->transform().rect().anchoredPosition, (Vec2{100, 200}));
  // And the rest of the algorithm ran: this level was reversed and the component removed.
  EXPECT_EQ(ChildNames(*root_), (std::vector<std::string>{"Last", "Next"}));
  EXPECT_FALSE(converter);
  // Runs a whole frame after objects and components were destroyed during the conversion, to show
  // that the engine carries on with what is left.
  engine_->RunFrame(1.0 / 60);
}

TEST_F(ChangeToUiTest, ABoundControlConvertsAndTheComponentIsGoneAtOnce) {
  AddSprite("Button_Go");
  AddSprite("Logo");
  GameObject& hud = engine_->CreateObject("Hud");
  auto* button = hud.AddComponent<engine::Button>();
  // Builds by hand a binding that names its target, class and operation, so that CreateIt is
  // called through a control's click and the component is removed while its own operation is
  // running.
  auto binding = std::make_shared<engine::Binding>();
  binding->target = engine::Ref<engine::Component>(converter_);
  binding->targetClass = "ChangeToUi";
  binding->op = "CreateIt";
  button->onClick.push_back(binding);
  engine::Ref<ChangeToUi> converter(converter_);

  button->Click();

  EXPECT_FALSE(converter);
  EXPECT_EQ(root_->GetComponent<ChangeToUi>(), nullptr);
  EXPECT_EQ(ChildNames(*root_), (std::vector<std::string>{"Logo", "Button_Go"}));
  EXPECT_NE(root_->FindChild("Button_Go")->GetComponent<engine::Button>(), nullptr);
  // Has to be checked before the second click, which logs an error on purpose.
  EXPECT_EQ(capture_->Count(engine::LogLevel::Error), 0u);

  // Once is all: a second click finds no component to call and converts nothing again.
  const Vec2 before = root_->FindChild("Logo")->transform().rect().anchoredPosition;
  button->Click();
  EXPECT_TRUE(capture_->Contains(engine::LogLevel::Error, "A control's binding to ChangeToUi.CreateIt has lost its target"));
  // A second conversion would reverse the children again, back to Button_Go before Logo, so the
  // unchanged order shows that nothing ran.
  EXPECT_EQ(ChildNames(*root_), (std::vector<std::string>{"Logo", "Button_Go"}));
  EXPECT_EQ(root_->FindChild("Logo")->transform().rect().anchoredPosition, before);
  engine_->RunFrame(1.0 / 60);
}

}  // namespace
