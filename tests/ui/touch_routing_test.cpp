// Touches reach the topmost control that takes them: hierarchy and sort order decide who is
// on top; hidden objects, switched-off click areas and disabled colliders take nothing.

#include "platform/ui/scroll.h"
#include "ui_fixture.h"

namespace {

TEST_F(UiTest, TheLaterSiblingIsOnTopAndTakesTheTap) {
  Probe(Box("Back", 0, 0, 50, 50));
  Probe(Box("Front", 25, 25, 50, 50));
  Tap(40, 40);  // both cover this point
  Tap(10, 10);  // only Back
  EXPECT_EQ(journal_, (std::vector<std::string>{"Front:down", "Front:up", "Front:click", "Back:down", "Back:up", "Back:click"}));
}

TEST_F(UiTest, AnOverridingCanvasWithAHigherOrderDrawsAndTakesTouchesOnTop) {
  engine::GameObject& layer = engine_->CreateObject("Layer", canvasObject_);
  layer.transform().MakeRect();
  layer.transform().rect().anchorMin = {0, 0};
  layer.transform().rect().anchorMax = {1, 1};
  layer.transform().rect().sizeDelta = {0, 0};
  auto* nested = layer.AddComponent<engine::Canvas>();
  nested->overrideSorting = true;
  nested->sortingOrder = 5;
  Probe(Box("Raised", 0, 0, 50, 50, &layer));
  Probe(Box("Later", 0, 0, 50, 50));  // later in the hierarchy but in the lower layer
  Tap(10, 10);
  ASSERT_FALSE(journal_.empty());
  EXPECT_EQ(journal_.front(), "Raised:down");

  journal_.clear();
  nested->sortingOrder = -1;
  Tap(10, 10);
  EXPECT_EQ(journal_.front(), "Later:down");
}

TEST_F(UiTest, HiddenObjectsAndSwitchedOffTargetsLetTouchesThrough) {
  Probe(Box("Under", 0, 0, 50, 50));
  engine::GameObject& over = Box("Over", 0, 0, 50, 50);
  Probe(over);

  over.SetActive(false);
  Tap(10, 10);
  EXPECT_EQ(journal_.front(), "Under:down");

  journal_.clear();
  over.SetActive(true);
  over.GetComponent<engine::Image>()->raycastTarget = false;
  Tap(10, 10);
  EXPECT_EQ(journal_.front(), "Under:down");

  journal_.clear();
  over.GetComponent<engine::Image>()->raycastTarget = true;
  over.GetComponent<engine::Image>()->SetEnabled(false);
  Tap(10, 10);
  EXPECT_EQ(journal_.front(), "Under:down");
}

TEST_F(UiTest, AGraphicWithoutHandlersSwallowsTheTouchButAParentHandlerGetsIt) {
  Probe(Box("Button", 0, 0, 50, 50));
  Box("Blocker", 0, 0, 50, 50);  // a panel background on top, no handler anywhere above it
  Tap(10, 10);
  EXPECT_TRUE(journal_.empty());

  engine::GameObject& parent = Box("Parent", 60, 0, 40, 40);
  Probe(parent);
  Box("Label", 0, 0, 10, 10, &parent);  // a child with no handler: the event bubbles up
  Tap(65, 5);
  EXPECT_EQ(journal_, (std::vector<std::string>{"Parent:down", "Parent:up", "Parent:click"}));
}

TEST_F(UiTest, AClickNeedsTheReleaseOverThePressedControlAndDragsGoToIt) {
  PointerProbe& a = Probe(Box("A", 0, 0, 40, 40));
  Probe(Box("B", 50, 0, 40, 40));
  input_->QueueTouch(engine::TouchPhase::Began, {10, 10});
  Frame();
  input_->QueueTouch(engine::TouchPhase::Moved, {60, 10});
  Frame();
  input_->QueueTouch(engine::TouchPhase::Ended, {60, 10});
  Frame();
  EXPECT_EQ(journal_, (std::vector<std::string>{"A:down", "A:drag", "A:up"}));  // no click, nothing for B
  EXPECT_EQ(a.lastDrag, (engine::Vec2{60, 10}));
}

TEST_F(UiTest, WorldCollidersTakeTouchesThroughTheCameraAndOnlyWhileEnabled) {
  engine::GameObject& camObject = engine_->CreateObject("Camera");
  auto* camera = camObject.AddComponent<engine::Camera>();
  camera->orthographicSize = 10;  // 200 px for 20 units: 10 px per unit, centre (50, 100)
  engine::GameObject& tile = engine_->CreateObject("Tile");
  tile.transform().SetPosition({2, 3, 0});
  auto* collider = tile.AddComponent<engine::BoxCollider2D>();
  collider->size = {2, 2};
  Probe(tile);

  Tap(70, 130);  // world (2, 3)
  EXPECT_EQ(journal_.size(), 3u);
  journal_.clear();

  collider->SetEnabled(false);
  Tap(70, 130);
  EXPECT_TRUE(journal_.empty());
  collider->SetEnabled(true);

  // The camera's viewport moved up by 10% of the screen moves the picture up 20 px.
  camera->rect = {0, 0.1f, 1, 1};
  Tap(70, 130);
  EXPECT_TRUE(journal_.empty());
  Tap(70, 150);
  EXPECT_EQ(journal_.size(), 3u);

  // Screen canvases are above the world.
  journal_.clear();
  Probe(Box("Overlay", 60, 140, 20, 20));
  Tap(70, 150);
  EXPECT_EQ(journal_.front(), "Overlay:down");
}

TEST_F(UiTest, PolledTouchesReportPhasesAndMovement) {
  input_->QueueTouch(engine::TouchPhase::Began, {10, 10});
  Frame();
  ASSERT_EQ(input_->touchCount(), 1);
  EXPECT_EQ(input_->GetTouch(0).phase, engine::TouchPhase::Began);
  Frame();
  EXPECT_EQ(input_->GetTouch(0).phase, engine::TouchPhase::Stationary);
  input_->QueueTouch(engine::TouchPhase::Moved, {15, 12});
  input_->QueueTouch(engine::TouchPhase::Moved, {20, 20});
  Frame();
  EXPECT_EQ(input_->GetTouch(0).phase, engine::TouchPhase::Moved);
  EXPECT_EQ(input_->GetTouch(0).deltaPosition, (engine::Vec2{10, 10}));  // both moves of the frame
  input_->QueueTouch(engine::TouchPhase::Ended, {20, 20});
  Frame();
  EXPECT_EQ(input_->GetTouch(0).phase, engine::TouchPhase::Ended);
  Frame();
  EXPECT_EQ(input_->touchCount(), 0);
  EXPECT_THROW(input_->GetTouch(0), std::out_of_range);

  // With multi-touch off, a second finger is not seen at all.
  input_->multiTouchEnabled = false;
  input_->QueueTouch(engine::TouchPhase::Began, {10, 10}, 1);
  Frame();
  EXPECT_EQ(input_->touchCount(), 0);
}

TEST_F(UiTest, TwoTapsInOneFrameAreTwoClicks) {
  Probe(Box("A", 0, 0, 40, 40));
  Probe(Box("B", 50, 0, 40, 40));
  for (engine::Vec2 p : {engine::Vec2{10, 10}, engine::Vec2{60, 10}}) {
    input_->QueueTouch(engine::TouchPhase::Began, p);
    input_->QueueTouch(engine::TouchPhase::Ended, p);
  }
  Frame();
  EXPECT_EQ(journal_, (std::vector<std::string>{"A:down", "A:up", "A:click", "B:down", "B:up", "B:click"}));
}

TEST_F(UiTest, TheBackKeyIsReleasedInItsFrameOnly) {
  input_->QueueKeyUp(engine::Key::Escape);
  EXPECT_FALSE(input_->GetKeyUp(engine::Key::Escape));
  Frame();
  EXPECT_TRUE(input_->GetKeyUp(engine::Key::Escape));
  Frame();
  EXPECT_FALSE(input_->GetKeyUp(engine::Key::Escape));
}

// A part that only takes clicks (as an ad network's click area does) inside a scrolling view:
// the view follows the finger's drags but leaves the press, and so the click, to the part.
class ClickOnly : public engine::Component, public engine::PointerClickHandler {
 public:
  int clicks = 0;
  void OnPointerClick(const engine::PointerEvent&) override { ++clicks; }
  static void Register(engine::ClassBuilder<ClickOnly>&) {}
};
ENGINE_REGISTER(ClickOnly);

TEST_F(UiTest, AClickOnlyPartInsideAScrollingViewTakesTapsAndADragScrollsInstead) {
  engine::GameObject& view = Box("View", 0, 0, 100, 200);
  engine::GameObject& content = Box("Content", 0, 0, 100, 400, &view);
  auto* scroll = view.AddComponent<engine::ScrollRect>();
  scroll->content = &content;
  auto* part = Box("Part", 10, 10, 40, 40, &content).AddComponent<ClickOnly>();
  Tap(20, 20);
  EXPECT_EQ(part->clicks, 1);

  input_->QueueTouch(engine::TouchPhase::Began, {20, 20});
  input_->QueueTouch(engine::TouchPhase::Moved, {20, 60}, 0, {0, 40}, true);
  input_->QueueTouch(engine::TouchPhase::Ended, {20, 60});
  Frame();
  EXPECT_EQ(part->clicks, 1);
  EXPECT_GT(scroll->scrollPosition(), 0);
}

}  // namespace
