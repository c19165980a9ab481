// The driver against the test scene, in-process: each script's output lines are parsed back.

#include <gtest/gtest.h>

#include <sstream>

#include "driver/driver.h"
#include "support/test_app.h"
#include "platform/application/app_services.h"
#include "platform/engine/engine.h"
#include "platform/storage/sqlite_preferences.h"
#include "platform/ui/display.h"
#include "probe.h"

namespace {

using Json = nlohmann::json;

// Sends short command scripts to a driver in the test process and checks the JSON object parsed
// from each output line. The base fixture boots one scene and keeps the status and lines of the
// latest script, so failures can show them. Engine state lasts from one script to the next within
// a test, which lets a test change objects directly in between and then run more commands. Derived
// fixtures swap in an interface scene, or provide an app service whose quit request ends the run
// early.
class DriverTest : public ::testing::Test {
 protected:
  // Boot is called in the body, once the members are initialised, so the scene is already up when
  // a derived fixture's constructor body runs.
  DriverTest() : engine_(app_.MakeEngine({{SHOCKER_TEST_DATA_DIR}, 7, false})) { engine_.Boot("DriverScene"); }

  // Runs the script and returns every output line, parsed.
  std::vector<Json> Run(const std::string& script) {
    ScriptLines r = app_.Run(script);
    // Each call overwrites the status and the lines, so checks on status_ and Dump() refer to the
    // latest script only.
    status_ = r.status;
    lastLines_ = r.lines;
    return r.lines;
  }
  // Uses EXPECT because ASSERT cannot return from a function with a result. Execution therefore
  // goes on after a wrong count, and no output gives a null Json instead of calling back() on an
  // empty vector.
  Json RunOne(const std::string& script) {
    auto lines = Run(script);
    EXPECT_EQ(lines.size(), 1u) << Dump();
    return lines.empty() ? Json() : lines.back();
  }
  std::string Dump() const {
    std::string all;
    for (const Json& l : lastLines_) all += l.dump() + "\n";
    return all;
  }

  // Must stay the first member: engine_ is bound to what its MakeEngine returns, and store_ and
  // capture_ take addresses from it. Members are initialised in order of declaration.
  testsupport::TestApp app_;
  engine::Engine& engine_;
  engine::SqlitePreferences* store_ = &app_.store();
  engine::LogCapture* capture_ = &app_.capture();
  std::vector<Json> lastLines_;
  int status_ = -1;
};

TEST_F(DriverTest, TimeCommandsAdvanceGameAndRealTime) {
  auto lines = Run(
      "frames 60\n"
      "dt 0.5\n"
      "wait 1.2\n"
      "timescale 2\n"
      "wait 2\n"
      "scene\n");
  ASSERT_EQ(lines.size(), 6u);
  EXPECT_EQ(lines[0], Json::parse(R"({"frames": 60, "time": 1})"));
  EXPECT_EQ(lines[1], Json::parse(R"({"dt": 0.5})"));
  // The wait counts from the current time, so the goal is 1.0 + 1.2 = 2.2: two frames reach only
  // 2.0 and the third gives 2.5.
  EXPECT_EQ(lines[2], Json::parse(R"({"frames": 3, "time": 2.5})"));  // 1.0 + 3 * 0.5 is the first to reach 1.2
  EXPECT_EQ(lines[3], Json::parse(R"({"timescale": 2})"));
  EXPECT_EQ(lines[4], Json::parse(R"({"frames": 2, "time": 4.5})"));   // each frame is 1 s of game time now
  EXPECT_EQ(lines[5], Json::parse(R"({"scene": "DriverScene"})"));
  EXPECT_EQ(status_, 0);
  // The time scale leaves real time alone: the five later frames count 0.5 s each, giving 3.5 s
  // here against 4.5 s of game time.
  EXPECT_DOUBLE_EQ(engine_.time().realtimeSinceStartup(), 1.0 + 5 * 0.5);
}

TEST_F(DriverTest, WaitWithStoppedGameTimeFailsInsteadOfHanging) {
  // At scale 0 a frame adds no game time, so the goal of the wait could never be reached.
  auto lines = Run("timescale 0\nwait 1\n");
  ASSERT_EQ(lines.size(), 2u);
  EXPECT_TRUE(lines[1].contains("error"));
  EXPECT_EQ(lines[1]["line"], 2);
  EXPECT_EQ(status_, 1);
}

TEST_F(DriverTest, UntilSceneRefusesANameThatIsNoSceneBeforeAnyFrame) {
  const uint64_t before = engine_.frameCount();
  auto lines = Run("until-scene NoSuchScene 1e6\nuntil-scene DriverScene\n");
  ASSERT_EQ(lines.size(), 2u);
  EXPECT_EQ(lines[0]["line"], 1);
  EXPECT_NE(lines[0]["error"].get<std::string>().find("no scene \"NoSuchScene\""), std::string::npos) << lines[0];
  EXPECT_EQ(engine_.frameCount(), before);
  EXPECT_EQ(lines[1], Json::parse(R"({"scene": "DriverScene", "frames": 0})")) << "the loaded scene is a scene";
  EXPECT_EQ(status_, 1);
}

TEST_F(DriverTest, UntilSceneFollowsTheDeferredSceneChange) {
  auto lines = Run(
      "call DriverProbe.GoTo \"DriverScene2\"\n"
      "scene\n"
      "until-scene DriverScene2\n"
      "get DriverProbe.label\n"
      "until-scene DriverScene 0.5\n");
  ASSERT_EQ(lines.size(), 5u);
  // No frame has run between the call and this command.
  EXPECT_EQ(lines[1]["scene"], "DriverScene");  // the request waits for the end of a frame
  EXPECT_EQ(lines[2], Json::parse(R"({"scene": "DriverScene2", "frames": 1})"));
  EXPECT_EQ(lines[3]["value"], "second");  // the slot's old holder is gone, so the new probe answers
  // DriverScene was left two commands earlier and nothing asks for it again, so the wait runs into
  // its limit of 0.5.
  EXPECT_EQ(lines[4]["line"], 5);
  EXPECT_NE(lines[4]["error"].get<std::string>().find("DriverScene"), std::string::npos);
  EXPECT_EQ(status_, 1);
}

TEST_F(DriverTest, CallPassesEachArgumentKindAndReturnsValues) {
  auto lines = Run(
      "frames 3\n"
      "call DriverProbe.Add 10\n"
      "call DriverProbe.Scale 2\n"
      "call DriverProbe.Scale 0.5\n"
      "call DriverProbe.SetLabel \"two words \\\"quoted\\\"\"\n"
      "call DriverProbe.Toggle true\n"
      "get DriverProbe.label\n"
      "get DriverProbe.flag\n");
  ASSERT_EQ(lines.size(), 8u);
  EXPECT_EQ(lines[1], Json::parse(R"({"call": "DriverProbe.Add", "ok": true, "value": 13})"));
  // The speed field starts at 2.5, so the factors 2 and 0.5 give 5 and 1.25. JSON numbers compare
  // by value, so 5 also matches 5.0.
  EXPECT_EQ(lines[2]["value"], 5);
  EXPECT_EQ(lines[3]["value"], 1.25);
  // The whole object is compared, so an operation without a result must leave out the value key,
  // not print null.
  EXPECT_EQ(lines[4], Json::parse(R"({"call": "DriverProbe.SetLabel", "ok": true})"));
  EXPECT_EQ(lines[6]["value"], "two words \"quoted\"");
  EXPECT_EQ(lines[7]["value"], true);
  EXPECT_EQ(status_, 0);
}

TEST_F(DriverTest, FailedCallsReportAndTheScriptGoesOn) {
  struct Case {
    std::string line;
    bool callShape;  // {"call", "ok": false} rather than {"error", "line"}
  };
  // The rows marked true name an existing operation with readable arguments, so the call itself
  // fails. The others fail sooner, in finding the target or reading the words of the line.
  const std::vector<Case> cases = {
      {"call DriverProbe.Fail", true},             // the operation throws
      {"call DriverProbe.Add \"ten\"", true},      // wrong argument kind
      {"call DriverProbe.Add", true},              // missing argument
      {"call DriverProbe.Nope", false},            // no such operation
      {"call NoSuchClass.Add 1", false},           // no such class
      {"call DriverProbe.Add 1 2", false},         // too many words
      {"call DriverProbe.Add ten", false},         // not a value
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.line);
    Json out = RunOne(c.line + "\n");
    EXPECT_EQ(status_, 1);
    if (c.callShape) {
      EXPECT_EQ(out["ok"], false);
      EXPECT_TRUE(out["error"].is_string());
    } else {
      // Each case is a script of its own, so line numbers start again at 1.
      EXPECT_EQ(out["line"], 1);
      EXPECT_TRUE(out["error"].is_string());
    }
  }
  // The scripts above hold a single command, so this one shows that the command after a failure
  // still runs.
  auto lines = Run("call DriverProbe.Fail\necho still here\n");
  ASSERT_EQ(lines.size(), 2u);
  EXPECT_EQ(lines[1]["echo"], "still here");
}

TEST_F(DriverTest, GetWalksIntoFieldsObjectsAndLists) {
  // A path is followed step by step: a field, then a property, a child object's name or a list
  // index counted from 0. The list targets has the entries 0 and 1, so 2 is the first index to
  // fail.
  auto lines = Run(
      "get DriverProbe.speed\n"
      "get DriverProbe.offset\n"
      "get DriverProbe.tint\n"
      "get DriverProbe.target\n"
      "get DriverProbe.target.position\n"
      "get DriverProbe.targets.1.name\n"
      "get DriverProbe.targets.0.Hidden.activeSelf\n"
      "get DriverProbe.Child.activeInHierarchy\n"
      "get DriverProbe.targets.2\n");
  ASSERT_EQ(lines.size(), 9u);
  EXPECT_EQ(lines[0], Json::parse(R"({"get": "DriverProbe.speed", "value": 2.5})"));
  EXPECT_EQ(lines[1]["value"], Json::parse("[1, 2, 3]"));
  EXPECT_EQ(lines[2]["value"], Json::parse("[1, 0.5, 0, 1]"));
  // A reference to an object prints this short summary, not the object's components.
  EXPECT_EQ(lines[3]["value"],
            Json::parse(R"({"name": "Button", "path": "Panel/Button", "activeSelf": true, "activeInHierarchy": true})"));
  EXPECT_EQ(lines[4]["value"], Json::parse("[1, 2, 0]"));
  EXPECT_EQ(lines[5]["value"], "Button");
  EXPECT_EQ(lines[6]["value"], false);
  EXPECT_EQ(lines[7]["value"], false);
  EXPECT_EQ(lines[8]["line"], 9);  // past the end of the list
  EXPECT_EQ(status_, 1);
}

TEST_F(DriverTest, TexturesMadeInCodeShowTheirSizeAndPixels) {
  // The pixel steps are x, then y. The texture is 2 wide and 3 high, so 0.2 is inside and 2.0 is
  // not; with the order swapped it would be the other way round.
  auto lines = Run(
      "call DriverProbe.MakeTexture\n"
      "get DriverProbe.texture\n"
      "get DriverProbe.texture.pixel.1.0\n"
      "get DriverProbe.texture.pixel.0.2\n"
      "get DriverProbe.texture.pixel.2.0\n");
  ASSERT_EQ(lines.size(), 5u);
  EXPECT_EQ(lines[1]["value"], Json::parse(R"({"name": "made", "width": 2, "height": 3})"));
  EXPECT_EQ(lines[2]["value"], Json::parse("[1, 0, 0, 1]"));
  EXPECT_EQ(lines[3]["value"][2], 1);
  // The tolerance allows for a channel stored in coarse steps: with 8 bits, for example, 128 / 255
  // is about 0.502.
  EXPECT_NEAR(lines[3]["value"][3].get<double>(), 0.5, 0.01);
  EXPECT_EQ(lines[4]["line"], 5);  // outside the texture
}

TEST_F(DriverTest, SetWritesFieldsAndObjectParts) {
  // The two bad values come last, after good ones for the same fields, so the checks below also
  // show that a refused set leaves the earlier value in place.
  auto lines = Run(
      "set DriverProbe.speed 4\n"
      "set DriverProbe.label \"set\"\n"
      "set DriverProbe.target \"Panel\"\n"
      "set DriverProbe.Child.activeSelf true\n"
      "set DriverProbe.tint [0, 1, 0, 0.25]\n"
      "set DriverProbe.target \"No/Such\"\n"
      "set DriverProbe.speed \"fast\"\n");
  ASSERT_EQ(lines.size(), 7u);
  EXPECT_EQ(lines[0], Json::parse(R"({"set": "DriverProbe.speed", "ok": true})"));
  // The fields are read from the component itself, so a set that only reported success would not
  // pass.
  DriverProbe* probe = DriverProbe::instance.get();
  ASSERT_NE(probe, nullptr);
  EXPECT_FLOAT_EQ(probe->speed, 4);
  EXPECT_EQ(probe->label, "set");
  EXPECT_EQ(probe->target->name(), "Panel");
  EXPECT_TRUE(probe->gameObject().FindChild("Child")->activeInHierarchy());
  EXPECT_FLOAT_EQ(probe->tint.a, 0.25f);
  EXPECT_TRUE(lines[5].contains("error"));
  EXPECT_TRUE(lines[6].contains("error"));
  EXPECT_EQ(status_, 1);
}

TEST_F(DriverTest, ObjAndFindSeeTheHierarchy) {
  auto lines = Run(
      "find Button\n"
      "obj Panel/Hidden/Button\n"
      "obj Probe\n"
      "obj Nowhere\n");
  ASSERT_EQ(lines.size(), 4u);
  // The scene also has Panel/Hidden/Button, which the next command reads by its full path; find
  // leaves it out.
  EXPECT_EQ(lines[0], Json::parse(R"({"find": "Button", "paths": ["Panel/Button"]})"));  // active ones only
  EXPECT_EQ(lines[1]["activeSelf"], true);
  // The button's own flag is on, but its parent Hidden is off, which makes it inactive in the
  // hierarchy.
  EXPECT_EQ(lines[1]["activeInHierarchy"], false);
  EXPECT_EQ(lines[2]["components"]["DriverProbe"]["label"], "hello");
  EXPECT_EQ(lines[2]["components"]["DriverProbe"]["enabled"], true);
  EXPECT_EQ(lines[3]["line"], 4);
}

TEST_F(DriverTest, SequencesStartedByCallRunOnLaterFrames) {
  auto lines = Run(
      "call DriverProbe.Blink\n"
      "get DriverProbe.Child.activeSelf\n"
      "wait 0.5\n"
      "get DriverProbe.Child.activeSelf\n");
  ASSERT_EQ(lines.size(), 4u);
  // The operation switches the child on during the call itself, before any frame has run.
  EXPECT_EQ(lines[1]["value"], true);
  // At the starting step of 1/60 s, half a second takes 30 frames.
  EXPECT_EQ(lines[2]["frames"], 30);
  EXPECT_EQ(lines[3]["value"], false);
}

TEST_F(DriverTest, PrefsReadWriteAndDump) {
  auto lines = Run(
      "prefs get Sound int\n"
      "prefs set Sound int 1\n"
      "prefs get Sound int\n"
      "prefs set Language text \"de\"\n"
      "prefs get Language text\n"
      "prefs get Language int\n"
      "prefs set Language text de\n"
      "prefs dump\n");
  // Eight commands give nine lines because the dump prints one line for each key.
  ASSERT_EQ(lines.size(), 9u);
  // Reading a key that was never set is no error: it gives null.
  EXPECT_EQ(lines[0], Json::parse(R"({"key": "Sound", "value": null})"));
  EXPECT_EQ(lines[1], Json::parse(R"({"key": "Sound", "ok": true})"));
  EXPECT_EQ(lines[2]["value"], 1);
  EXPECT_EQ(lines[4]["value"], "de");
  EXPECT_EQ(lines[5]["value"], nullptr);  // a text key read as an integer is absent
  EXPECT_TRUE(lines[6].contains("error"));  // texts must be quoted
  // Language comes first although Sound was set before it, so the dump does not follow the order
  // of writing. The value is still the quoted one, as the unquoted set was refused.
  EXPECT_EQ(lines[7], Json::parse(R"({"key": "Language", "type": "text", "value": "de"})"));
  EXPECT_EQ(lines[8], Json::parse(R"({"key": "Sound", "type": "int", "value": 1})"));
  // The script has no save command, so prefs set must have saved by itself.
  EXPECT_FALSE(store_->HasUnsavedChanges());
}

TEST_F(DriverTest, LogPrintsWhatWasLoggedSinceTheLastLog) {
  // Empties the capture first, or the first log command would also print what was logged while the
  // scene started.
  capture_->Take();
  auto lines = Run("call DriverProbe.Shout\nlog\nlog\necho done\n");
  // Four commands give three lines: the second log finds nothing new and prints nothing.
  ASSERT_EQ(lines.size(), 3u);
  EXPECT_EQ(lines[1], Json::parse(R"({"level": "warning", "text": "probe shout"})"));
  EXPECT_EQ(lines[2]["echo"], "done");
}

TEST_F(DriverTest, ScriptSyntax) {
  auto lines = Run(
      "# a comment\n"
      "\n"
      "   \n"
      "echo   spaced   words\n"
      "echo \"quoted  text\"\n"
      "bogus 1 2\n"
      "echo \"open\n"
      "quit\n"
      "echo never\n");
  // Comments and blank lines print nothing, and quit ends the script before the last echo.
  ASSERT_EQ(lines.size(), 5u);
  // The gap after the command word is dropped, but the spaces inside the unquoted text are kept.
  EXPECT_EQ(lines[0]["echo"], "spaced   words");
  EXPECT_EQ(lines[1]["echo"], "quoted  text");
  EXPECT_EQ(lines[2]["line"], 6);
  // An open quote ends with its line and does not swallow the next one: the quit after it still
  // runs.
  EXPECT_EQ(lines[3]["line"], 7);
  EXPECT_EQ(lines[4], Json::parse(R"({"quit": true})"));
  // A quit does not clear the status left by the earlier failures.
  EXPECT_EQ(status_, 1);
}

}  // namespace

namespace {

class DriverUiTest : public DriverTest {
 protected:
  // The base constructor has already booted DriverScene; this puts DriverUi in its place at once,
  // without waiting for the end of a frame.
  DriverUiTest() { engine_.LoadSceneNow("DriverUi"); }
};

TEST_F(DriverUiTest, InputCommandsGoThroughTheEventSystemAtTheNextFrame) {
  auto lines = Run(
      "click Canvas/Button\n"
      "get DriverProbe.label\n"
      "frames 1\n"
      "get DriverProbe.label\n"
      "press Canvas/Hold\n"
      "frames 1\n"
      "get DriverProbe.flag\n"
      "release Canvas/Hold\n"
      "frames 1\n"
      "get DriverProbe.flag\n"
      "focus lost\n"
      "frames 1\n"
      "get DriverProbe.focus\n"
      "click Canvas/Nowhere\n");
  ASSERT_EQ(lines.size(), 14u);
  // The answer only confirms that the input was accepted; its effect is seen after the next frame.
  EXPECT_EQ(lines[0], Json::parse(R"({"input": "click Canvas/Button"})"));
  EXPECT_EQ(lines[1]["value"], "idle");  // nothing happens before the frame runs
  EXPECT_EQ(lines[3]["value"], "clicked");
  EXPECT_EQ(lines[6]["value"], true);
  EXPECT_EQ(lines[9]["value"], false);
  EXPECT_EQ(lines[12]["value"], false);
  // A path that leads to no object is refused right away, without waiting for a frame.
  EXPECT_EQ(lines[13]["line"], 14);
}

TEST_F(DriverUiTest, AReleaseNeedsAnEarlierPressOnTheSamePath) {
  auto lines = Run(
      "release Canvas/Hold\n"  // nothing pressed
      "press Canvas/Hold\n"
      "release Canvas/Button\n"  // held elsewhere
      "frames 1\n"
      "get DriverProbe.flag\n"
      "release Canvas/Hold\n"
      "frames 1\n"
      "get DriverProbe.flag\n"
      "release Canvas/Hold\n"  // already lifted
      "get DriverProbe.label\n");
  ASSERT_EQ(lines.size(), 10u);
  EXPECT_EQ(lines[0]["line"], 1);
  EXPECT_NE(lines[0]["error"].get<std::string>().find("needs an earlier press Canvas/Hold"), std::string::npos);
  EXPECT_EQ(lines[2]["line"], 3);
  EXPECT_NE(lines[2]["error"].get<std::string>().find("held on Canvas/Hold"), std::string::npos);
  EXPECT_EQ(lines[4]["value"], true);  // the failed release let go of nothing
  EXPECT_EQ(lines[7]["value"], false);
  EXPECT_EQ(lines[8]["line"], 9);
  EXPECT_EQ(lines[9]["value"], "idle");  // no release ever became a click
  EXPECT_EQ(status_, 1);
}

TEST_F(DriverUiTest, ADragLiftsTheFingerUnlessAPressHoldsIt) {
  // Without an earlier press, a drag puts the finger down and lifts it again within one frame.
  // After a press it only moves the finger, which stays down until the release.
  auto lines = Run(
      "drag Canvas/Hold 270 100\n"
      "frames 1\n"
      "get DriverProbe.flag\n"  // down, then up at the drag's end
      "press Canvas/Hold\n"
      "drag Canvas/Hold 270 120\n"
      "frames 1\n"
      "get DriverProbe.flag\n"  // still held
      "release Canvas/Hold\n"
      "frames 1\n"
      "get DriverProbe.flag\n");
  ASSERT_EQ(lines.size(), 10u);
  // This also covers the final release, which would have failed if the second drag had lifted the
  // finger.
  EXPECT_EQ(status_, 0) << Dump();
  EXPECT_EQ(lines[2]["value"], false);
  EXPECT_EQ(lines[6]["value"], true);
  EXPECT_EQ(lines[9]["value"], false);
}

TEST_F(DriverUiTest, HiddenControlsCannotBeTouched) {
  struct Case {
    const char* how;
    engine::GameObject* hide;
  };
  engine::GameObject& canvas = *engine_.FindPath("Canvas");
  engine::GameObject& button = *engine_.FindPath("Canvas/Button");
  // Hiding the canvas leaves the button's own flag on, so the second case passes only if the
  // parents are checked too.
  for (const Case& c : {Case{"itself", &button}, Case{"its parent", &canvas}}) {
    c.hide->SetActive(false);
    auto lines = Run("click Canvas/Button\npress Canvas/Button\ndrag Canvas/Button 10 10\nframes 1\nget DriverProbe.label\n");
    // Shown again before any check, so that the next case starts with both objects visible.
    c.hide->SetActive(true);
    ASSERT_EQ(lines.size(), 5u) << c.how;
    for (int i = 0; i < 3; ++i) {
      EXPECT_NE(lines[i]["error"].get<std::string>().find("is hidden"), std::string::npos) << c.how << ": " << lines[i];
    }
    // A frame has run since, so the refused touches were not kept for later either.
    EXPECT_EQ(lines[4]["value"], "idle") << c.how;
  }
  // A finger pressed on a control that then hides can still be lifted.
  auto lines = Run("press Canvas/Hold\nframes 1\n");
  // The frame before this delivers the press, so the finger is already down when the control goes
  // away.
  engine_.FindPath("Canvas/Hold")->SetActive(false);
  lines = Run("release Canvas/Hold\n");
  EXPECT_EQ(status_, 0) << Dump();
}

TEST_F(DriverUiTest, InterfacePositionsAreLaidOutBeforeTheyAreRead) {
  // Nothing has drawn yet. The 540 x 960 screen canvas is centred on the screen, the button
  // 200 above its centre.
  auto lines = Run("obj Canvas/Button\nget DriverProbe.label\n");
  ASSERT_EQ(lines.size(), 2u);
  // The centre is at (270, 480), half of 540 x 960, and 480 + 200 = 680.
  EXPECT_EQ(lines[0]["position"], Json::parse("[270, 680, 0]"));
  engine_.FindPath("Canvas/Button")->transform().rect().anchoredPosition = {50, 300};
  engine_.Service<engine::Display>().width = 1080;  // the window grew: the canvas scales by 2
  engine_.Service<engine::Display>().height = 1920;
  lines = Run("obj Canvas/Button\n");
  ASSERT_EQ(lines.size(), 1u);
  // No frame has run since the changes, so reading the position must lay the canvas out again. The
  // new centre is (540, 960) and the offsets double: 540 + 2 * 50 = 640 and 960 + 2 * 300 = 1560.
  EXPECT_EQ(lines[0]["position"], Json::parse("[640, 1560, 0]"));
}

TEST_F(DriverUiTest, TreeListsTheHierarchyWithHiddenObjects) {
  engine_.FindPath("Canvas/Hold")->SetActive(false);
  auto lines = Run("tree Canvas\ntree\ntree Nowhere\n");
  ASSERT_EQ(lines.size(), 3u);
  EXPECT_EQ(lines[0], Json::parse(R"({"tree": [
      {"path": "Canvas", "activeSelf": true, "components": ["Canvas"]},
      {"path": "Canvas/Button", "activeSelf": true, "components": ["Image", "Button"]},
      {"path": "Canvas/Hold", "activeSelf": false, "components": ["Image", "EventTrigger"]}]})"));
  const Json& all = lines[1]["tree"];
  // Without a path the tree covers the whole scene: the three canvas objects above and Probe.
  ASSERT_EQ(all.size(), 4u);
  EXPECT_EQ(all[0], Json::parse(R"({"path": "Probe", "activeSelf": true, "components": ["DriverProbe"]})"));
  EXPECT_EQ(lines[2]["line"], 3);
}

}  // namespace

namespace {

// Asks the app to end, as the game's exit does: at once, or from its Update in a given frame.
class QuitProbe : public engine::Component {
 public:
  int updates = 0;
  int quitInUpdate = 0;  // 0: never
  void Update() override {
    // The count goes up before the comparison, so the first frame is 1 and a setting of 0 never
    // matches.
    if (++updates == quitInUpdate) Quit();
  }
  // The result is used without a null check, so an AppServices must have been provided before this
  // is called.
  void Quit() { engine().FindService<application::AppServices>()->Quit(); }
  // Makes updates and Quit reachable by name from scripts. The field quitInUpdate is not
  // registered, so the tests set it in C++.
  static void Register(engine::ClassBuilder<QuitProbe>& c) {
    c.field("updates", &QuitProbe::updates).op("Quit", &QuitProbe::Quit);
  }
};
ENGINE_REGISTER(QuitProbe);

class DriverQuitTest : public DriverTest {
 protected:
  DriverQuitTest() : app_(engine_, settings_) {
    engine_.ProvideService<application::AppServices>(&app_);
    probe_ = engine_.CreateObject("Quitter").AddComponent<QuitProbe>();
  }
  application::Settings settings_;
  // Hides the TestApp of the same name in the base class. Run belongs to the base and still uses
  // that one. Declared after settings_, which its constructor takes.
  application::SwitchableAppServices app_;
  QuitProbe* probe_ = nullptr;
};

struct QuitCase {
  // Also becomes the end of the test's name, where GoogleTest accepts only letters, digits and
  // underscores.
  const char* name;
  int quitInUpdate;
  std::string script;
  std::vector<std::string> lines;  // the output expected, as JSON; a failed command's message is not compared
  int updates;                     // frames that ran
  int status;
};
void PrintTo(const QuitCase& c, std::ostream* os) { *os << c.name; }

class DriverQuitCases : public DriverQuitTest, public ::testing::WithParamInterface<QuitCase> {};

TEST_P(DriverQuitCases, TheAppsQuitEndsTheRunAfterTheFrameThatAsked) {
  const QuitCase& c = GetParam();
  probe_->quitInUpdate = c.quitInUpdate;
  auto lines = Run(c.script);
  // Stops on a different count, because the loop indexes both lists with the same i.
  ASSERT_EQ(lines.size(), c.lines.size()) << Dump();
  for (size_t i = 0; i < lines.size(); ++i) {
    const Json expected = Json::parse(c.lines[i]);
    if (expected.contains("line")) {  // a failed command: its message is its own
      EXPECT_TRUE(lines[i].contains("error")) << lines[i];
      EXPECT_EQ(lines[i]["line"], expected["line"]);
    } else {
      // An exact comparison, so times must be printed rounded as in the expected text: 4/60 as
      // 0.066666667.
      EXPECT_EQ(lines[i], expected);
    }
  }
  EXPECT_EQ(probe_->updates, c.updates);
  EXPECT_EQ(status_, c.status);
}

INSTANTIATE_TEST_SUITE_P(
    Scripts, DriverQuitCases,
    ::testing::Values(
        QuitCase{"frames", 4, "frames 10\nframes 5\necho after\n", {R"({"frames": 4, "time": 0.066666667})"}, 4, 0},
        QuitCase{"wait", 3, "dt 0.5\nwait 10\necho after\n", {R"({"dt": 0.5})", R"({"frames": 3, "time": 1.5})"}, 3, 0},
        QuitCase{"until_scene", 2, "until-scene DriverScene2\necho after\n", {R"({"error": "", "line": 1})"}, 2, 1},
        QuitCase{"call", 0, "frames 2\ncall QuitProbe.Quit\nframes 3\necho after\n",
                 {R"({"frames": 2, "time": 0.033333333})", R"({"call": "QuitProbe.Quit", "ok": true})"}, 2, 0},
        QuitCase{"after_a_failure", 1, "call DriverProbe.Fail\nframes 3\necho after\n",
                 {R"({"call": "DriverProbe.Fail", "ok": false, "error": "probe failure"})", R"({"frames": 1, "time": 0.016666667})"},
                 1, 1},
        QuitCase{"never", 0, "frames 3\necho after\n", {R"({"frames": 3, "time": 0.05})", R"({"echo": "after"})"}, 3, 0}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
