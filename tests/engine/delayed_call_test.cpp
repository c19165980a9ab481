// Delayed calls: registered operations run by name after a delay in game time.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "engine_fixture.h"

namespace enginetest {
namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;

class DelayedCall : public EngineTest {};

struct DelayCase {
  const char* name;
  double delay;
  float timeScale;
  int framesAfter;  // counted from the frame whose Update asked; -1: never within the test
};

void PrintTo(const DelayCase& c, std::ostream* os) { *os << c.name; }

// Combines the engine fixture with a DelayCase parameter, so each case gets a fresh engine.
class DelayFrames : public DelayedCall, public ::testing::WithParamInterface<DelayCase> {};

// Asked for in Update of frame 3, at 60 frames a second.
TEST_P(DelayFrames, RunsInTheExpectedFrame) {
  const DelayCase& c = GetParam();
  eng().time().SetTimeScale(c.timeScale);
  AddProbe("Caller");
  Hooks()["Caller.Update"] = [c](JournalProbe& p) {
    if (p.engine().frameCount() == 3) p.Invoke("Ping", c.delay);
  };
  Frames(120);
  if (c.framesAfter < 0) {
    EXPECT_THAT(JournalOf({".Ping"}), IsEmpty());
  } else {
    EXPECT_EQ(FrameOf("Caller.Ping"), 3u + static_cast<uint64_t>(c.framesAfter));
    EXPECT_THAT(JournalOf({".Ping"}), ::testing::SizeIs(1u)) << "runs once";
  }
}

// At full speed 0.05 s is 3 frames of 1/60 s, so a call asked for in frame 3 runs in frame 6. At
// half speed each frame adds 1/120 s, which makes it 6 frames and frame 9. The float delays lie
// slightly above 0.1 and 0.3, yet must still take 6 and 18 frames, not one more.
INSTANTIATE_TEST_SUITE_P(
    Delays, DelayFrames,
    // No delay: due at once, so it runs at the delayed-call step of the same frame.
    ::testing::Values(DelayCase{"ZeroRunsAfterThisFramesUpdates", 0, 1, 0},
                      DelayCase{"FiftyMilliseconds", 0.05, 1, 3},
                      DelayCase{"HalfSecond", 0.5, 1, 30},
                      DelayCase{"FloatTenthOfASecond", 0.1f, 1, 6},  // a float rounds up
                      DelayCase{"FloatThreeTenths", 0.3f, 1, 18},
                      DelayCase{"GameTimeAtHalfSpeed", 0.05, 0.5f, 6},
                      DelayCase{"StoppedTimeNeverRuns", 0.05, 0, -1}),
    [](const ::testing::TestParamInfo<DelayCase>& info) { return std::string(info.param.name); });

TEST_F(DelayedCall, RunInTheOrderTheyFallDue) {
  JournalProbe& a = AddProbe("A");
  JournalProbe& b = AddProbe("B");
  // The calls are asked for out of due order, so running them in order of request would fail the
  // test.
  a.Invoke("Pong", 0.3);
  b.Invoke("Ping", 0.1);
  a.Invoke("Ping", 0.2);
  b.Invoke("Pong", 0.1);  // falls due with B.Ping: asked later, runs later
  ClearJournal();
  Frames(1, 0.5);  // one long frame: all are due together
  EXPECT_THAT(JournalOf({".Ping", ".Pong"}), ElementsAre("B.Ping", "B.Pong", "A.Ping", "A.Pong"));
  EXPECT_EQ(eng().delayedCalls().Pending(), 0u);
}

TEST_F(DelayedCall, DroppedWhenTheComponentOrObjectIsGone) {
  JournalProbe& kept = AddProbe("Kept");
  JournalProbe& removed = AddProbe("Removed");
  JournalProbe& parent = AddProbe("Parent");
  JournalProbe& child = AddProbe("Child", &parent.gameObject());
  kept.Invoke("Ping", 0.05);
  removed.Invoke("Ping", 0.05);
  child.Invoke("Ping", 0.05);
  // One frame is about 0.017 s, less than the 0.05 s delay, so all three calls are still waiting
  // when their targets go.
  Frames(1);
  eng().Destroy(removed);
  // The child is not destroyed directly: its call must be dropped because its parent goes.
  eng().Destroy(parent.gameObject());
  Frames(5);
  EXPECT_THAT(JournalOf({".Ping"}), ElementsAre("Kept.Ping"));
  EXPECT_THAT(TakeErrors(), IsEmpty()) << "a dropped call is not an error";
}

TEST_F(DelayedCall, CallThatDestroysAnotherDueTargetDropsIt) {
  JournalProbe& first = AddProbe("First");
  JournalProbe& second = AddProbe("Second");
  first.peer = engine::Ref<JournalProbe>(second);
  // Runs inside the delayed-call step, when Second's call is already due but has not run yet.
  Hooks()["First.Ping"] = [](JournalProbe& p) { p.engine().Destroy(p.peer->gameObject()); };
  first.Invoke("Ping", 0.01);
  second.Invoke("Ping", 0.01);
  Frames(1);
  EXPECT_THAT(JournalOf({".Ping"}), ElementsAre("First.Ping"));
}

TEST_F(DelayedCall, UnknownOrArgumentTakingOperationLogsAnError) {
  JournalProbe& p = AddProbe("Caller");
  // No frame runs in this test: both requests are refused at once, leaving nothing pending.
  // SetCount is registered but needs an int, so it is refused like the unknown name.
  p.Invoke("Nope", 0);
  p.Invoke("SetCount", 0);
  EXPECT_EQ(eng().delayedCalls().Pending(), 0u);
  EXPECT_THAT(TakeErrors(),
              ElementsAre("Delayed call of JournalProbe.Nope cannot run: no such operation without arguments",
                          "Delayed call of JournalProbe.SetCount cannot run: no such operation without arguments"));
}

TEST_F(DelayedCall, FailingOperationIsLoggedAndOthersStillRun) {
  JournalProbe& p = AddProbe("Caller");
  // Fail is asked for first, so Ping runs only if the exception does not end the step.
  p.Invoke("Fail", 0.01);
  p.Invoke("Ping", 0.01);
  Frames(1);
  EXPECT_THAT(JournalOf({".Ping"}), ElementsAre("Caller.Ping"));
  EXPECT_THAT(TakeErrors(), ElementsAre("Exception in JournalProbe.Fail: probe failure"));
}

TEST_F(DelayedCall, CallAskedForByACallWaitsForALaterFrame) {
  JournalProbe& p = AddProbe("Caller");
  // A zero delay asked for in Update runs in the same frame, but here the step is already under
  // way, so Pong waits for frame 2. An operation that keeps asking for itself thus cannot hold up
  // a frame forever.
  Hooks()["Caller.Ping"] = [](JournalProbe& c) { c.Invoke("Pong", 0); };
  p.Invoke("Ping", 0.01);
  Frames(3);
  EXPECT_EQ(FrameOf("Caller.Ping"), 1u);
  EXPECT_EQ(FrameOf("Caller.Pong"), 2u);
}

}  // namespace
}  // namespace enginetest
