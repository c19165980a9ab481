// Scene data beyond plain objects: prefab instances with overrides, control bindings,
// asset references; and bad data refused whole, with the file, object path and field named.

#include <filesystem>
#include <fstream>
#include <random>

#include "platform/engine/binding.h"
#include "platform/engine/scene_loader.h"
#include "ui_fixture.h"

namespace {

namespace fs = std::filesystem;

// Gives each test its own asset folder, holding the shared prefabs, and an engine that reads from
// it. A test writes a scene file and loads it by its bare name, so "Grid" is scenes/Grid.json.
class SceneDataTest : public ::testing::Test {
 protected:
  SceneDataTest() {
    std::random_device rd;
    // The random number keeps test processes that run at the same time out of each other's
    // folders.
    dir_ = fs::temp_directory_path() / ("shocker-scenes-" + std::to_string(rd()));
    fs::create_directories(dir_ / "scenes");
    fs::create_directories(dir_ / "prefabs");
    // The defaults that the override test changes or keeps: a 40 by 40 red image, a label reading
    // "tile" and an active lock.
    Write("prefabs/Tile.json", R"({"object": {"name": "Tile", "rect": {"sizeDelta": [40, 40]},
      "components": [{"class": "Image", "fields": {"color": [1, 0, 0, 1]}}],
      "children": [{"name": "Label", "components": [{"class": "Text", "fields": {"text": "tile"}}]},
                   {"name": "Lock", "active": true}]}})");
    // Both references are relative to the instance: "." is the switch itself and "./Knob" is its
    // child. The prefab can't know the path it will be placed at.
    Write("prefabs/Switch.json", R"({"object": {"name": "Switch", "components": [
      {"class": "Image"},
      {"class": "Button", "fields": {"targetGraphic": ".", "onClick": [{"target": "./Knob", "class": "PointerProbe", "op": "Count"}]}}],
      "children": [{"name": "Knob", "components": [{"class": "PointerProbe"}]}]}})");
    // Loop1 and Loop2 contain each other, so expanding either would never end. They matter only to
    // a scene that names one of them.
    Write("prefabs/Loop1.json", R"({"object": {"name": "A", "children": [{"name": "B", "prefab": "Loop2.json"}]}})");
    Write("prefabs/Loop2.json", R"({"object": {"name": "B", "children": [{"name": "A", "prefab": "Loop1.json"}]}})");
    engine::EngineOptions o;
    o.assetFolders = {dir_};
    engine_ = std::make_unique<engine::Engine>(o);
  }
  ~SceneDataTest() override {
    // The engine goes before the folder it was given for its assets.
    engine_.reset();
    fs::remove_all(dir_);
  }
  // Replaces the file if it exists; its folder must already be there. The temporary stream closes
  // at the end of the statement, so the text is written out before the next load.
  void Write(const std::string& name, const std::string& text) { std::ofstream(dir_ / name) << text; }

  fs::path dir_;
  std::unique_ptr<engine::Engine> engine_;
};

TEST_F(SceneDataTest, PrefabInstancesTakeTheirOverrides) {
  // Override keys are paths inside the instance: "" is its root and "Label" a child. Second's own
  // rect gives just a position, so its size has to come from the prefab.
  Write("scenes/Grid.json", R"({"objects": [{"name": "Canvas", "components": [{"class": "Canvas"}], "children": [
      {"name": "First", "prefab": "Tile.json"},
      {"name": "Second", "prefab": "Tile.json", "rect": {"anchoredPosition": [50, 0]},
       "overrides": {"": {"fields": {"Image": {"color": [0, 1, 0, 1]}}},
                     "Label": {"fields": {"Text": {"text": "second"}}},
                     "Lock": {"active": false}}}]}]})");
  engine_->LoadSceneNow("Grid");
  engine::GameObject* first = engine_->FindPath("Canvas/First");
  engine::GameObject* second = engine_->FindPath("Canvas/Second");
  ASSERT_NE(first, nullptr);
  ASSERT_NE(second, nullptr);
  // First has no overrides, so it must still show the prefab's values; changes made for Second may
  // not leak into its sibling.
  EXPECT_EQ(first->GetComponent<engine::Image>()->color, (engine::Color{1, 0, 0, 1}));
  EXPECT_EQ(second->GetComponent<engine::Image>()->color, (engine::Color{0, 1, 0, 1}));
  EXPECT_EQ(first->FindChild("Label")->GetComponent<engine::Text>()->text, "tile");
  EXPECT_EQ(second->FindChild("Label")->GetComponent<engine::Text>()->text, "second");
  EXPECT_TRUE(first->FindChild("Lock")->activeSelf());
  EXPECT_FALSE(second->FindChild("Lock")->activeSelf());
  EXPECT_EQ(second->transform().rect().anchoredPosition, (engine::Vec2{50, 0}));
  EXPECT_EQ(second->transform().rect().sizeDelta, (engine::Vec2{40, 40}));  // kept from the prefab
}

TEST_F(SceneDataTest, RelativePathsInAPrefabNameTheSameInstance) {
  Write("scenes/Switches.json", R"({"objects": [{"name": "Canvas", "components": [{"class": "Canvas"}], "children": [
      {"name": "A", "prefab": "Switch.json"}, {"name": "B", "prefab": "Switch.json"}]}]})");
  engine_->LoadSceneNow("Switches");
  engine::GameObject* a = engine_->FindPath("Canvas/A");
  engine::GameObject* b = engine_->FindPath("Canvas/B");
  // The unequal clicks tell the instances apart: if both switches were bound to A's knob, the
  // counts would be 3 and 0, not 1 and 2.
  b->GetComponent<engine::Button>()->Click();
  b->GetComponent<engine::Button>()->Click();
  a->GetComponent<engine::Button>()->Click();
  EXPECT_EQ(a->FindChild("Knob")->GetComponent<PointerProbe>()->calls, 1);
  EXPECT_EQ(b->FindChild("Knob")->GetComponent<PointerProbe>()->calls, 2);
  EXPECT_EQ(b->GetComponent<engine::Button>()->targetGraphic.get(), b->GetComponent<engine::Image>());
}

// Counter lies outside the canvas and is targeted by its path from the scene's root, not relative
// to the button.
TEST_F(SceneDataTest, BindingsCallTheirOperationWithTheirArgument) {
  Write("scenes/Bound.json", R"({"objects": [
      {"name": "Counter", "components": [{"class": "PointerProbe"}]},
      {"name": "Canvas", "components": [{"class": "Canvas"}], "children": [
        {"name": "Button", "components": [{"class": "Image"}, {"class": "Button", "fields": {"onClick": [
            {"target": "Counter", "class": "PointerProbe", "op": "CountBy", "arg": 3},
            {"target": "Counter", "class": "PointerProbe", "op": "Count"}]}}]}]}]})");
  engine_->LoadSceneNow("Bound");
  auto* button = engine_->FindPath("Canvas/Button")->GetComponent<engine::Button>();
  ASSERT_EQ(button->onClick.size(), 2u);
  // One click runs both bindings on the same probe: CountBy adds 3 and Count adds 1, which makes
  // 4.
  button->Click();
  EXPECT_EQ(engine_->FindPath("Counter")->GetComponent<PointerProbe>()->calls, 4);
}

TEST_F(SceneDataTest, BadDataIsRefusedWholeWithWhereItIs) {
  struct Case {
    const char* what;
    const char* objects;   // the scene's "objects" array
    const char* expected;  // parts the message must name
  };
  const Case cases[] = {
      {"unknown field", R"([{"name": "Root", "children": [{"name": "Img", "components": [{"class": "Image", "fields": {"colour": [1, 1, 1]}}]}]}])",
       "Root/Img: Image.colour"},
      {"wrong type", R"([{"name": "Img", "components": [{"class": "Image", "fields": {"preserveAspect": 1}}]}])",
       "Img: Image.preserveAspect"},
      {"missing object", R"([{"name": "S", "components": [{"class": "Slider", "fields": {"fillRect": "Nowhere/Fill"}}]}])",
       "S: Slider.fillRect"},
      {"missing asset", R"([{"name": "Img", "components": [{"class": "Image", "fields": {"sprite": "missing.png"}}]}])",
       "Img: Image.sprite"},
      {"unknown operation", R"([{"name": "B", "components": [{"class": "Button", "fields": {"onClick": [
           {"target": "B", "class": "Button", "op": "Explode"}]}}]}])",
       "B: Button.onClick[0]"},
      {"wrong argument kind", R"([{"name": "C", "components": [{"class": "PointerProbe"}, {"class": "Button", "fields": {"onClick": [
           {"target": "C", "class": "PointerProbe", "op": "CountBy", "arg": "three"}]}}]}])",
       "C: Button.onClick[0]"},
      {"a cycle of prefabs", R"([{"name": "Top", "children": [{"name": "A", "prefab": "Loop1.json"}]}])", "cycle of prefabs"},
      {"unknown class", R"([{"name": "X", "components": [{"class": "NoSuchWidget"}]}])", "X: NoSuchWidget"},
      // A zero or negative size would scale the interface out of sight.
      {"zero reference resolution", R"([{"name": "Z", "components": [{"class": "Canvas", "fields": {"referenceResolution": [0, 0]}}]}])",
       "Z: Canvas.referenceResolution: the reference resolution must be positive"},
      {"negative reference resolution", R"([{"name": "N", "components": [{"class": "Canvas", "fields": {"referenceResolution": [1080, -1]}}]}])",
       "N: Canvas.referenceResolution: the reference resolution must be positive"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Write("scenes/Bad.json", std::string(R"({"objects": [{"name": "Survivor"}, {"name": "Canvas", "components": [{"class": "Canvas"}], "children": )") +
                                 c.objects + "}]}");
    try {
      engine_->LoadSceneNow("Bad");
      ADD_FAILURE() << "the scene loaded";
    } catch (const engine::SceneError& e) {
      const std::string message = e.what();
      EXPECT_NE(message.find("scenes/Bad.json"), std::string::npos) << message;
      EXPECT_NE(message.find(c.expected), std::string::npos) << message;
    }
    EXPECT_TRUE(engine_->roots().empty());  // nothing of the file was built
  }
}

TEST_F(SceneDataTest, ACopyOfATemplateIsNamedAfterItAndPointsIntoItself) {
  // fillRect is a full path here, not a relative one. Looked up again for the copy, it would still
  // find the original's Fill, so the copy's reference has to be moved to its own child.
  Write("scenes/Templates.json", R"({"objects": [{"name": "Canvas", "components": [{"class": "Canvas"}], "children": [
      {"name": "Slider", "components": [{"class": "Slider", "fields": {"fillRect": "Canvas/Slider/Fill"}}],
       "children": [{"name": "Fill"}]}]}]})");
  engine_->LoadSceneNow("Templates");
  engine::GameObject* original = engine_->FindPath("Canvas/Slider");
  engine::GameObject& copy = engine_->Instantiate(*original, original->parent());
  EXPECT_EQ(copy.name(), "Slider(Clone)");
  EXPECT_EQ(copy.GetComponent<engine::Slider>()->fillRect.get(), copy.FindChild("Fill"));
}

}  // namespace
