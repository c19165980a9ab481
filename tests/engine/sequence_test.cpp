// Timed sequences: waits counted in frames at a fixed frame duration, stopping, ownership.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "engine_fixture.h"

namespace enginetest {
namespace {

using ::testing::ElementsAre;
using ::testing::HasSubstr;
using ::testing::IsEmpty;

// Writes "<tag>.freed" when the sequence's frame is destroyed, so tests see when that happens.
struct FrameGuard {
  // Read by the destructor, so the engine must still exist when the sequence's frame is destroyed.
  engine::Engine* e;
  std::string tag;
  ~FrameGuard() { Note(e->frameCount(), tag + ".freed"); }
};

// Chooses what WaitOnce awaits: scaled game time, real time, or simply the next frame, in which
// case the seconds go unused.
enum class WaitKind { Game, Real, NextFrame };

// Calling this runs none of the body; StartSequence does, up to the first wait. The tag is taken
// by value because a coroutine copies its parameters into its own frame, whereas a reference could
// outlive the caller's string.
engine::Sequence WaitOnce(engine::Engine* e, std::string tag, WaitKind kind, double seconds) {
  Note(e->frameCount(), tag + ".begin");
  if (kind == WaitKind::Game) co_await engine::Wait(seconds);
  if (kind == WaitKind::Real) co_await engine::WaitRealtime(seconds);
  if (kind == WaitKind::NextFrame) co_await engine::NextFrame();
  Note(e->frameCount(), tag + ".end");
}

// Writes "<tag>.<n>" every frame, forever.
engine::Sequence Ticker(engine::Engine* e, std::string tag) {
  // Lives in the coroutine's frame, so its destructor also runs when the sequence is ended while
  // suspended. Since the loop below has no exit, that is how a Ticker comes to write ".freed".
  FrameGuard guard{e, tag};
  for (int n = 0;; ++n) {
    Note(e->frameCount(), tag + "." + std::to_string(n));
    co_await engine::NextFrame();
  }
}

class Sequences : public EngineTest {
 protected:
  // A probe whose Update starts `make()` in frame `frame`.
  JournalProbe& StartInUpdate(uint64_t frame, std::function<engine::Sequence(JournalProbe&)> make) {
    // The hook copies both arguments, since they are gone by the time Update runs. Testing for one
    // exact frame starts the sequence once, however many frames the test runs.
    JournalProbe& p = AddProbe("Runner");
    Hooks()["Runner.Update"] = [frame, make](JournalProbe& r) {
      if (r.engine().frameCount() == frame) r.StartSequence(make(r));
    };
    return p;
  }
};

TEST_F(Sequences, StartRunsAtOnceUpToTheFirstWait) {
  JournalProbe& p = AddProbe("Runner");
  engine::SequenceId id = p.StartSequence(WaitOnce(&eng(), "s", WaitKind::NextFrame, 0));
  EXPECT_NE(id, 0u);
  // "s.begin" is in the journal before any frame has run, so StartSequence itself executes the
  // body up to its first wait.
  EXPECT_THAT(Journal(), ElementsAre("Runner.Awake", "Runner.OnEnable", "s.begin"));
  EXPECT_EQ(p.RunningSequences(), 1u);
  Frames(1);
  EXPECT_EQ(FrameOf("s.end"), 1u);
  EXPECT_EQ(p.RunningSequences(), 0u);
}

struct WaitCase {
  const char* name;
  WaitKind kind;
  // Kept as a double so that cases written as floats keep their rounding. 0.1f widens to about
  // 0.1000000015, a little more than six frames of 1/60.
  double seconds;
  float timeScale;
  uint64_t framesAfterStart;  // 0: never within the test's frames
};

void PrintTo(const WaitCase& c, std::ostream* os) { *os << c.name; }

class WaitFrames : public Sequences, public ::testing::WithParamInterface<WaitCase> {};

// Started in Update of frame 3 at 60 frames a second.
TEST_P(WaitFrames, ResumesInTheExpectedFrame) {
  const WaitCase& c = GetParam();
  eng().time().SetTimeScale(c.timeScale);
  StartInUpdate(3, [this, c](JournalProbe&) { return WaitOnce(&eng(), "w", c.kind, c.seconds); });
  Frames(120);
  ASSERT_EQ(FrameOf("w.begin"), 3u);
  if (c.framesAfterStart == 0) {
    EXPECT_EQ(FrameOf("w.end"), 0u) << "never resumes";
  } else {
    EXPECT_EQ(FrameOf("w.end"), 3 + c.framesAfterStart);
  }
}

// A frame lasts about 16.7 ms. 0.02 s is more than one frame and less than two, giving 2; 0.05 s
// is three frames. At half speed a frame adds about 8.3 ms of game time, so the same 0.05 s takes
// six.
INSTANTIATE_TEST_SUITE_P(
    Waits, WaitFrames,
    ::testing::Values(WaitCase{"ZeroWaitsForNextFrame", WaitKind::Game, 0, 1, 1},
                      WaitCase{"TinyWaitsForNextFrame", WaitKind::Game, 0.001, 1, 1},
                      WaitCase{"OneFrameExactly", WaitKind::Game, 1.0 / 60, 1, 1},
                      WaitCase{"JustOverOneFrame", WaitKind::Game, 0.02, 1, 2},
                      WaitCase{"FiftyMilliseconds", WaitKind::Game, 0.05, 1, 3},
                      WaitCase{"HalfSecond", WaitKind::Game, 0.5, 1, 30},
                      // Waits given as floats round up past the sum of the frames.
                      WaitCase{"FloatTenthOfASecond", WaitKind::Game, 0.1f, 1, 6},
                      WaitCase{"FloatThreeTenths", WaitKind::Game, 0.3f, 1, 18},
                      WaitCase{"FloatRealtime", WaitKind::Real, 0.15f, 1, 9},
                      WaitCase{"NextFrame", WaitKind::NextFrame, 0, 1, 1},
                      WaitCase{"RealtimeZero", WaitKind::Real, 0, 1, 1},
                      WaitCase{"RealtimeFiftyMilliseconds", WaitKind::Real, 0.05, 1, 3},
                      // Half speed: game time takes twice the frames, real time does not.
                      WaitCase{"GameTimeAtHalfSpeed", WaitKind::Game, 0.05, 0.5f, 6},
                      WaitCase{"RealTimeAtHalfSpeed", WaitKind::Real, 0.05, 0.5f, 3},
                      // Stopped time: game waits never end, real ones do; NextFrame too.
                      WaitCase{"GameTimeStopped", WaitKind::Game, 0.05, 0, 0},
                      WaitCase{"RealTimeStopped", WaitKind::Real, 0.05, 0, 3},
                      WaitCase{"NextFrameStopped", WaitKind::NextFrame, 0, 0, 1}),
    [](const ::testing::TestParamInfo<WaitCase>& info) { return std::string(info.param.name); });

TEST_F(Sequences, WaitStartedBetweenFramesEndsInTheNextFrameAtTheEarliest) {
  JournalProbe& p = AddProbe("Runner");
  Frames(2);
  p.StartSequence(WaitOnce(&eng(), "w", WaitKind::Game, 0));
  // Zero seconds still means a suspension: the sequence has begun inside StartSequence but has not
  // reached its end there.
  EXPECT_EQ(FrameOf("w.end"), 0u);
  Frames(1);
  EXPECT_EQ(FrameOf("w.end"), 3u);
}

// A sequence started by another one's resumption waits for the next frame as well.
TEST_F(Sequences, SequenceStartedDuringTheSequenceStepWaitsForTheNextFrame) {
  JournalProbe& p = AddProbe("Runner");
  // The probe is passed as a parameter and not captured. Parameters are copied into the
  // coroutine's frame, while captures stay in the lambda object, which the coroutine does not keep
  // alive.
  auto outer = [](JournalProbe* self) -> engine::Sequence {
    co_await engine::NextFrame();
    self->StartSequence(WaitOnce(&self->engine(), "inner", WaitKind::Game, 0));
  };
  p.StartSequence(outer(&p));
  Frames(3);
  // The outer sequence resumes in frame 1 and starts the inner one on the spot, hence
  // "inner.begin" in that frame. Its zero wait is not served in the same step, otherwise the end
  // would also fall in frame 1.
  EXPECT_EQ(FrameOf("inner.begin"), 1u);
  EXPECT_EQ(FrameOf("inner.end"), 2u);
}

TEST_F(Sequences, StoppingAllFromInsideResumesNothingAfterwards) {
  JournalProbe& p = AddProbe("Runner");
  auto stopper = [](JournalProbe* self) -> engine::Sequence {
    FrameGuard guard{&self->engine(), "stopper"};
    co_await engine::NextFrame();
    co_await engine::NextFrame();
    self->StopAllSequences();
    Note(self->engine().frameCount(), "stopper.after-stop");
    co_await engine::NextFrame();
    Note(self->engine().frameCount(), "stopper.resumed");
  };
  // The order of starting is the order of resuming within a frame. The stopper therefore sits
  // between a sequence that has already run in frame 2 and one that is still due.
  p.StartSequence(Ticker(&eng(), "before"));
  p.StartSequence(stopper(&p));
  p.StartSequence(Ticker(&eng(), "after"));
  JournalProbe& other = AddProbe("Other");
  other.StartSequence(Ticker(&eng(), "other"));
  // Drops the entries written while starting, such as "before.0", so that the journal begins with
  // frame 1.
  ClearJournal();
  Frames(4);

  // Frame 2: "before" runs first, then the stopper ends every sequence of its component; the
  // one after it in the same step gets nothing more, and the stopper's own frame goes only
  // once it has suspended.
  EXPECT_THAT(JournalOf({".1", ".2", ".3", ".4", "stop", ".freed", ".resumed"}),
              ElementsAre("before.1", "after.1", "other.1",                                     // frame 1
                          "before.2", "before.freed", "after.freed", "stopper.after-stop",      // frame 2
                          "stopper.freed", "other.2", "other.3", "other.4"));
  // Stopped and freed within one frame: the stopper reaches its next co_await in frame 2, and its
  // frame is destroyed there instead of being resumed in frame 3.
  EXPECT_EQ(FrameOf("stopper.freed"), 2u);
  EXPECT_EQ(p.RunningSequences(), 0u);
  EXPECT_EQ(other.RunningSequences(), 1u);
}

TEST_F(Sequences, StoppingOneLeavesTheOthers) {
  JournalProbe& p = AddProbe("Runner");
  engine::SequenceId a = p.StartSequence(Ticker(&eng(), "alpha"));
  p.StartSequence(Ticker(&eng(), "beta"));
  Frames(1);
  ClearJournal();

  p.StopSequence(a);
  EXPECT_THAT(Journal(), ElementsAre("alpha.freed")) << "a sequence not executing is freed at once";
  EXPECT_FALSE(eng().scheduler().IsRunning(a));
  Frames(1);
  // The ticker wrote "beta.0" when it started and "beta.1" in the first frame, so "beta.2" shows
  // that it went on without a gap.
  EXPECT_THAT(JournalOf({"alpha.", "beta."}), ElementsAre("alpha.freed", "beta.2"));
  p.StopSequence(a);  // stopping again is harmless
  // 0 is what StartSequence returns when nothing was started, so callers may hand such an id back
  // without checking it.
  p.StopSequence(0);
  EXPECT_EQ(p.RunningSequences(), 1u);
}

TEST_F(Sequences, SequenceCanStopItselfById) {
  JournalProbe& p = AddProbe("Runner");
  // The id comes in through a pointer because StartSequence returns it after the body has already
  // run to its first wait. It is read after that wait, when the caller's variable has been filled
  // in.
  auto self = [](JournalProbe* owner, engine::SequenceId* id) -> engine::Sequence {
    FrameGuard guard{&owner->engine(), "self"};
    co_await engine::NextFrame();
    owner->StopSequence(*id);
    Note(owner->engine().frameCount(), "self.after-stop");
    co_await engine::NextFrame();
    Note(owner->engine().frameCount(), "self.resumed");
  };
  engine::SequenceId id = 0;
  id = p.StartSequence(self(&p, &id));
  Frames(3);
  EXPECT_THAT(JournalOf({"self."}), ElementsAre("self.after-stop", "self.freed"));
  EXPECT_EQ(FrameOf("self.freed"), 1u);
}

TEST_F(Sequences, SequencesDieWithTheirComponent) {
  JournalProbe& p = AddProbe("Runner");
  // A second component on the same object. Destroying the first one alone then shows that a
  // sequence belongs to its component and not to the object.
  JournalProbe& sibling = *p.gameObject().AddComponent<DerivedProbe>();
  p.StartSequence(Ticker(&eng(), "mine"));
  sibling.StartSequence(Ticker(&eng(), "sibling"));
  Frames(1);
  ClearJournal();

  eng().Destroy(p);
  // Checked before another frame runs: Destroy frees the suspended sequence within the call.
  EXPECT_THAT(JournalOf({".freed"}), ElementsAre("mine.freed"));
  Frames(2);
  EXPECT_THAT(JournalOf({"mine.", "sibling."}), ElementsAre("mine.freed", "sibling.2", "sibling.3"));
}

TEST_F(Sequences, DestroyingTheObjectFromInsideASequenceEndsItAfterItSuspends) {
  JournalProbe& p = AddProbe("Runner");
  auto doom = [](JournalProbe* self) -> engine::Sequence {
    FrameGuard guard{&self->engine(), "doom"};
    co_await engine::NextFrame();
    // Destroys the object whose component owns this running sequence. The coroutine cannot be
    // freed while it executes, so it carries on to its next wait and ends there, and
    // "doom.resumed" is not written.
    self->engine().Destroy(self->gameObject());
    Note(0, "doom.label=" + self->label);  // the component's memory is still there
    co_await engine::NextFrame();
    Note(0, "doom.resumed");
  };
  p.label = "kept";
  p.StartSequence(doom(&p));
  ClearJournal();
  Frames(3);
  EXPECT_THAT(JournalOf({"kept", ".freed", ".resumed"}), ElementsAre("doom.label=kept", "doom.freed"));
}

TEST_F(Sequences, HidingTheObjectStopsThemAndShowingDoesNotResume) {
  JournalProbe& p = AddProbe("Runner");
  p.StartSequence(Ticker(&eng(), "tick"));
  Frames(1);
  ClearJournal();

  p.gameObject().SetActive(false);
  // OnDisable is noted before the sequence is freed, and both happen inside SetActive without
  // waiting for a frame.
  EXPECT_THAT(Journal(), ElementsAre("Runner.OnDisable", "tick.freed"));
  p.gameObject().SetActive(true);
  ClearJournal();
  Frames(2);
  // Showing the object again brings back its callbacks but not its sequences; whoever wants the
  // ticker has to start it anew.
  EXPECT_THAT(JournalOf({"tick."}), IsEmpty());
  EXPECT_EQ(p.RunningSequences(), 0u);
}

TEST_F(Sequences, HidingAParentStopsTheChildsSequences) {
  JournalProbe& parent = AddProbe("Parent");
  JournalProbe& child = AddProbe("Child", &parent.gameObject());
  child.StartSequence(Ticker(&eng(), "child"));
  // The child's own active flag is left alone. Being hidden through its parent is enough to end
  // what runs on it.
  parent.gameObject().SetActive(false);
  EXPECT_EQ(child.RunningSequences(), 0u);
  EXPECT_THAT(JournalOf({"child.freed"}), ElementsAre("child.freed"));
}

TEST_F(Sequences, StartingOnAnInactiveObjectLogsAndRunsNothing) {
  JournalProbe& p = AddProbe("Sleeper");
  p.gameObject().SetActive(false);
  ClearJournal();

  // The second argument is the name the error message uses. The Sequence object is created but its
  // body is not entered, so no "s.begin" appears, and the returned 0 tells the caller that nothing
  // runs.
  EXPECT_EQ(p.StartSequence(WaitOnce(&eng(), "s", WaitKind::NextFrame, 0), "Nap"), 0u);
  EXPECT_EQ(p.StartSequence("Blink"), 0u);
  Frames(2);
  EXPECT_THAT(JournalOf({".begin", ".end"}), IsEmpty());
  EXPECT_EQ(eng().scheduler().Count(), 0u);
  EXPECT_THAT(TakeErrors(),
              ElementsAre("Sequence JournalProbe.Nap cannot start: the object \"Sleeper\" is inactive",
                          "Sequence JournalProbe.Blink cannot start: the object \"Sleeper\" is inactive"));
}

TEST_F(Sequences, ExceptionIsLoggedAndEndsOnlyThatSequence) {
  JournalProbe& p = AddProbe("Runner");
  // Covers both places an exception can come from: inside StartSequence, before the first wait,
  // and inside a later frame's resumption. In either case the guard shows that the coroutine's
  // frame is still cleaned up.
  auto thrower = [](engine::Engine* e, bool atOnce) -> engine::Sequence {
    FrameGuard guard{e, atOnce ? "early" : "late"};
    if (atOnce) throw std::runtime_error("at once");
    co_await engine::NextFrame();
    throw std::runtime_error("after a frame");
  };
  // The exception does not reach this caller; it is logged under the given name, and the next two
  // sequences start as usual.
  p.StartSequence(thrower(&eng(), true), "Early");
  p.StartSequence(thrower(&eng(), false), "Late");
  p.StartSequence(Ticker(&eng(), "steady"));
  Frames(3);

  EXPECT_THAT(TakeErrors(), ElementsAre("Exception in sequence JournalProbe.Early: at once",
                                        "Exception in sequence JournalProbe.Late: after a frame"));
  EXPECT_THAT(JournalOf({".freed"}), ElementsAre("early.freed", "late.freed"));
  EXPECT_EQ(FrameOf("late.freed"), 1u);
  EXPECT_THAT(JournalOf({"steady.3"}), ElementsAre("steady.3"));
  EXPECT_EQ(p.RunningSequences(), 1u);
}

TEST_F(Sequences, StartedByOperationName) {
  JournalProbe& p = AddProbe("Runner");
  ClearJournal();
  EXPECT_NE(p.StartSequence("Blink"), 0u);
  EXPECT_THAT(Journal(), ElementsAre("Runner.Blink.begin"));
  Frames(1);
  EXPECT_EQ(FrameOf("Runner.Blink.end"), 1u);

  // Through the registry, as a control binding or the driver would.
  const engine::OpInfo* op = p.classInfo()->FindOp("Blink");
  ASSERT_NE(op, nullptr);
  EXPECT_TRUE(op->returnsSequence);
  // Invoking the operation also starts the sequence it returns, on the probe it was invoked on.
  // The Blink started earlier ended in frame 1, so the count of 1 below is the new one.
  engine::InvokeOp(*op, p, {});
  EXPECT_EQ(p.RunningSequences(), 1u);

  // Ping fails with the same message as a name that does not exist, so the log does not tell the
  // two cases apart.
  EXPECT_EQ(p.StartSequence("Ping"), 0u) << "not a sequence";
  EXPECT_EQ(p.StartSequence("Nothing"), 0u);
  EXPECT_THAT(TakeErrors(), ElementsAre("Sequence JournalProbe.Ping cannot start: no such sequence",
                                        "Sequence JournalProbe.Nothing cannot start: no such sequence"));
}

}  // namespace
}  // namespace enginetest
