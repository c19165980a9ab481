// Scenes: deferred loads, persistent objects, the autoload set, and refusal of bad files.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "engine_fixture.h"
#include "platform/engine/scene_loader.h"

namespace enginetest {
namespace {

using ::testing::AllOf;
using ::testing::ElementsAre;
using ::testing::HasSubstr;
using ::testing::IsEmpty;

// Adds nothing to EngineTest. It is a separate type so that the tests group under one name and
// BadScene can build on it.
class Scenes : public EngineTest {};

// The request is made inside Update of frame 2, yet Second.Update still runs afterwards and finds
// the old scene active and loaded. Teardown and Third.Awake follow in that same frame, while
// Third.Start and Third.Update wait for frame 3.
TEST_F(Scenes, LoadRequestedInUpdateTakesEffectAtTheEndOfTheFrame) {
  eng().LoadSceneNow("OldScene");
  Frames(1);
  ClearJournal();
  Hooks()["First.Update"] = [](JournalProbe& p) {
    // The current frame is already counted while Update runs. Frame 1 passed before the hook was
    // set, so the single frame run below is number 2.
    if (p.engine().frameCount() == 2) p.scenes().LoadScene("NewScene");
  };
  Hooks()["Second.Update"] = [](JournalProbe& p) {
    Note(0, "Second sees " + p.scenes().activeScene() + (p.scenes().IsLoaded("OldScene") ? " loaded" : ""));
  };
  Frames(1);

  // The order matters as much as the content: First is disabled and destroyed before Second is
  // touched, and both are gone before the new scene's first Awake.
  EXPECT_THAT(Journal(), ElementsAre("First.Update", "Second.Update", "Second sees OldScene loaded",
                                     "First.OnDisable", "First.OnDestroy", "Second.OnDisable", "Second.OnDestroy",
                                     "Third.Awake", "Third.OnEnable"));
  EXPECT_EQ(FrameOf("Third.Awake"), 2u);
  EXPECT_TRUE(eng().scenes().IsLoaded("NewScene"));
  EXPECT_FALSE(eng().scenes().IsLoaded("OldScene"));
  EXPECT_FALSE(eng().scenes().HasPending());
  EXPECT_EQ(eng().Find("First"), nullptr);

  ClearJournal();
  Frames(1);
  EXPECT_THAT(Journal(), ElementsAre("Third.Start", "Third.Update"));
}

// An object built by AddProbe while OldScene is active is destroyed with it, although no scene
// file lists it.
TEST_F(Scenes, ObjectsMadeInCodeBelongToTheSceneShownNow) {
  eng().LoadSceneNow("OldScene");
  // A Ref can be asked after its object is destroyed and then tests false. The plain reference
  // AddProbe returns could not be used at that point.
  engine::Ref<JournalProbe> made(AddProbe("Made"));
  eng().scenes().LoadScene("NewScene");
  Frames(1);
  EXPECT_FALSE(made);
}

TEST_F(Scenes, DontDestroyOnLoadKeepsTheWholeTreeAcrossChanges) {
  eng().LoadSceneNow("OldScene");
  JournalProbe& keeper = AddProbe("Keeper");
  // The child is attached before DontDestroyOnLoad, which is handed the root alone. That the child
  // survives both changes shows that the call covers what hangs below the root.
  AddProbe("KeptChild", &keeper.gameObject());
  eng().DontDestroyOnLoad(keeper.gameObject());
  EXPECT_TRUE(keeper.gameObject().persistent());
  // Gets the first-frame callbacks of the two probes out of the way, so that the journal after the
  // clear holds nothing but what the scene changes cause.
  Frames(1);
  ClearJournal();

  eng().scenes().LoadScene("NewScene");
  Frames(1);
  eng().scenes().LoadScene("OldScene");
  Frames(1);
  // Each change lands at the end of its frame, so two frames give one Update per probe per frame.
  // A repeated Awake or Start, or any OnDisable or OnDestroy, would match these filters too and
  // fail the comparison.
  EXPECT_THAT(JournalOf({"Keep", "Kept"}),
              ElementsAre("Keeper.Update", "KeptChild.Update", "Keeper.Update", "KeptChild.Update"));
  ASSERT_NE(eng().FindPath("Keeper/KeptChild"), nullptr);
  // The persistent set comes first in every step, before the scene's own objects.
  ClearJournal();
  Frames(1);
  EXPECT_THAT(JournalOf({".Update"}), ElementsAre("Keeper.Update", "KeptChild.Update", "First.Update", "Second.Update"));
}

// The store gives up an asset when a scene change finds no holder outside it. Plain frames do not
// trigger this, which is why "loose.png" is still there after two of them.
TEST_F(Scenes, AssetsNothingHoldsAreLetGoAfterASceneChangeOnly) {
  eng().LoadSceneNow("OldScene");
  Frames(1);
  // This local shared_ptr is the outside holder that keeps "held.png" in the store. "loose.png" is
  // handed over as a temporary, so the test keeps no pointer to it.
  auto held = std::make_shared<engine::Asset>("held.png");
  eng().assets().Put(held);
  eng().assets().Put(std::make_shared<engine::Asset>("loose.png"));
  Frames(2);
  EXPECT_NO_THROW(eng().assets().Get("loose.png")) << "no scene change yet";

  eng().scenes().LoadScene("NewScene");
  Frames(1);
  EXPECT_THROW(eng().assets().Get("loose.png"), engine::MissingAsset) << "let go, and there is no file to read it again";
  // Comparing shared_ptr values compares addresses, so this demands the very same asset object and
  // not an equal one made anew.
  EXPECT_EQ(eng().assets().Get("held.png"), held);
}

// The two ways of loading report a missing scene differently: LoadScene logs an error and leaves
// nothing pending, while LoadSceneNow throws SceneError to its caller.
TEST_F(Scenes, RequestForASceneWithoutAFileLogsAndStays) {
  eng().LoadSceneNow("OldScene");
  eng().scenes().LoadScene("Nowhere");
  EXPECT_FALSE(eng().scenes().HasPending());
  Frames(1);
  EXPECT_TRUE(eng().scenes().IsLoaded("OldScene"));
  EXPECT_THAT(JournalOf({".OnDestroy"}), IsEmpty());
  EXPECT_THAT(TakeErrors(), ElementsAre("Scene \"Nowhere\" cannot be loaded: there is no scene of that name"));
  EXPECT_THROW(eng().LoadSceneNow("Nowhere"), engine::SceneError);
}

TEST_F(Scenes, ReferencesResolveAfterTheWholeFileIsRead) {
  eng().LoadSceneNow("FieldValues");
  engine::GameObject* holder = eng().FindPath("Holder");
  ASSERT_NE(holder, nullptr);
  auto* p = holder->GetComponent<JournalProbe>();
  engine::GameObject* leaf = eng().FindPath("Later/Leaf");
  ASSERT_NE(leaf, nullptr);

  // The holder carries two probes. A count of 7 here and of 2 on the DerivedProbe below shows that
  // each component got its own values from the file.
  EXPECT_EQ(p->count, 7);
  EXPECT_EQ(p->speed, 1.5f);
  EXPECT_TRUE(p->flag);
  EXPECT_EQ(p->label, "hello");
  EXPECT_EQ(p->offset, (engine::Vec3{4, 5, 6}));
  EXPECT_EQ(p->target.get(), leaf) << "a path to an object listed later in the file";
  // The field refers to a component and not to an object, so the path must lead on to the
  // JournalProbe that sits on the leaf.
  EXPECT_EQ(p->peer.get(), leaf->GetComponent<JournalProbe>());
  ASSERT_EQ(p->targets.size(), 3u);
  EXPECT_EQ(p->targets[0].get(), holder);
  EXPECT_EQ(p->targets[1].get(), eng().FindPath("Later"));
  // An entry that refers to nothing keeps its place in the list as an unset reference. That is why
  // the size is 3 and not 2.
  EXPECT_FALSE(p->targets[2].IsSet());
  EXPECT_EQ(holder->transform().localPosition(), (engine::Vec3{1, 2, 3}));
  EXPECT_EQ(holder->transform().localScale().x, 2.0f);
  EXPECT_EQ(holder->transform().localScale().y, 3.0f);

  auto* derived = holder->GetComponent<DerivedProbe>();
  ASSERT_NE(derived, nullptr);
  EXPECT_EQ(derived->count, 2) << "a field of the registered base";
  EXPECT_EQ(derived->extra, 9);
}

// One refused file. The scene name serves three ends: it is what gets loaded, it forms the file
// name expected in the message, and it names the test.
struct BadFile {
  const char* scene;
  const char* where;    // object path and field named in the message
  const char* problem;  // what is wrong, as the message says it
};

// GoogleTest finds this overload by the argument's type and prints the scene name. Without it, a
// failure would show the raw bytes of the struct.
void PrintTo(const BadFile& c, std::ostream* os) { *os << c.scene; }

class BadScene : public Scenes, public ::testing::WithParamInterface<BadFile> {
 protected:
  // Builds the start of the expected message; for "BadWrongType" it gives
  // "scenes/BadWrongType.json: ". The tests append the object path, the field and another ": ".
  static std::string File(const BadFile& c) { return std::string("scenes/") + c.scene + ".json: "; }
};

TEST_P(BadScene, IsRefusedWholeWithOneClearMessage) {
  const BadFile& c = GetParam();
  // The message has to be inspected, so the exception is caught by hand. FAIL returns from the
  // test body, so the checks after the catch run only when the load was refused.
  try {
    eng().LoadSceneNow(c.scene);
    FAIL() << "the file was accepted";
  } catch (const engine::SceneError& e) {
    EXPECT_THAT(e.what(), AllOf(HasSubstr(File(c) + c.where + ": "), HasSubstr(c.problem)));
  }
  EXPECT_TRUE(eng().roots().empty()) << "nothing of the file is built";
  EXPECT_THAT(Journal(), IsEmpty()) << "no callback ran";
  EXPECT_EQ(eng().scenes().activeScene(), "");
}

// The same files, now asked for from a running scene. The refusal arrives as one logged error
// instead of an exception, and OldScene goes on updating without being disabled or destroyed.
TEST_P(BadScene, RequestedLoadLeavesTheOldSceneRunning) {
  const BadFile& c = GetParam();
  eng().LoadSceneNow("OldScene");
  Frames(1);
  ClearJournal();
  Hooks()["First.Update"] = [&c](JournalProbe& p) {
    // Here First outlives the request, so the frame check is essential: without it the hook would
    // ask again in frame 3 and the error count below would no longer be 1.
    if (p.engine().frameCount() == 2) p.scenes().LoadScene(c.scene);
  };
  Frames(2);

  EXPECT_TRUE(eng().scenes().IsLoaded("OldScene"));
  EXPECT_THAT(JournalOf({"Fine.", ".OnDisable", ".OnDestroy"}), IsEmpty());
  EXPECT_THAT(JournalOf({".Update"}), ElementsAre("First.Update", "Second.Update", "First.Update", "Second.Update"));
  std::vector<std::string> errors = TakeErrors();
  // Has to be an ASSERT, because errors[0] is read next and would be out of bounds for an empty
  // list.
  ASSERT_EQ(errors.size(), 1u);
  EXPECT_THAT(errors[0], AllOf(HasSubstr(std::string("Scene \"") + c.scene + "\" cannot be loaded: "),
                               HasSubstr(File(c) + c.where + ": "), HasSubstr(c.problem)));
  EXPECT_EQ(eng().FindPath("Fine"), nullptr);
}

INSTANTIATE_TEST_SUITE_P(
    Files, BadScene,
    ::testing::Values(BadFile{"BadUnknownField", "Holder/Inner: JournalProbe.colour", "unknown field"},
                      BadFile{"BadWrongType", "Holder/Inner: JournalProbe.count", "expected an integer"},
                      BadFile{"BadMissingObject", "Holder/Inner: JournalProbe.target", "no object at \"Holder/Nobody\""},
                      BadFile{"BadUnknownClass", "Holder/Inner: NoSuchProbe", "unknown class \"NoSuchProbe\""}),
    [](const ::testing::TestParamInfo<BadFile>& info) { return std::string(info.param.scene); });

// ---------------------------------------------------------------- the autoload set

class Autoload : public EngineTest {
 protected:
  // Replaces the fixture's SetUp without calling it, so the engine starts directly on the folder
  // that has an autoload set.
  void SetUp() override { StartEngine(std::filesystem::path(SHOCKER_TEST_DATA_DIR) / "autoload_case"); }
};

// The autoloaded tree wakes before any object of the scene. The scene can therefore point at it,
// as MenuOnly's target does.
TEST_F(Autoload, BootBuildsThePersistentSetBeforeTheFirstScene) {
  eng().Boot("Menu");
  EXPECT_THAT(JournalOf({".Awake"}), ElementsAre("Services.Awake", "ServiceChild.Awake", "MenuOnly.Awake", "Keeper.Awake"));
  EXPECT_TRUE(eng().scenes().IsLoaded("Menu"));
  EXPECT_TRUE(eng().FindPath("Services")->persistent());
  EXPECT_FALSE(eng().FindPath("MenuOnly")->persistent());
  // A scene file may refer to the persistent set by path.
  EXPECT_EQ(eng().FindPath("MenuOnly")->GetComponent<JournalProbe>()->target.get(), eng().FindPath("Services"));
}

TEST_F(Autoload, PersistentObjectsSurviveSceneChanges) {
  // Has to be set before Boot, because Keeper.Awake already runs inside that call.
  Hooks()["Keeper.Awake"] = [](JournalProbe& p) { p.engine().DontDestroyOnLoad(p.gameObject()); };
  eng().Boot("Menu");
  // The four references are taken while Menu is still loaded. After the change they tell which
  // probes were destroyed, without looking them up by path.
  engine::Ref<JournalProbe> services(eng().FindPath("Services")->GetComponent<JournalProbe>());
  engine::Ref<JournalProbe> serviceChild(eng().FindPath("Services/ServiceChild")->GetComponent<JournalProbe>());
  engine::Ref<JournalProbe> keeper(eng().FindPath("Keeper")->GetComponent<JournalProbe>());
  engine::Ref<JournalProbe> menuOnly(eng().FindPath("MenuOnly")->GetComponent<JournalProbe>());
  Frames(1);
  ClearJournal();

  eng().scenes().LoadScene("Game");
  Frames(2);
  EXPECT_TRUE(services);
  EXPECT_TRUE(serviceChild);
  EXPECT_TRUE(keeper);
  EXPECT_FALSE(menuOnly);
  EXPECT_THAT(JournalOf({".OnDestroy", ".Awake", ".Start"}), ElementsAre("MenuOnly.OnDestroy", "GameOnly.Awake", "GameOnly.Start"));
  // In the first frame Keeper still updates after MenuOnly, although it became persistent in its
  // Awake. In the second frame, what is left of the old set, Keeper included, comes before
  // GameOnly.
  EXPECT_THAT(JournalOf({".Update"}),
              ElementsAre("Services.Update", "ServiceChild.Update", "MenuOnly.Update", "Keeper.Update",  // change
                          "Services.Update", "ServiceChild.Update", "Keeper.Update", "GameOnly.Update"));
}

TEST_F(Autoload, FolderWithoutAnAutoloadFileBuildsOnlyTheScene) {
  // Starts the engine a second time, replacing the one SetUp made for the autoload folder, so that
  // Boot finds no autoload file.
  StartEngine(SHOCKER_TEST_DATA_DIR);
  eng().Boot("NewScene");
  EXPECT_THAT(JournalOf({".Awake"}), ElementsAre("Third.Awake"));
  EXPECT_EQ(eng().roots().size(), 1u);
}

}  // namespace
}  // namespace enginetest
