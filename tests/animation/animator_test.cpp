// Animators, frame by frame: sampling, events and their receivers, playing states, hiding,
// fading, and where in the frame all of it happens.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "animation_fixture.h"
#include "platform/ui/animation/animation_system.h"

namespace animtest {
namespace {

using ::testing::AllOf;
using ::testing::ElementsAre;
using ::testing::HasSubstr;
using ::testing::IsEmpty;

using engine::Animator;
using engine::GameObject;
using engine::Transform;

class Animators : public AnimationTest {
 protected:
  // A controller "<state>.controller" whose only (and default) state plays `clipText`.
  void OneState(const std::string& state, std::string_view clipText, bool isDefault = true) {
    // The clip is stored before the controller that names it. For "Move" this gives "Move.anim"
    // and the controller text {"default": "Move", "states": {"Move": "Move.anim"}}. Without
    // isDefault the "default" entry is left out, and the state waits for a Play call.
    UseClip(state + ".anim", clipText);
    UseController(state + ".controller", std::string("{") + (isDefault ? "\"default\": \"" + state + "\", " : "") +
                                             "\"states\": {\"" + state + "\": \"" + state + ".anim\"}}");
  }
};

// ---------------------------------------------------------------- sampling

struct SampleCase {
  int frame;  // frames of 1/60 s since the state started
  float x, y;
  float sx, sy;
};

TEST_F(Animators, CurvesAreSampledAtExactFramesLinearOrStepped) {
  OneState("Move", R"({"length": 1, "curves": [
      {"property": "position", "keys": [[0, 0, 0], [0.5, 30, -60], [1, 30, 0]]},
      {"property": "scale", "keys": [[0, 1, 1], [0.25, 2, 2], [0.5, 3, 4]], "interpolation": "step"}]})");
  Animator& world = MakeAnimated("World", "Move.controller", [](GameObject& o, Animator&) {
    o.transform().SetLocalPosition({7, 7, 5});
    o.transform().SetLocalScale({1, 1, 9});
  });
  Animator& rect = MakeAnimated("Rect", "Move.controller", [](GameObject& o, Animator&) { o.transform().MakeRect(); });
  Transform& wt = world.transform();
  Transform& rt = rect.transform();

  const SampleCase table[] = {
      {0, 0, 0, 1, 1},       // entered on enable: the first key at once
      {1, 1, -2, 1, 1},      //
      {14, 14, -28, 1, 1},   // a step holds until its key's frame...
      {15, 15, -30, 2, 2},   // ...and changes exactly on it
      {29, 29, -58, 2, 2},   //
      {30, 30, -60, 3, 4},   // a key between segments
      {45, 30, -30, 3, 4},   // halfway along the second segment
      {60, 30, 0, 3, 4},     // the end
      {90, 30, 0, 3, 4},     // held
  };
  int at = 0;
  for (const SampleCase& c : table) {
    Frames(c.frame - at);
    at = c.frame;
    SCOPED_TRACE("frame " + std::to_string(c.frame));
    EXPECT_NEAR(wt.localPosition().x, c.x, 1e-3);
    EXPECT_NEAR(wt.localPosition().y, c.y, 1e-3);
    EXPECT_EQ(wt.localPosition().z, 5) << "z is not animated";
    EXPECT_FLOAT_EQ(wt.localScale().x, c.sx);
    EXPECT_FLOAT_EQ(wt.localScale().y, c.sy);
    EXPECT_EQ(wt.localScale().z, 9);
    EXPECT_NEAR(rt.rect().anchoredPosition.x, c.x, 1e-3) << "an interface object moves its rect";
    EXPECT_NEAR(rt.rect().anchoredPosition.y, c.y, 1e-3);
  }
  EXPECT_FLOAT_EQ(world.normalizedTime(), 1.0f);
}

TEST_F(Animators, AFinishedClipStopsWritingItsProperties) {
  OneState("Once", R"({"length": 0.1, "curves": [{"property": "position", "keys": [[0, 0, 0], [0.1, 10, 0]]}]})");
  Animator& a = MakeAnimated("Obj", "Once.controller");
  Frames(6);
  EXPECT_FLOAT_EQ(a.transform().localPosition().x, 10);
  a.transform().SetLocalPosition({-3, 0, 0});  // game code takes over once the clip is done
  Frames(5);
  EXPECT_FLOAT_EQ(a.transform().localPosition().x, -3);
}

// ---------------------------------------------------------------- events and time

TEST_F(Animators, EventsFireOnceInTheirFrameInTimeOrder) {
  // 0.305 and 0.315 both fall in frame 19, (0.3, 0.3167]; the file lists them backwards.
  OneState("Ticks", R"({"length": 0.5, "events": [
      {"time": 0, "function": "Label", "arg": "start"},
      {"time": 0.3, "function": "Label", "arg": "mid"},
      {"time": 0.315, "function": "Label", "arg": "b"},
      {"time": 0.305, "function": "Label", "arg": "a"},
      {"time": 0.5, "function": "Label", "arg": "end"}]})");
  // Ninety frames are three times the clip's length, which shows that the events do not fire again
  // after the end. A frame covers the time after the previous frame's end up to and including its
  // own, so 0.3 s falls in frame 18 and 0.5 s in frame 30. The event at time 0 belongs to the
  // first frame.
  Animator& a = MakeAnimated("Obj", "Ticks.controller");
  Frames(90);
  EXPECT_THAT(Journal(), ElementsAre("1 Obj.Label(start)", "18 Obj.Label(mid)", "19 Obj.Label(a)", "19 Obj.Label(b)",
                                     "30 Obj.Label(end)"));
  EXPECT_FLOAT_EQ(a.normalizedTime(), 1.0f);
  EXPECT_THAT(TakeErrors(), IsEmpty());
}

TEST_F(Animators, LoopingClipFiresEveryPassAlsoWhenAFrameWrapsPastTheEnd) {
  OneState("Spin", R"({"length": 0.1, "loop": true, "events": [
      {"time": 0.09, "function": "Label", "arg": "late"},
      {"time": 0.01, "function": "Label", "arg": "early"},
      {"time": 0, "function": "Label", "arg": "zero"}]})");
  Animator& a = MakeAnimated("Obj", "Spin.controller");
  // Frames of 0.04 s: frame 3 ends at 0.12, past the end; frame 5 lands on it exactly, which
  // is also the next pass's time 0.
  Frames(8, 0.04);
  // Frame n ends at n * 0.04 s and the passes begin at 0, 0.1, 0.2 and 0.3. Frame 3 covers 0.08 to
  // 0.12 and so meets late at 0.09, zero at 0.1 and early at 0.11. Frame 5 ends on 0.2, which
  // takes in late at 0.19 and zero, and leaves early at 0.21 to frame 6. Frames 2, 4 and 7 contain
  // no event; frame 7 ends at 0.28, just before late at 0.29.
  EXPECT_THAT(Journal(), ElementsAre("1 Obj.Label(zero)", "1 Obj.Label(early)",                            //
                                     "3 Obj.Label(late)", "3 Obj.Label(zero)", "3 Obj.Label(early)",       //
                                     "5 Obj.Label(late)", "5 Obj.Label(zero)",                             //
                                     "6 Obj.Label(early)",                                                 //
                                     "8 Obj.Label(late)", "8 Obj.Label(zero)", "8 Obj.Label(early)"));
  // A looping clip's normalized time keeps counting whole passes: 0.32 s over 0.1 s is 3.2.
  EXPECT_NEAR(a.normalizedTime(), 3.2f, 1e-4);

  // One long frame covering two and a half passes fires each pass's events.
  Journal().clear();
  // Playing the state that is already running starts it again from 0. The single frame then covers
  // 0 to 0.25 s: zero at 0, 0.1 and 0.2, early at 0.01, 0.11 and 0.21, and late at 0.09 and 0.19,
  // which makes eight entries.
  a.Play("Spin");
  Frames(1, 0.25);
  EXPECT_EQ(JournalOf("9 Obj.Label(zero)").size(), 3u);
  EXPECT_EQ(JournalOf("9 Obj.Label(early)").size(), 3u);
  EXPECT_EQ(JournalOf("9 Obj.Label(late)").size(), 2u);
  EXPECT_EQ(Journal().size(), 8u);
  EXPECT_NEAR(a.normalizedTime(), 2.5f, 1e-4);
}

TEST_F(Animators, EventsReachEveryComponentOfTheAnimatorsObjectWithTheirArgument) {
  // All events share one time, so they have to fire in the order of the list. They mix matching
  // arguments, wrong kinds, a missing argument, a surplus one, a throwing receiver and an unknown
  // name. The integer 2 is accepted where a float is expected, but the integer 1 is refused for a
  // boolean.
  OneState("Calls", R"({"length": 1, "events": [
      {"time": 0.1, "function": "Count", "arg": 3},
      {"time": 0.1, "function": "Speed", "arg": 2.5},
      {"time": 0.1, "function": "Speed", "arg": 2},
      {"time": 0.1, "function": "Flag", "arg": true},
      {"time": 0.1, "function": "Label", "arg": "hi"},
      {"time": 0.1, "function": "Mark"},
      {"time": 0.1, "function": "Fail"},
      {"time": 0.1, "function": "Count", "arg": "x"},
      {"time": 0.1, "function": "Mark", "arg": 1},
      {"time": 0.1, "function": "Count"},
      {"time": 0.1, "function": "Flag", "arg": 1},
      {"time": 0.1, "function": "Nope"},
      {"time": 0.1, "function": "Label", "arg": "after"}]})");
  // The second receiver on the same object should get Mark too. The child has its own EventProbe,
  // so an event passed down the hierarchy would show up as a "Child" line in the journal.
  Animator& a = MakeAnimated("Obj", "Calls.controller", [this](GameObject& o, Animator&) {
    o.AddComponent<EchoProbe>();
    o.AddChild(eng().CreateDetached("Child")).AddComponent<EventProbe>();
  });
  Frames(10);
  // A failing receiver is logged and the rest of the frame's events still fire; a child's
  // components are not receivers.
  EXPECT_THAT(Journal(), ElementsAre("6 Obj.Count(3)", "6 Obj.Speed(2.500000)", "6 Obj.Speed(2.000000)",
                                     "6 Obj.Flag(true)", "6 Obj.Label(hi)", "6 Obj.Mark()", "6 Obj.Echo.Mark()",
                                     "6 Obj.Fail()", "6 Obj.Label(after)"));
  EventProbe& p = ProbeOf(a);
  EXPECT_EQ(p.count, 3) << "an argument of the wrong kind does not call";
  EXPECT_TRUE(p.flag);

  const std::string where = "Animator on \"Obj\": state \"Calls\" (clip \"Calls.anim\"): ";
  // The errors come in event order. A wrong argument is reported for each component that has the
  // operation, so Mark with 1 gives two entries, while a name that no component has gives one for
  // the whole object.
  EXPECT_THAT(TakeErrors(),
              ElementsAre(where + "exception in event EventProbe.Fail: probe failure",
                          where + "event \"Count\" at 0.1 s gives a text, but EventProbe.Count takes an integer",
                          where + "event \"Mark\" at 0.1 s gives an integer, but EventProbe.Mark takes no argument",
                          where + "event \"Mark\" at 0.1 s gives an integer, but EchoProbe.Mark takes no argument",
                          where + "event \"Count\" at 0.1 s gives no argument, but EventProbe.Count takes an integer",
                          where + "event \"Flag\" at 0.1 s gives an integer, but EventProbe.Flag takes a boolean",
                          where + "event at 0.1 s calls \"Nope\", which no component of \"Obj\" has"));
}

// ---------------------------------------------------------------- playing states

TEST_F(Animators, PlayFromAnEventStopsTheOldClipAndStartsTheNewOneAtOnce) {
  UseClip("first.anim", R"({"length": 1,
      "curves": [{"property": "position", "keys": [[0, 100, 0], [1, 200, 0]]}],
      "events": [{"time": 0.1, "function": "PlayState", "arg": "Second"},
                 {"time": 0.1, "function": "Mark"},
                 {"time": 0.2, "function": "Label", "arg": "first.late"}]})");
  UseClip("second.anim", R"({"length": 1,
      "curves": [{"property": "position", "keys": [[0, -5, -5], [1, -5, 5]]}],
      "events": [{"time": 0, "function": "Label", "arg": "second.start"},
                 {"time": 0.05, "function": "Label", "arg": "second.mid"}]})");
  UseController("chain.controller", R"({"default": "First", "states": {"First": "first.anim", "Second": "second.anim"}})");
  Animator& a = MakeAnimated("Obj", "chain.controller");

  Frames(6);
  EXPECT_EQ(a.state(), "Second");
  EXPECT_FLOAT_EQ(a.normalizedTime(), 0) << "a state played inside the step starts stepping next frame";
  EXPECT_FLOAT_EQ(a.transform().localPosition().y, -5) << "the new state's first pose, not the old one's";
  Frames(30);
  EXPECT_THAT(Journal(), ElementsAre("6 Obj.PlayState(Second)", "7 Obj.Label(second.start)", "9 Obj.Label(second.mid)"));

  // Unknown states and inactive animators change nothing.
  const double before = a.stateTime();
  a.Play("Nowhere");
  EXPECT_THAT(TakeErrors(), ElementsAre("Animator on \"Obj\" cannot play \"Nowhere\": controller \"chain.controller\" "
                                        "has no such state"));
  EXPECT_EQ(a.state(), "Second");
  EXPECT_EQ(a.stateTime(), before);
  a.SetEnabled(false);
  a.Play("First");
  EXPECT_TRUE(log_->Contains(engine::LogLevel::Warning, "Animator on \"Obj\" cannot play \"First\": it is not active"));
  EXPECT_EQ(a.state(), "Second");
}

// The parameter says whether the animator being played is created before the one that plays it.
class PlayedByAnotherAnimator : public Animators, public ::testing::WithParamInterface<bool> {};

// Whether the played animator steps before or after the one whose event plays it, its new
// state takes its first step in the next frame.
TEST_P(PlayedByAnotherAnimator, StartsSteppingNextFrameInEitherOrder) {
  const bool calleeFirst = GetParam();
  UseClip("cue.anim", R"({"length": 1, "events": [{"time": 0.1, "function": "Cue", "arg": "Answer"}]})");
  UseClip("wait.anim", R"({"length": 1})");
  UseClip("answer.anim", R"({"length": 1, "events": [{"time": 0, "function": "Label", "arg": "answer"}]})");
  UseController("caller.controller", R"({"default": "Cue", "states": {"Cue": "cue.anim"}})");
  UseController("callee.controller", R"({"default": "Wait", "states": {"Wait": "wait.anim", "Answer": "answer.anim"}})");
  // Creation order decides the stepping order of these two top-level objects. The pointer stays
  // null when the caller has to come first, and is filled in right after the caller is made.
  Animator* callee = calleeFirst ? &MakeAnimated("Callee", "callee.controller") : nullptr;
  Animator& caller = MakeAnimated("Caller", "caller.controller");
  if (!callee) callee = &MakeAnimated("Callee", "callee.controller");
  ProbeOf(caller).partner = callee;
  Frames(8);
  // The cue at 0.1 s falls in frame 6. With the callee placed after the caller, its turn in frame
  // 6 is still to come when Cue plays the state, so an answer in that frame would mean that the
  // new state had stepped too early.
  EXPECT_THAT(Journal(), ElementsAre("6 Caller.Cue(Answer)", "7 Callee.Label(answer)"));
}

INSTANTIATE_TEST_SUITE_P(Order, PlayedByAnotherAnimator, ::testing::Bool(),
                         [](const ::testing::TestParamInfo<bool>& info) {
                           return std::string(info.param ? "CalleeFirst" : "CalleeAfter");
                         });

TEST_F(Animators, PlayByRegisteredNameAndTheDriversReadOnlyProperties) {
  // The clip is stored without a default state, so the 70 frames that follow must pass without any
  // event or state time.
  OneState("Idle", R"({"length": 2, "events": [{"time": 1, "function": "Mark"}]})", /*isDefault=*/false);
  Animator& a = MakeAnimated("Obj", "Idle.controller");
  EXPECT_EQ(a.state(), "") << "no default state: nothing plays";
  Frames(70);
  EXPECT_THAT(Journal(), IsEmpty());

  const engine::ClassInfo& info = *a.classInfo();
  // Goes through the class information, looking the operation up by its name, instead of calling
  // Play directly. The state begins after frame 70, so its event at 1 s, 60 frames later, fires in
  // frame 130. One second of a clip of 2 s also gives the normalized time of 0.5 checked below.
  engine::InvokeOp(*info.FindOp("Play"), a, std::string("Idle"));
  Frames(60);
  EXPECT_THAT(Journal(), ElementsAre("130 Obj.Mark()"));
  EXPECT_EQ(engine::ValueToText(info.FindField("state")->get(a)), "Idle");
  EXPECT_NEAR(engine::ValueToDouble(info.FindField("normalizedTime")->get(a)), 0.5, 1e-5);
  // A read-only field has a getter but an empty setter.
  EXPECT_FALSE(info.FindField("state")->set) << "read only";
  EXPECT_FALSE(info.FindField("normalizedTime")->set);
}

// ---------------------------------------------------------------- hiding

struct HideCase {
  const char* name;
  bool hideParent;  // else the animator's own object
  bool keepState;
  std::vector<std::string> journal;
};

// GoogleTest finds this overload through the namespace of HideCase and prints the name in messages
// instead of the raw bytes.
void PrintTo(const HideCase& c, std::ostream* os) { *os << c.name; }

class Hiding : public Animators, public ::testing::WithParamInterface<HideCase> {};

// Hidden after frame 10 for 60 frames, then shown again for 30.
TEST_P(Hiding, HiddenAnimatorIsNotAdvanced) {
  const HideCase& c = GetParam();
  OneState("Tick", R"({"length": 1, "events": [
      {"time": 0, "function": "Label", "arg": "start"}, {"time": 0.3, "function": "Label", "arg": "mid"}]})");
  GameObject& parent = eng().CreateObject("Parent");
  // keepStateOnDisable is set in the prepare step, before the animator first becomes active.
  Animator& a = MakeAnimated("Obj", "Tick.controller", [&](GameObject&, Animator& anim) { anim.keepStateOnDisable = c.keepState; },
                             &parent);
  // Hiding the parent makes the animator inactive without changing its own object's flag; both
  // ways must give the same result.
  GameObject& hidden = c.hideParent ? parent : a.gameObject();
  Frames(10);
  hidden.SetActive(false);
  Frames(60);
  // Holds for the restarting cases as well: the old time stays readable while the object is
  // hidden, and the restart happens only when it is shown again.
  EXPECT_NEAR(a.stateTime(), 10 * kDt, 1e-9);
  hidden.SetActive(true);
  Frames(30);
  // "mid" at 0.3 s needs 18 steps. After a restart they are counted from frame 70, which gives 88.
  // When the state is kept, 10 of them were made before hiding, so 8 remain and it fires in frame
  // 78.
  EXPECT_EQ(Journal(), c.journal);
}

INSTANTIATE_TEST_SUITE_P(
    Table, Hiding,
    ::testing::Values(
        // Shown again, it enters the default state afresh: "start" again in frame 71.
        HideCase{"OwnObjectRestarts", false, false, {"1 Obj.Label(start)", "71 Obj.Label(start)", "88 Obj.Label(mid)"}},
        HideCase{"ParentRestarts", true, false, {"1 Obj.Label(start)", "71 Obj.Label(start)", "88 Obj.Label(mid)"}},
        // Kept, it resumes at 10 frames in: "mid" 8 frames after it is shown.
        HideCase{"OwnObjectResumes", false, true, {"1 Obj.Label(start)", "78 Obj.Label(mid)"}},
        HideCase{"ParentResumes", true, true, {"1 Obj.Label(start)", "78 Obj.Label(mid)"}}),
    [](const ::testing::TestParamInfo<HideCase>& info) { return std::string(info.param.name); });

TEST_F(Animators, ActiveCurvesShowAndHideTheirTargets) {
  OneState("Blink", R"({"length": 0.2, "loop": true, "curves": [
      {"path": "Lamp", "property": "active", "keys": [[0, 1], [0.1, 0]]}]})");
  // The lamp begins hidden, so seeing it active before any frame has run proves that entering the
  // state applied the curve.
  Animator& a = MakeAnimated("Obj", "Blink.controller",
                             [this](GameObject& o, Animator&) { o.AddChild(eng().CreateDetached("Lamp")).SetActive(false); });
  GameObject& lamp = *a.gameObject().FindChild("Lamp");
  EXPECT_TRUE(lamp.activeSelf()) << "shown by the pose at time 0";
  // The key that hides the lamp is at 0.1 s, which is frame 6, so frame 5 must still show it.
  // Frame 12 ends the pass of 0.2 s and is also time 0 of the next one, where the first key shows
  // the lamp again.
  Frames(5);
  EXPECT_TRUE(lamp.activeSelf());
  Frames(1);
  EXPECT_FALSE(lamp.activeSelf());
  Frames(6);
  EXPECT_TRUE(lamp.activeSelf()) << "shown again on the next pass";
}

// ---------------------------------------------------------------- fading

TEST_F(Animators, AlphaFadesEveryRegisteredColourOfTheTarget) {
  // Only the first curve can work fully: "Bare" exists but has nothing to fade, and
  // "Missing/Child" does not exist. The two bad curves must be reported without stopping the good
  // one.
  OneState("Fade", R"({"length": 0.5, "curves": [
      {"path": "Icon", "property": "alpha", "keys": [[0, 1], [0.5, 0]]},
      {"path": "Bare", "property": "alpha", "keys": [[0, 1]]},
      {"path": "Missing/Child", "property": "position", "keys": [[0, 1, 1]]}]})");
  Animator& a = MakeAnimated("Fader", "Fade.controller", [this](GameObject& o, Animator&) {
    o.AddComponent<Tint>();
    GameObject& icon = o.AddChild(eng().CreateDetached("Icon"));
    icon.AddComponent<Tint>();
    icon.AddComponent<ColorName>();
    // A second Tint on the same object with a different colour and an alpha of 0.3. It must end up
    // with the same alpha as the first, which shows that the curve sets the value and does not
    // scale what was there.
    icon.AddComponent<Tint>()->color = {1, 0, 0, 0.3f};
    o.AddChild(eng().CreateDetached("Bare"));
  });
  const std::string where = "Animator on \"Fader\": state \"Fade\" (clip \"Fade.anim\"): ";
  // No frame has run yet, so the targets are looked up when the state is entered. Curve numbers
  // start at 0, which makes "Bare" curve 1.
  EXPECT_THAT(TakeErrors(), ElementsAre(where + "curve 1: \"Bare\" has no component with a colour field to fade",
                                        where + "curve 2: no object \"Missing/Child\" below \"Fader\""));

  Frames(15);
  GameObject& icon = *a.gameObject().FindChild("Icon");
  auto tints = icon.GetComponents<Tint>();
  // Stops the test here if the count is wrong, since the lines below index both elements.
  ASSERT_EQ(tints.size(), 2u);
  // 15 frames are 0.25 s, half of the fade from 1 to 0.
  EXPECT_NEAR(tints[0]->color.a, 0.5f, 1e-5);
  EXPECT_NEAR(tints[1]->color.a, 0.5f, 1e-5);
  EXPECT_EQ(tints[0]->color.r, 0.2f) << "only alpha changes";
  EXPECT_EQ(tints[0]->color.g, 0.4f);
  EXPECT_EQ(tints[0]->color.b, 0.6f);
  EXPECT_EQ(tints[1]->color.r, 1.0f);
  EXPECT_EQ(icon.GetComponent<ColorName>()->color, "red") << "a field named color that is no colour is left alone";
  EXPECT_EQ(a.gameObject().GetComponent<Tint>()->color.a, 1.0f) << "the animator's own object is not the target";
  Frames(15);
  EXPECT_NEAR(tints[0]->color.a, 0.0f, 1e-5);
}

// ---------------------------------------------------------------- place in the frame

// Writes "Update" every frame, "sequence" from a sequence resumed every frame, and plays
// "Go" on `stage` in frame `playIn`.
class StepOrderProbe : public engine::Component {
 public:
  engine::Ref<Animator> stage;
  // The journal's frames start at 1, so the default of 0 plays nothing.
  uint64_t playIn = 0;
  void Start() override { StartSequence(Loop()); }
  void Update() override {
    Note(engine(), "Update");
    if (engine().frameCount() == playIn) stage->Play("Go");
  }
  // The loop has no end; waiting for the next frame on each pass is what hands control back to the
  // engine.
  engine::Sequence Loop() {
    for (;;) {
      co_await engine::NextFrame();
      Note(engine(), "sequence");
    }
  }
};

TEST_F(Animators, EventsFireAtTheAnimationStepAfterSequencesAndTweens) {
  OneState("Go", R"({"length": 1, "events": [{"time": 0, "function": "Mark"}, {"time": 0.05, "function": "Label", "arg": "later"}]})",
           /*isDefault=*/false);
  Animator& stage = MakeAnimated("Stage", "Go.controller");
  GameObject& driver = eng().CreateObject("Driver");
  auto* probe = driver.AddComponent<StepOrderProbe>();
  probe->stage = &stage;
  probe->playIn = 3;
  engine::Engine* e = &eng();
  eng().tweens().Value(0, 1, 100).SetOnUpdate([e](float) { Note(*e, "tween"); });
  Frames(6);
  // Played in Update of frame 3: its time-0 event fires in the same frame, at step 8; the
  // event at 0.05 three steps later.
  EXPECT_THAT(JournalOf("3 "), ElementsAre("3 Update", "3 sequence", "3 tween", "3 Stage.Mark()"));
  EXPECT_THAT(JournalOf("5 "), ElementsAre("5 Update", "5 sequence", "5 tween", "5 Stage.Label(later)"));
  EXPECT_THAT(JournalOf("Stage."), ElementsAre("3 Stage.Mark()", "5 Stage.Label(later)"));
}

TEST_F(Animators, AnimatorsStepInHierarchyOrderNotInTheOrderTheyWereEnabled) {
  OneState("Beat", R"({"length": 1, "events": [{"time": 0.1, "function": "Mark"}]})");
  // First is created inactive and shown only after Second is already running. Stepping in the
  // order of enabling would therefore put Second ahead in the journal.
  Animator& first = MakeAnimated("First", "Beat.controller", [](GameObject& o, Animator&) { o.SetActive(false); });
  MakeAnimated("Second", "Beat.controller");
  first.gameObject().SetActive(true);
  Frames(6);
  EXPECT_THAT(Journal(), ElementsAre("6 First.Mark()", "6 Second.Mark()"));
}

TEST_F(Animators, AnimatorsDestroyedOrShownDuringTheStepAreHandled) {
  // The killer is created first, so its events run before the other two take their turn in the
  // same frame. Vanish and Mark share a time to show that destroying the object also cuts off
  // events due at that same instant.
  UseClip("killer.anim", R"({"length": 1, "events": [
      {"time": 0.1, "function": "Smash"}, {"time": 0.1, "function": "Reveal"},
      {"time": 0.2, "function": "Vanish"}, {"time": 0.2, "function": "Mark"}]})");
  UseClip("beat.anim", R"({"length": 1, "events": [{"time": 0, "function": "Label", "arg": "start"},
                                                    {"time": 0.1, "function": "Mark"}]})");
  UseController("killer.controller", R"({"default": "Kill", "states": {"Kill": "killer.anim"}})");
  UseController("beat.controller", R"({"default": "Beat", "states": {"Beat": "beat.anim"}})");
  Animator& killer = MakeAnimated("Killer", "killer.controller");
  Animator& victim = MakeAnimated("Victim", "beat.controller");
  Animator& sleeper = MakeAnimated("Sleeper", "beat.controller", [](GameObject& o, Animator&) { o.SetActive(false); });
  // The targets are set after all three objects exist and before the first frame; Smash and Reveal
  // need them in frame 6.
  ProbeOf(killer).victim = &victim.gameObject();
  ProbeOf(killer).sleeper = &sleeper.gameObject();
  // This reference is taken while the object lives and tests false once it has been destroyed,
  // which is what the check after the run relies on.
  engine::Ref<GameObject> killerObject = &killer.gameObject();
  auto& system = eng().Service<engine::AnimationSystem>();

  Frames(20);
  // The victim dies before its turn in frame 6; the sleeper, woken in that step, starts next
  // frame; the killer destroys itself in frame 12 and its remaining event never fires.
  EXPECT_THAT(Journal(), ElementsAre("1 Victim.Label(start)", "6 Killer.Smash()", "6 Killer.Reveal()",
                                     "7 Sleeper.Label(start)", "12 Killer.Vanish()", "12 Sleeper.Mark()"));
  EXPECT_FALSE(killerObject);
  // Victim and killer have left the system, so the sleeper is the one animator still counted. It
  // began in frame 7, and its sixth step, frame 12, reaches 0.1 s, which is why its Mark stands
  // right after Vanish.
  EXPECT_EQ(system.count(), 1u);
  EXPECT_THAT(TakeErrors(), IsEmpty());
}

TEST_F(Animators, UnscaledAnimatorsRunOnRealTime) {
  OneState("Beat", R"({"length": 1, "events": [{"time": 0.1, "function": "Mark"}]})");
  MakeAnimated("Scaled", "Beat.controller");
  MakeAnimated("Real", "Beat.controller", [](GameObject&, Animator& a) { a.unscaledTime = true; });
  eng().time().SetTimeScale(0.5f);
  Frames(12);
  EXPECT_THAT(Journal(), ElementsAre("6 Real.Mark()", "12 Scaled.Mark()"));
}

}  // namespace
}  // namespace animtest
