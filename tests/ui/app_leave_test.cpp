// Leaving the app (focus loss, pause) lifts every finger from its control: the control gets
// its release, never a click, and the finger's later moves and lifts reach nothing.

#include <functional>

#include "ui_fixture.h"

namespace {

struct LeaveCase {
  const char* name;
  std::function<void(engine::Engine&)> leave;
  std::function<void(engine::Engine&)> comeBack;
};

class AppLeaveTest : public UiTest, public ::testing::WithParamInterface<LeaveCase> {};

TEST_P(AppLeaveTest, AHeldControlIsReleasedWithoutAClick) {
  Probe(Box("Held", 0, 0, 40, 40));
  input_->QueueTouch(engine::TouchPhase::Began, {10, 10});
  Frame();
  ASSERT_EQ(input_->touchCount(), 1);
  GetParam().leave(*engine_);
  Frame();
  EXPECT_EQ(journal_, (std::vector<std::string>{"Held:down", "Held:up"}));
  ASSERT_EQ(input_->touchCount(), 1);
  EXPECT_EQ(input_->GetTouch(0).phase, engine::TouchPhase::Canceled);
  EXPECT_FALSE(input_->GetMouseButton(0));

  // The finger still on the glass moves and lifts: nothing is pressed any more.
  input_->QueueTouch(engine::TouchPhase::Moved, {12, 12});
  input_->QueueTouch(engine::TouchPhase::Ended, {12, 12});
  Frame();
  EXPECT_EQ(journal_.size(), 2u);
  EXPECT_EQ(input_->touchCount(), 0);

  // A new touch after coming back works as ever.
  GetParam().comeBack(*engine_);
  Frame();
  Tap(10, 10);
  EXPECT_EQ(journal_, (std::vector<std::string>{"Held:down", "Held:up", "Held:down", "Held:up", "Held:click"}));
}

TEST_P(AppLeaveTest, APressQueuedInTheSameFrameIsCanceledToo) {
  Probe(Box("Late", 0, 0, 40, 40));
  input_->QueueTouch(engine::TouchPhase::Began, {10, 10});
  GetParam().leave(*engine_);
  Frame();
  EXPECT_EQ(journal_, (std::vector<std::string>{"Late:down", "Late:up"}));
}

INSTANTIATE_TEST_SUITE_P(Ways, AppLeaveTest,
                         ::testing::Values(LeaveCase{"FocusLost", [](engine::Engine& e) { e.SetFocus(false); },
                                                     [](engine::Engine& e) { e.SetFocus(true); }},
                                           LeaveCase{"Paused", [](engine::Engine& e) { e.SetPause(true); },
                                                     [](engine::Engine& e) { e.SetPause(false); }}),
                         [](const auto& info) { return std::string(info.param.name); });

// A paused app takes no touches and no keys until it resumes; without the focus it takes no keys.
TEST_F(UiTest, APausedAppTakesNoInputAndAnUnfocusedOneNoKeys) {
  Probe(Box("Box", 0, 0, 40, 40));
  engine_->SetPause(true);
  Frame();
  Tap(10, 10);
  input_->QueueKeyUp(engine::Key::Escape);
  Frame();
  EXPECT_TRUE(journal_.empty());
  EXPECT_FALSE(input_->GetKeyUp(engine::Key::Escape));
  engine_->SetPause(false);
  engine_->SetFocus(false);
  Frame();
  input_->QueueKeyUp(engine::Key::Escape);
  Frame();
  EXPECT_FALSE(input_->GetKeyUp(engine::Key::Escape));
  Tap(10, 10);
  EXPECT_EQ(journal_, (std::vector<std::string>{"Box:down", "Box:up", "Box:click"}));
  engine_->SetFocus(true);
  Frame();
  input_->QueueKeyUp(engine::Key::Escape);
  Frame();
  EXPECT_TRUE(input_->GetKeyUp(engine::Key::Escape));
}

TEST_F(UiTest, RegainingFocusOrResumingLeavesHeldTouchesAlone) {
  Probe(Box("Held", 0, 0, 40, 40));
  input_->QueueTouch(engine::TouchPhase::Began, {10, 10});
  Frame();
  engine_->SetFocus(true);
  engine_->SetPause(false);
  Frame();
  EXPECT_EQ(journal_, (std::vector<std::string>{"Held:down"}));
  EXPECT_TRUE(input_->GetMouseButton(0));
}

}  // namespace
