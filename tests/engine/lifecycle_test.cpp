// Lifecycle callbacks and the order of one frame.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <iterator>
#include <string>
#include <vector>

#include "engine_fixture.h"

namespace enginetest {
namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;

// The tests read a journal in which a probe writes a line such as "A.Awake" for each callback.
// `ClearJournal` starts a new window, `JournalOf` keeps the lines that contain one of the given
// parts, and `FrameOf` gives the frame of a line. A function stored in `Hooks()` under such a line
// runs inside that callback.
class Lifecycle : public EngineTest {};

TEST_F(Lifecycle, LoadWakesActiveObjectsOnlyInHierarchyOrder) {
  // Waking happens inside this call, before any frame has run. The order is depth first, and an
  // object gets Awake and OnEnable together before the next one is reached.
  eng().LoadSceneNow("Tree");

  // A3's component is disabled: it wakes but is not enabled. A2 is hidden with its child.
  EXPECT_THAT(Journal(), ElementsAre("A.Awake", "A.OnEnable", "A1.Awake", "A1.OnEnable", "A1a.Awake",
                                     "A1a.OnEnable", "A3.Awake", "A4.Awake", "A4.OnEnable", "B.Awake",
                                     "B.OnEnable"));
  EXPECT_TRUE(eng().scenes().IsLoaded("Tree"));
}

TEST_F(Lifecycle, WholeSceneIsInTheWorldBeforeAnyoneWakes) {
  // A comes first in the file, B after it: A's Awake must still see B, both by search and
  // through the reference the file gave it.
  Hooks()["A.Awake"] = [](JournalProbe& p) {
    // The answers are noted while Awake is running and compared after the load. Looking only
    // afterwards would not show what A could see at that moment.
    Note(0, std::string("find B: ") + (p.engine().Find("B") ? "yes" : "no"));
    Note(0, std::string("target active: ") + (p.target && p.target->activeInHierarchy() ? "yes" : "no"));
  };
  eng().LoadSceneNow("Tree");
  EXPECT_THAT(JournalOf({"find B:", "target active:"}), ElementsAre("find B: yes", "target active: yes"));
}

TEST_F(Lifecycle, StartRunsOnceBeforeFirstUpdateInTheNextFrame) {
  eng().LoadSceneNow("Tree");
  ClearJournal();
  // In frame 1 all the Starts come before the first Update, so an Update may rely on what another
  // object's Start set up. The second frame shows that Start does not come back.
  Frames(2);

  EXPECT_THAT(JournalOf({".Start", ".Update"}),
              ElementsAre("A.Start", "A1.Start", "A1a.Start", "A4.Start", "B.Start",        // frame 1
                          "A.Update", "A1.Update", "A1a.Update", "A4.Update", "B.Update",   // frame 1
                          "A.Update", "A1.Update", "A1a.Update", "A4.Update", "B.Update"));
  EXPECT_EQ(FrameOf("A.Start"), 1u);
}

TEST_F(Lifecycle, ObjectMadeDuringUpdateStartsNextFrame) {
  AddProbe("Maker");
  Hooks()["Maker.Update"] = [](JournalProbe& p) {
    // Made is added in the middle of frame 2. It wakes inside `AddComponent`, but its Start and
    // first Update wait for frame 3, so the round of updates in progress does not take it in.
    if (p.engine().frameCount() == 2) p.engine().CreateObject("Made").AddComponent<JournalProbe>();
  };
  // The fourth frame gives a second Start the chance to show up, which the last check rules out.
  Frames(4);

  EXPECT_EQ(FrameOf("Made.Awake"), 2u);
  EXPECT_EQ(FrameOf("Made.OnEnable"), 2u);
  EXPECT_EQ(FrameOf("Made.Start"), 3u);
  EXPECT_EQ(FrameOf("Made.Update"), 3u);
  EXPECT_THAT(JournalOf({"Made.Start"}), ElementsAre("Made.Start"));
}

TEST_F(Lifecycle, HiddenObjectWakesWhenFirstShownAndEnablesOnEveryShow) {
  eng().LoadSceneNow("Tree");
  engine::GameObject& a2 = *eng().FindPath("A/A2");
  Frames(1);
  ClearJournal();

  // The callbacks run inside `SetActive`, parent before child. Start is left to the next frame, as
  // it is for objects loaded active.
  a2.SetActive(true);
  EXPECT_THAT(Journal(), ElementsAre("A2.Awake", "A2.OnEnable", "A2a.Awake", "A2a.OnEnable"));
  Frames(1);
  EXPECT_THAT(JournalOf({"A2.Start", "A2a.Start"}), ElementsAre("A2.Start", "A2a.Start"));

  ClearJournal();
  // Hiding the parent disables the child as well, though the child's own setting is not touched.
  // That is why showing the parent later brings both back.
  a2.SetActive(false);
  EXPECT_THAT(Journal(), ElementsAre("A2.OnDisable", "A2a.OnDisable"));
  Frames(1);
  EXPECT_THAT(JournalOf({"A2.Update", "A2a.Update"}), IsEmpty());

  ClearJournal();
  a2.SetActive(true);  // awake and started already: only enabled again
  Frames(1);
  EXPECT_THAT(JournalOf({".Awake", ".Start", ".OnEnable"}), ElementsAre("A2.OnEnable", "A2a.OnEnable"));
}

TEST_F(Lifecycle, HiddenChildStaysQuietWhenItsParentIsShown) {
  JournalProbe& parent = AddProbe("Parent");
  JournalProbe& child = AddProbe("Child", &parent.gameObject());
  // The child is hidden by its own setting before the parent is hidden. Showing the parent
  // restores only the parent's part, so the child stays inactive.
  child.gameObject().SetActive(false);
  parent.gameObject().SetActive(false);
  ClearJournal();

  parent.gameObject().SetActive(true);
  Frames(1);
  EXPECT_THAT(JournalOf({"Child.Awake", "Child.OnEnable", "Child.Start", "Child.Update"}), IsEmpty());
  EXPECT_FALSE(child.gameObject().activeInHierarchy());
}

TEST_F(Lifecycle, DisabledComponentSkipsUpdateAndStartsWhenEnabled) {
  JournalProbe& p = AddProbe("P");
  p.SetEnabled(false);
  EXPECT_THAT(Journal(), ElementsAre("P.Awake", "P.OnEnable", "P.OnDisable"));
  Frames(2);
  EXPECT_THAT(JournalOf({".Start", ".Update"}), IsEmpty());

  ClearJournal();
  p.SetEnabled(true);
  Frames(2);
  EXPECT_THAT(Journal(), ElementsAre("P.OnEnable", "P.Start", "P.Update", "P.Update"));

  ClearJournal();
  p.SetEnabled(false);
  Frames(2);
  EXPECT_THAT(Journal(), ElementsAre("P.OnDisable")) << "a started component skips Update while disabled";

  ClearJournal();
  p.SetEnabled(true);
  Frames(1);
  EXPECT_THAT(Journal(), ElementsAre("P.OnEnable", "P.Update")) << "and does not start again";
}

TEST_F(Lifecycle, ComponentAddedToActiveObjectWakesAtOnce) {
  engine::GameObject& o = eng().CreateObject("Host");
  o.AddComponent<JournalProbe>();
  EXPECT_THAT(Journal(), ElementsAre("Host.Awake", "Host.OnEnable"));

  engine::GameObject& hidden = eng().CreateObject("Shy");
  // Must come before the component is added. On an active object `AddComponent` would call Awake
  // at once, as it does for Host above.
  hidden.SetActive(false);
  hidden.AddComponent<JournalProbe>();
  EXPECT_THAT(JournalOf({"Shy.Awake"}), IsEmpty());
}

TEST_F(Lifecycle, UpdateFollowsHierarchyOrderAfterReordering) {
  eng().LoadSceneNow("Tree");
  Frames(1);
  // The roots change from A, B to B, A, and the children of A end with A4, A1. A1a moves along
  // with its parent. A2 is hidden and A3's component is disabled, so neither appears in the
  // expected updates.
  eng().FindPath("B")->SetAsFirstSibling();
  eng().FindPath("A/A1")->SetAsLastSibling();
  ClearJournal();
  Frames(1);
  EXPECT_THAT(JournalOf({".Update"}), ElementsAre("B.Update", "A.Update", "A4.Update", "A1.Update", "A1a.Update"));
}

TEST_F(Lifecycle, FocusAndPauseReachActiveComponentsAtTheStartOfTheNextFrame) {
  AddProbe("On");
  AddProbe("Hidden").gameObject().SetActive(false);
  AddProbe("Off").SetEnabled(false);
  Frames(1);
  ClearJournal();

  eng().SetFocus(false);
  eng().SetPause(true);
  EXPECT_THAT(JournalOf({")"}), IsEmpty()) << "notices wait for the next frame";
  Frames(1);
  EXPECT_THAT(Journal(), ElementsAre("On.Focus(false)", "On.Pause(true)", "On.Update"));

  // Raised during a frame: delivered at the start of the following one.
  ClearJournal();
  Hooks()["On.Update"] = [](JournalProbe& p) {
    if (p.engine().frameCount() == 3) p.engine().SetFocus(true);
  };
  Frames(2);
  EXPECT_THAT(Journal(), ElementsAre("On.Update", "On.Focus(true)", "On.Update"));
  EXPECT_EQ(FrameOf("On.Focus(true)"), 4u);
}

TEST_F(Lifecycle, DestroySendsDisableThenDestroyDepthFirst) {
  JournalProbe& root = AddProbe("Root");
  AddProbe("Kid", &root.gameObject());
  JournalProbe& hidden = AddProbe("HiddenKid", &root.gameObject());
  // The probe was added while its object was active, so it has woken already. It therefore still
  // gets OnDestroy below, although it is disabled by then.
  hidden.gameObject().SetActive(false);
  AddProbe("Other");
  ClearJournal();

  // Called between frames, so the callbacks have all run when it returns. With two passes over the
  // tree, an OnDisable can still use the other objects before any of them gets OnDestroy.
  eng().Destroy(root.gameObject());
  // Every OnDisable before any OnDestroy; the hidden child was disabled already.
  EXPECT_THAT(Journal(), ElementsAre("Root.OnDisable", "Kid.OnDisable", "Root.OnDestroy", "Kid.OnDestroy",
                                     "HiddenKid.OnDestroy"));
  ClearJournal();
  Frames(1);
  EXPECT_THAT(JournalOf({".Update"}), ElementsAre("Other.Update"));
}

TEST_F(Lifecycle, NeverWokenObjectGetsNoDestroyCallback) {
  JournalProbe& p = AddProbe("Sleeper");
  ClearJournal();
  engine::GameObject& hidden = eng().CreateObject("Never");
  hidden.SetActive(false);
  // The object is already hidden, so this component never gets Awake and is owed no OnDisable or
  // OnDestroy either.
  hidden.AddComponent<JournalProbe>();
  eng().Destroy(hidden);
  // Destroys a component and not a whole object. It serves as the control: a probe that did wake
  // gets both callbacks.
  eng().Destroy(p);
  EXPECT_THAT(Journal(), ElementsAre("Sleeper.OnDisable", "Sleeper.OnDestroy"));
}

TEST_F(Lifecycle, FailingCallbackIsLoggedAndTheFrameGoesOn) {
  AddProbe("Bad");
  AddProbe("Good");
  // Bad was added first and so updates before Good; the failure comes while Good is still waiting
  // for its turn. Two frames give two errors, so a component that throws is not switched off.
  Hooks()["Bad.Update"] = [](JournalProbe&) { throw std::runtime_error("kaboom"); };
  Frames(2);

  EXPECT_THAT(JournalOf({"Good.Update"}), ElementsAre("Good.Update", "Good.Update"));
  EXPECT_THAT(TakeErrors(), ElementsAre("Exception in JournalProbe.Update on \"Bad\": kaboom",
                                        "Exception in JournalProbe.Update on \"Bad\": kaboom"));
}

// `tag` is taken by value so that the coroutine keeps its own copy. A reference to the caller's
// temporary string would be dangling when the next frame resumes the sequence.
engine::Sequence MarkNextFrame(std::string tag) {
  co_await engine::NextFrame();
  Note(0, tag);
}

// Steps 1 to 9 of one frame, each made to leave a line in frame 2.
TEST_F(Lifecycle, OneFrameRunsItsStepsInOrder) {
  eng().LoadSceneNow("OldScene");
  eng().AddStage(engine::FrameStage::Input, [] { Note(0, "input"); });
  eng().AddStage(engine::FrameStage::Animation, [] { Note(0, "animation"); });
  Hooks()["First.Update"] = [](JournalProbe& p) {
    engine::Engine& e = p.engine();
    if (e.frameCount() == 1) {
      e.SetFocus(false);
      e.mainThread().Post([] { Note(0, "posted work"); });
      e.CreateObject("Late").AddComponent<JournalProbe>();
      p.Invoke("Ping", kDt);
      p.StartSequence(MarkNextFrame("sequence"));
      p.tweens().Value(0, 1, 10, engine::Ref<engine::Object>(p)).SetOnUpdate([](float) { Note(0, "tween"); });
    }
    if (e.frameCount() == 2) p.scenes().LoadScene("NewScene");
  };
  Frames(1);
  ClearJournal();
  Frames(1);

  EXPECT_THAT(Journal(),
              ElementsAre("First.Focus(false)", "Second.Focus(false)", "Late.Focus(false)",  // 1
                          "posted work",                                                     // 1
                          "input",                                                           // 2
                          "Late.Start",                                                      // 3
                          "First.Update", "Second.Update", "Late.Update",                    // 4
                          "First.Ping",                                                      // 5
                          "sequence",                                                        // 6
                          "tween",                                                           // 7
                          "animation",                                                       // 8
                          "First.OnDisable", "First.OnDestroy",                              // 9
                          "Second.OnDisable", "Second.OnDestroy",                            //
                          "Late.OnDisable", "Late.OnDestroy",                                //
                          "Third.Awake", "Third.OnEnable"));
}

// Services add their work when they are made, in whatever order the app or a test makes them:
// the work still runs at its stage's place in the frame, around the engine's own steps.
TEST(FrameStages, RunInTheirListedOrderWhateverOrderTheyWereAddedIn) {
  using engine::FrameStage;
  struct Stage {
    FrameStage stage;
    const char* name;
  };
  const Stage stages[] = {{FrameStage::Queue, "queue"},         {FrameStage::Input, "input"},
                          {FrameStage::Clocks, "clocks"},       {FrameStage::Phone, "phone"},
                          {FrameStage::Animation, "animation"}, {FrameStage::Overlay, "overlay"},
                          {FrameStage::Audio, "audio"}};
  static_assert(std::size(stages) == engine::kFrameStageCount);
  const std::vector<std::vector<size_t>> additionOrders = {
      {0, 1, 2, 3, 4, 5, 6}, {6, 5, 4, 3, 2, 1, 0}, {4, 1, 6, 0, 3, 5, 2}, {2, 6, 3, 1, 5, 0, 4}};
  for (const auto& order : additionOrders) {
    SCOPED_TRACE(::testing::PrintToString(order));
    engine::Engine e;
    std::vector<std::string> ran;
    for (size_t i : order) e.AddStage(stages[i].stage, [&ran, name = stages[i].name] { ran.emplace_back(name); });
    // A second piece of work on one stage runs after the first.
    e.AddStage(FrameStage::Animation, [&ran] { ran.emplace_back("animation, added last"); });
    e.mainThread().Post([&ran] { ran.emplace_back("posted work"); });
    e.tweens().Value(0, 1, 10).SetOnUpdate([&ran](float) { ran.emplace_back("tween"); });
    e.RunFrame(kDt);

    EXPECT_THAT(ran, ElementsAre("queue", "posted work", "input", "clocks", "tween", "phone", "animation",
                                 "animation, added last", "overlay", "audio"));
  }
}

}  // namespace
}  // namespace enginetest
