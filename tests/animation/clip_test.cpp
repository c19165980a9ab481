// Clip and controller files: what a good file gives, and how a bad one is refused.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "animation_fixture.h"

namespace animtest {
namespace {

using ::testing::ElementsAre;
using ::testing::HasSubstr;
using ::testing::StartsWith;

using engine::AnimatedProperty;
using engine::AnimationClip;
using engine::AnimationError;
using engine::AnimatorController;
using engine::Interpolation;

// Checks what clip and controller files turn into, along two routes. ClipFiles asks the engine's
// asset store for files by name and inspects the objects it returns, while the bad-file tests hand
// JSON text straight to the two parse functions. Refusals are table driven: a row holds the text
// and the parts its AnimationError must show, and one parameterized body runs for every row. A
// clip parses from text alone, so BadClips needs no engine, whereas a controller resolves the
// files its states name and so takes the fixture's assets along.
class ClipFiles : public AnimationTest {};

TEST_F(ClipFiles, ControllerAndClipsLoadThroughTheAssets) {
  // Assets come back through a common base type. The cast gives null for an asset of another kind,
  // and the ASSERT after it ends the test before the pointer is used.
  auto controller = std::dynamic_pointer_cast<AnimatorController>(eng().assets().Get("door.controller"));
  ASSERT_TRUE(controller);
  EXPECT_EQ(controller->defaultState, "Idle");
  ASSERT_EQ(controller->states.size(), 2u);
  // The controller's clips are the shared assets, not copies.
  EXPECT_EQ(controller->Find("Open"), eng().assets().Get("open.anim").get());

  const AnimationClip& open = *controller->Find("Open");
  EXPECT_DOUBLE_EQ(open.length, 0.5);
  EXPECT_FALSE(open.loop);
  // ASSERT rather than EXPECT, because the lines below index into the vector and a short one would
  // be read out of bounds. The size check on events does the same job.
  ASSERT_EQ(open.curves.size(), 2u);
  EXPECT_EQ(open.curves[0].path, "Panel");
  EXPECT_EQ(open.curves[0].property, AnimatedProperty::Position);
  EXPECT_EQ(open.curves[0].interpolation, Interpolation::Linear);
  EXPECT_EQ(open.curves[1].property, AnimatedProperty::Active);
  EXPECT_EQ(open.curves[1].interpolation, Interpolation::Step) << "active curves step without being told";
  // Events come out in time order whatever the file's order.
  ASSERT_EQ(open.events.size(), 2u);
  EXPECT_EQ(open.events[0].function, "Count");
  // TryGet gives a null pointer when the argument holds another type. The -1 stands in for that
  // case, so a wrong type shows up as a failed comparison with 2 and not as a null dereference.
  EXPECT_EQ(open.events[0].arg.TryGet<int>() ? *open.events[0].arg.TryGet<int>() : -1, 2);
  EXPECT_EQ(open.events[1].function, "Label");

  const AnimationClip& idle = *controller->Find("Idle");
  EXPECT_TRUE(idle.loop);
  // The two components are checked separately because a scale key may carry one number or two.
  // Here one number, 1.5, has to fill both x and y. It has an exact float form, so plain equality
  // is enough.
  EXPECT_EQ(idle.curves[0].values[1].x, 1.5f);
  EXPECT_EQ(idle.curves[0].values[1].y, 1.5f) << "a one-number scale is uniform";
}

TEST_F(ClipFiles, SceneFileTakesTheControllerByFileName) {
  eng().LoadSceneNow("Animated");
  engine::GameObject* door = eng().FindPath("Door");
  ASSERT_NE(door, nullptr);
  auto* animator = door->GetComponent<engine::Animator>();
  ASSERT_NE(animator, nullptr);
  ASSERT_TRUE(animator->controller);
  // The scene holds just a file name, so this shows that the text was resolved to the loaded
  // controller. The state is Idle without a call to Play, which means the controller's default was
  // entered on its own.
  EXPECT_EQ(animator->controller->name(), "door.controller");
  EXPECT_EQ(animator->state(), "Idle");
  Frames(1);
  EXPECT_THAT(Journal(), ElementsAre("1 Door.Mark()"));

  animator->Play("Open");
  // Checked before another frame runs. After a frame the pose could have come from the ordinary
  // update, and the test would no longer show that Play applies it.
  EXPECT_FALSE(door->FindChild("Panel/Glow")->activeSelf()) << "the pose at time 0 is applied by Play";
  // Frame 1 was spent in Idle, so these 30 frames are numbers 2 to 31. Count is expected on the
  // 15th of them (16) and Label on the last (31), so a shorter run would miss the event at the
  // end.
  Frames(30);
  EXPECT_TRUE(door->FindChild("Panel/Glow")->activeSelf());
  EXPECT_THAT(JournalOf("Door."), ElementsAre("1 Door.Mark()", "16 Door.Count(2)", "31 Door.Label(open)"));
}

// One row of the table. The name becomes part of the test's name, so googletest needs it unique
// and made of letters and digits. An empty where means the test asks only for the file in front,
// and the fragment may then stand anywhere in the message.
struct BadClip {
  const char* name;
  const char* text;
  const char* where;     // what the message starts with after the file
  const char* fragment;  // and what it says
};

// Googletest finds this by argument-dependent lookup, so it has to stay in the namespace of
// BadClip. Without it a failing row would be printed as raw bytes of its pointers.
void PrintTo(const BadClip& c, std::ostream* os) { *os << c.name; }

class BadClips : public ::testing::TestWithParam<BadClip> {};

TEST_P(BadClips, AreRefusedNamingTheFileAndThePlace) {
  const BadClip& c = GetParam();
  try {
    // The second and third arguments differ on purpose: the message must open with the longer
    // path, so a parser that reported the short name would fail here.
    engine::ParseAnimationClip(c.text, "bad.anim", "anims/bad.anim");
    // FAIL records the failure and returns from the test body. It doesn't throw in the default
    // setup, so the handler below can't swallow it.
    FAIL() << "accepted";
  } catch (const AnimationError& e) {
    // The place carries its own colon and space, so the parts simply join: for PositionKeyTooShort
    // the message must start with "anims/bad.anim: curve 2, key 1: ". Curves, keys and events are
    // counted from 0.
    EXPECT_THAT(e.what(), StartsWith(std::string("anims/bad.anim: ") + c.where));
    EXPECT_THAT(e.what(), HasSubstr(c.fragment));
  }
}

// Two good curves come first where the index matters, so a wrong count shows.
#define GOOD2 R"({"property": "alpha", "keys": [[0, 1]]}, {"property": "scale", "keys": [[0, 1]]}, )"

// Each row breaks one rule and is otherwise well formed. GOOD2 is a macro so that the compiler can
// join it with the neighbouring literals; it ends in a comma, which puts the faulty curve at index
// 2. Key times must rise strictly: 0.5 then 0.2 is refused, and so is 0.5 twice. Times are held
// against the clip's length, so a key at 0.6 fails in a clip of 0.5, as does one at -0.1. The
// lambda at the end names each test after its row.
INSTANTIATE_TEST_SUITE_P(
    Table, BadClips,
    ::testing::Values(
        BadClip{"NotJson", R"({"length": 1,)", "", "not valid JSON"},
        BadClip{"NotAnObject", R"([1, 2])", "", "must hold an object"},
        BadClip{"UnknownKey", R"({"length": 1, "speed": 2})", "", "unknown key \"speed\""},
        BadClip{"NoLength", R"({"loop": true})", "", "\"length\""},
        BadClip{"NegativeLength", R"({"length": -1})", "", "\"length\""},
        BadClip{"LoopOfNoLength", R"({"length": 0, "loop": true})", "", "looping clip needs a length"},
        BadClip{"LoopNotBool", R"({"length": 1, "loop": 1})", "", "\"loop\""},
        BadClip{"CurvesNotArray", R"({"length": 1, "curves": {}})", "", "\"curves\" must be an array"},
        BadClip{"UnknownProperty", R"({"length": 1, "curves": [)" GOOD2 R"({"property": "color", "keys": [[0, 1]]}]})",
                "curve 2: ", "unknown property \"color\""},
        BadClip{"UnknownCurveKey", R"({"length": 1, "curves": [{"property": "alpha", "key": [[0, 1]]}]})", "curve 0: ",
                "unknown key \"key\""},
        BadClip{"NoKeys", R"({"length": 1, "curves": [{"property": "alpha", "keys": []}]})", "curve 0: ", "non-empty"},
        BadClip{"BadPath", R"({"length": 1, "curves": [)" GOOD2 R"({"path": "A//B", "property": "alpha", "keys": [[0, 1]]}]})",
                "curve 2: ", "\"A//B\""},
        BadClip{"UnknownInterpolation",
                R"({"length": 1, "curves": [{"property": "alpha", "keys": [[0, 1]], "interpolation": "cubic"}]})",
                "curve 0: ", "unknown interpolation \"cubic\""},
        BadClip{"LinearActive",
                R"({"length": 1, "curves": [{"property": "active", "keys": [[0, 1]], "interpolation": "linear"}]})",
                "curve 0: ", "can only step"},
        BadClip{"PositionKeyTooShort",
                R"({"length": 1, "curves": [)" GOOD2 R"({"property": "position", "keys": [[0, 1, 2], [1, 2]]}]})",
                "curve 2, key 1: ", "every key of a curve must have the same form"},
        BadClip{"PositionKeyOneNumber", R"({"length": 1, "curves": [{"property": "position", "keys": [[0, 1]]}]})",
                "curve 0, key 0: ", "[time, x, y]"},
        BadClip{"ScaleFormsMixed", R"({"length": 1, "curves": [{"property": "scale", "keys": [[0, 1], [1, 2, 2]]}]})",
                "curve 0, key 1: ", "same form"},
        BadClip{"AlphaTwoValues", R"({"length": 1, "curves": [{"property": "alpha", "keys": [[0, 1, 1]]}]})",
                "curve 0, key 0: ", "[time, alpha]"},
        BadClip{"ActiveHalf", R"({"length": 1, "curves": [{"property": "active", "keys": [[0, 1], [0.5, 0.5]]}]})",
                "curve 0, key 1: ", "0 or 1"},
        BadClip{"KeyNotNumber", R"({"length": 1, "curves": [{"property": "alpha", "keys": [[0, "1"]]}]})",
                "curve 0, key 0: ", "numbers only"},
        BadClip{"KeyTimesFall", R"({"length": 1, "curves": [)" GOOD2 R"({"property": "alpha", "keys": [[0.5, 1], [0.2, 0]]}]})",
                "curve 2, key 1: ", "must rise"},
        BadClip{"KeyTimeRepeats", R"({"length": 1, "curves": [{"property": "alpha", "keys": [[0.5, 1], [0.5, 0]]}]})",
                "curve 0, key 1: ", "must rise"},
        BadClip{"KeyAfterTheEnd", R"({"length": 0.5, "curves": [{"property": "alpha", "keys": [[0, 1], [0.6, 0]]}]})",
                "curve 0, key 1: ", "outside the clip"},
        BadClip{"KeyBeforeTheStart", R"({"length": 0.5, "curves": [{"property": "alpha", "keys": [[-0.1, 1]]}]})",
                "curve 0, key 0: ", "outside the clip"},
        BadClip{"EventsNotArray", R"({"length": 1, "events": {"time": 0}})", "", "\"events\" must be an array"},
        BadClip{"EventAfterTheEnd",
                R"({"length": 0.5, "events": [{"time": 0.1, "function": "A"}, {"time": 0.7, "function": "B"}]})",
                "event 1: ", "outside the clip"},
        BadClip{"EventWithoutTime", R"({"length": 1, "events": [{"function": "A"}]})", "event 0: ", "\"time\""},
        BadClip{"EventWithoutFunction", R"({"length": 1, "events": [{"time": 0.1, "function": "A"}, {"time": 0.2}]})",
                "event 1: ", "\"function\""},
        BadClip{"EventEmptyFunction", R"({"length": 1, "events": [{"time": 0.2, "function": ""}]})", "event 0: ",
                "\"function\""},
        BadClip{"EventArgList", R"({"length": 1, "events": [{"time": 0.2, "function": "A", "arg": [1]}]})", "event 0: ",
                "\"arg\" must be"},
        BadClip{"EventArgNull", R"({"length": 1, "events": [{"time": 0.2, "function": "A", "arg": null}]})", "event 0: ",
                "\"arg\" must be"},
        BadClip{"EventArgHuge", R"({"length": 1, "events": [{"time": 0.2, "function": "A", "arg": 9999999999}]})",
                "event 0: ", "out of range"},
        BadClip{"EventUnknownKey", R"({"length": 1, "events": [{"time": 0.2, "function": "A", "args": 1}]})",
                "event 0: ", "unknown key \"args\""}),
    [](const ::testing::TestParamInfo<BadClip>& info) { return std::string(info.param.name); });

#undef GOOD2

// Length 0 is accepted here because the clip doesn't loop; the table above refuses the same length
// with a loop. With no length, time 0 is both the start and the end, so the range check has to
// include both bounds.
TEST_F(ClipFiles, EdgeValuesThatAreAllowed) {
  // A pose (no length), keys and events at both ends, every kind of argument.
  auto pose = engine::ParseAnimationClip(
      R"({"length": 0, "curves": [{"property": "alpha", "keys": [[0, 0.5]]}],
          "events": [{"time": 0, "function": "A", "arg": true}, {"time": 0, "function": "B", "arg": 1.5},
                     {"time": 0, "function": "C", "arg": "x"}, {"time": 0, "function": "D", "arg": -3}]})",
      "pose.anim", "pose.anim");
  ASSERT_EQ(pose->events.size(), 4u);
  EXPECT_TRUE(pose->events[0].arg.Is<bool>());
  // The form of the JSON number picks the type: 1.5 is kept as a double and -3 as an int. A bool
  // must stay a bool and not turn into 1.
  EXPECT_TRUE(pose->events[1].arg.Is<double>());
  EXPECT_TRUE(pose->events[2].arg.Is<std::string>());
  EXPECT_TRUE(pose->events[3].arg.Is<int>());
  // All four events share time 0, so sorting by time must not reorder equals. The extra
  // parentheses keep the commas inside the braces from being taken as separators between macro
  // arguments.
  EXPECT_THAT((std::vector<std::string>{pose->events[0].function, pose->events[1].function, pose->events[2].function,
                                        pose->events[3].function}),
              ElementsAre("A", "B", "C", "D"))
      << "events at one time keep the file's order";
}

TEST_F(ClipFiles, BadFilesAreRefusedThroughTheAssetsWithTheirFileName) {
  try {
    // Asked for by bare file name, yet the message must give the path with its folder. The place
    // "event 1" is the second event in the file.
    eng().assets().Get("broken.anim");
    FAIL() << "accepted";
  } catch (const AnimationError& e) {
    EXPECT_THAT(e.what(), StartsWith("animation/broken.anim: event 1: "));
  }
  // A controller names itself and the state, then passes the clip's own message on.
  try {
    // The faults nest from the outside in: controller path, state, clip path, place in the clip.
    // Dropping any layer would leave the reader unsure which file to open.
    eng().assets().Get("broken_ref.controller");
    FAIL() << "accepted";
  } catch (const AnimationError& e) {
    EXPECT_THAT(e.what(), StartsWith("animation/broken_ref.controller: state \"Open\": animation/broken.anim: event 1: "));
  }
}

// One row of the controller table. It has no field for the place, because where a state is at
// fault its name is part of the fragment.
struct BadController {
  const char* name;
  const char* text;
  const char* fragment;
};

void PrintTo(const BadController& c, std::ostream* os) { *os << c.name; }

// AnimationTest already brings in the googletest base class, so only the parameter interface is
// added. Deriving from TestWithParam as well would give the fixture two such bases.
class BadControllers : public AnimationTest, public ::testing::WithParamInterface<BadController> {};

TEST_P(BadControllers, AreRefusedNamingTheFile) {
  const BadController& c = GetParam();
  try {
    // The assets are passed in because states are resolved during parsing: a missing file or one
    // of the wrong kind is reported here and not at first use.
    engine::ParseAnimatorController(c.text, "bad.controller", "anims/bad.controller", eng().assets());
    FAIL() << "accepted";
  } catch (const AnimationError& e) {
    EXPECT_THAT(e.what(), StartsWith("anims/bad.controller: "));
    EXPECT_THAT(e.what(), HasSubstr(c.fragment));
  }
}

// Rows that need a working state use idle.anim, so the fault lies elsewhere. In MissingClip, Idle
// resolves and the error must name Gone. In NotAClip the named file exists and loads, but as a
// controller, so the check is on the type of the asset and not on its presence.
INSTANTIATE_TEST_SUITE_P(
    Table, BadControllers,
    ::testing::Values(
        BadController{"NotJson", R"({"states": )", "not valid JSON"},
        BadController{"NoStates", R"({"default": "Idle"})", "\"states\" must be an object"},
        BadController{"UnknownKey", R"({"states": {}, "entry": "Idle"})", "unknown key \"entry\""},
        BadController{"DefaultNotAState", R"({"default": "Run", "states": {"Idle": "idle.anim"}})",
                      "the default \"Run\" is not one of its states"},
        BadController{"DefaultNotText", R"({"default": 1, "states": {"Idle": "idle.anim"}})", "\"default\""},
        BadController{"StateNotText", R"({"states": {"Idle": 3}})", "state \"Idle\": expected the file name"},
        BadController{"MissingClip", R"({"states": {"Idle": "idle.anim", "Gone": "gone.anim"}})",
                      "state \"Gone\": no asset named \"gone.anim\""},
        BadController{"NotAClip", R"({"states": {"Loop": "door.controller"}})",
                      "state \"Loop\": \"door.controller\" is not an animation clip"}),
    [](const ::testing::TestParamInfo<BadController>& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace animtest
