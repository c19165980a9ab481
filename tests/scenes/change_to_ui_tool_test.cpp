// The change_to_ui authoring command and its scene writer: a converted file loads again with
// the converted structure, every kind of field survives a write and a load, and what a
// scene file cannot say is refused.

#include <gtest/gtest.h>
#include <sys/wait.h>

#include <fstream>
#include <functional>
#include <limits>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "convert.h"
#include "platform/engine/binding.h"
#include "platform/engine/engine.h"
#include "platform/engine/registry.h"
#include "platform/engine/scene_loader.h"
#include "platform/ui/controls.h"
#include "platform/ui/graphic.h"
#include "platform/ui/world.h"
#include "scene_writer.h"
#include "storage/temp_dir.h"

using engine::GameObject;
using engine::Ref;
using engine::Vec2;
using engine::Vec3;

// Carries a field of every kind the registry handles, and operations of every argument kind.
class WriterProbe : public engine::Component {
 public:
  // The scalar defaults differ from the values the round-trip test sets, so a field lost in the
  // write or the load shows up as 0, false or an empty string.
  bool flag = false;
  int count = 0;
  float speed = 0;
  double ratio = 0;
  std::string label;
  Vec2 offset{};
  Vec3 at{};
  engine::Color tint{};
  Ref<GameObject> target;
  Ref<engine::Image> image;
  engine::SpritePtr sprite;
  std::vector<Ref<GameObject>> targets;
  std::vector<int> numbers;
  std::vector<engine::BindingPtr> calls;

  // The bodies are empty because the tests compare the bindings that name these operations and
  // never fire them. What matters is the parameter type, one operation for each kind.
  void Flag(bool) {}
  void Count(int) {}
  void Scale(float) {}
  void Say(const std::string&) {}

  static void Register(engine::ClassBuilder<WriterProbe>& c) {
    // The names given here are the keys in the scene file and also appear in error texts: the
    // tests search for "speed": 0.78 and for WriterProbe.speed. Renaming one means changing those
    // strings too.
    c.field("flag", &WriterProbe::flag)
        .field("count", &WriterProbe::count)
        .field("speed", &WriterProbe::speed)
        .field("ratio", &WriterProbe::ratio)
        .field("label", &WriterProbe::label)
        .field("offset", &WriterProbe::offset)
        .field("at", &WriterProbe::at)
        .field("tint", &WriterProbe::tint)
        .field("target", &WriterProbe::target)
        .field("image", &WriterProbe::image)
        .field("sprite", &WriterProbe::sprite)
        .field("targets", &WriterProbe::targets)
        .field("numbers", &WriterProbe::numbers)
        .field("calls", &WriterProbe::calls)
        .property<int>("twice", [](const WriterProbe& p) { return p.count * 2; })  // read-only: not written
        .op("Flag", &WriterProbe::Flag)
        .op("Count", &WriterProbe::Count)
        .op("Scale", &WriterProbe::Scale)
        .op("Say", &WriterProbe::Say);
  }
};
// Bindings in the tests refer to this class by the text "WriterProbe" in targetClass, so the
// registered name and that text must stay the same.
ENGINE_REGISTER(WriterProbe);

namespace {

namespace fs = std::filesystem;

// A 2 × 3 RGBA PNG file.
const unsigned char kPng[] = {
    0x89, 0x50, 0x4e, 0x47, 0x0d, 0x0a, 0x1a, 0x0a, 0x00, 0x00, 0x00, 0x0d, 0x49, 0x48, 0x44, 0x52, 0x00, 0x00, 0x00,
    0x02, 0x00, 0x00, 0x00, 0x03, 0x08, 0x06, 0x00, 0x00, 0x00, 0xb9, 0xea, 0xde, 0x81, 0x00, 0x00, 0x00, 0x11, 0x49,
    0x44, 0x41, 0x54, 0x78, 0x9c, 0x63, 0xf8, 0xcf, 0xc0, 0xf0, 0x1f, 0x84, 0x19, 0x30, 0x18, 0x00, 0xa1, 0x79, 0x0b,
    0xf5, 0x4d, 0xc4, 0x9a, 0x07, 0x00, 0x00, 0x00, 0x00, 0x49, 0x45, 0x4e, 0x44, 0xae, 0x42, 0x60, 0x82};

// The input scene is read from the test data folder, while everything the tests write goes to the
// fixture's temp folder.
const fs::path kMenu = fs::path(SHOCKER_TEST_DATA_DIR) / "scenes" / "ChangeToUiMenu.json";

// Each test gets its own temp folder, logger and log capture, so files and error counts do not
// carry over from one test to the next.
class ChangeToUiToolTest : public ::testing::Test {
 protected:
  ChangeToUiToolTest() {
    fs::create_directories(dir_.path() / "sprites");
    fs::create_directories(dir_.path() / "scenes");
    // The stream is a temporary that closes at the end of the statement, so the image is complete
    // on disk before an engine looks for it. Binary mode keeps the 0x0a bytes as they are on every
    // platform.
    std::ofstream(dir_.path() / "sprites" / "ctu_dot.png", std::ios::binary)
        .write(reinterpret_cast<const char*>(kPng), sizeof kPng);
    // capture_ is declared after log_ but is already built here, since all members are initialized
    // before the constructor body runs.
    log_.AddSink(capture_);
  }

  // A fresh engine that reads assets from the temp folder, as the game would.
  std::unique_ptr<engine::Engine> NewEngine() {
    engine::EngineOptions o;
    o.assetFolders = {dir_.path()};
    // This is a plain pointer, so the logger must outlive the engine. It does, because the engines
    // are locals of a test body and go before the fixture's members.
    o.log = &log_;
    o.seed = 1;
    auto e = std::make_unique<engine::Engine>(o);
    // The loaders are registered before the engine is handed out, so they are in place for the
    // first scene a test loads.
    authoring::RegisterToolLoaders(e->assets());
    return e;
  }

  // The names come in sibling order and only from direct children, so comparing the result checks
  // the order of the children as well as which ones there are.
  static std::vector<std::string> ChildNames(const GameObject& o) {
    std::vector<std::string> names;
    for (auto& c : o.children()) names.push_back(c->name());
    return names;
  }

  storage_test::TempDir dir_;
  engine::Logger log_;
  std::shared_ptr<engine::LogCapture> capture_ = std::make_shared<engine::LogCapture>();
};

TEST_F(ChangeToUiToolTest, ConvertedFileLoadsAgainWithTheConvertedStructure) {
  // The command is called in-process with string streams, so the test can search its warnings; the
  // exit code stays 0 even when a binding is left out.
  std::ostringstream out, err;
  // The file goes into the "scenes" folder under the engine's asset folder, because it is loaded
  // below by its bare name, "Converted", and not by path.
  const fs::path converted = dir_.path() / "scenes" / "Converted.json";
  ASSERT_EQ(authoring::RunChangeToUi({kMenu.string(), "Menu", converted.string(), "--assets", dir_.path().string()},
                                     out, err),
            0)
      << err.str();
  // The control that ran the conversion would call a component that no longer exists.
  EXPECT_NE(err.str().find("Hud: Button.onClick[0]: the binding to ChangeToUi.CreateIt is left out"), std::string::npos)
      << err.str();

  auto engine = NewEngine();
  ASSERT_NO_THROW(engine->LoadSceneNow("Converted"));
  GameObject* menu = engine->FindPath("Menu");
  ASSERT_NE(menu, nullptr);
  ASSERT_TRUE(menu->transform().isRect());
  EXPECT_EQ(menu->transform().rect().anchorMax, (Vec2{1, 1}));
  EXPECT_EQ(menu->transform().localScale(), (Vec3{1, 1, 1}));
  // The class is looked up by name in the registry, so this test needs no type for it. The
  // component that asked for the conversion must not be in the result.
  EXPECT_EQ(menu->GetComponent(*engine::Registry::Get().Find("ChangeToUi")), nullptr);
  EXPECT_EQ(ChildNames(*menu), (std::vector<std::string>{"Panel", "Button_Play", "Background"}));

  GameObject* play = menu->FindChild("Button_Play");
  EXPECT_EQ(play->transform().rect().anchoredPosition, (Vec2{150, -20}));
  EXPECT_EQ(play->transform().localScale(), (Vec3{0.5f, 0.5f, 1}));
  EXPECT_NE(play->GetComponent<engine::Button>(), nullptr);

  GameObject* background = menu->FindChild("Background");
  auto* image = background->GetComponent<engine::Image>();
  // These two assertions stop the test before a null image or sprite is dereferenced below.
  ASSERT_NE(image, nullptr);
  ASSERT_NE(image->sprite, nullptr);
  EXPECT_EQ(image->sprite->name(), "ctu_dot.png");
  EXPECT_EQ(image->sprite->width(), 2);  // the size the PNG header gives
  EXPECT_EQ(image->sprite->height(), 3);
  EXPECT_TRUE(image->preserveAspect);
  EXPECT_EQ(background->GetComponent<engine::SpriteRenderer>(), nullptr);
  // The depth is kept beside the rect layout, which has only two-dimensional values.
  EXPECT_FLOAT_EQ(background->transform().localPosition().z, 1);
  EXPECT_EQ(background->GetComponent<engine::Button>(), nullptr);

  GameObject* panel = menu->FindChild("Panel");
  EXPECT_EQ(panel->transform().rect().sizeDelta, (Vec2{0, 0}));
  EXPECT_EQ(ChildNames(*panel), (std::vector<std::string>{"Btn_Play", "PlayButton", "Button"}));
  // FindChild also returns an inactive object, and the conversion keeps it inactive.
  EXPECT_FALSE(panel->FindChild("Btn_Play")->activeSelf());
  // The name decides which objects become buttons here: "Button_Play" and "Button" have the
  // component, while "Btn_Play" and "PlayButton", which do not begin with "Button", have none.
  EXPECT_EQ(panel->FindChild("Btn_Play")->GetComponent<engine::Button>(), nullptr);
  EXPECT_EQ(panel->FindChild("PlayButton")->GetComponent<engine::Button>(), nullptr);
  EXPECT_EQ(panel->FindChild("PlayButton")->transform().rect().anchoredPosition, (Vec2{0, 0}));
  EXPECT_NE(panel->FindChild("Button")->GetComponent<engine::Button>(), nullptr);

  // What was outside the converted hierarchy is as it was, less the dead binding.
  GameObject* hud = engine->FindPath("Hud");
  ASSERT_NE(hud, nullptr);
  EXPECT_EQ(hud->transform().rect().anchorMax, (Vec2{1, 0.25f}));
  auto* hudButton = hud->GetComponent<engine::Button>();
  // The binding left out was onClick[0], so the one to Play moves up and now stands at index 0.
  ASSERT_EQ(hudButton->onClick.size(), 1u);
  EXPECT_EQ(hudButton->onClick[0]->op, "Play");
  auto* sparks = engine->FindPath("Hud/Sparks")->GetComponent<engine::ParticleSystem>();
  // Comparing addresses shows that the reference was resolved to the component in the loaded
  // scene, not just to an object of the same name.
  EXPECT_EQ(hudButton->onClick[0]->target.get(), sparks);
  EXPECT_FALSE(sparks->enabled());
  EXPECT_FLOAT_EQ(engine->FindPath("Hud/Sparks")->transform().localPosition().z, -2);

  // One frame lets the loaded components run, so the error count below covers their first update
  // as well as the load.
  engine->RunFrame(1.0 / 60);
  EXPECT_EQ(capture_->Count(engine::LogLevel::Error), 0u);
}

TEST_F(ChangeToUiToolTest, TheProgramConvertsAndRefusesBadRequests) {
  const fs::path converted = dir_.path() / "out.json";
  struct Case {
    const char* what;
    std::string args;
    // The program gives 2 for a command line it cannot use and 1 for a well-formed request that
    // fails while it is carried out.
    int exitCode;
  };
  const std::string assets = " --assets " + dir_.path().string();
  // The good case must stay first: cases[0] is run again after the loop, because the later cases
  // have removed its output file.
  const Case cases[] = {
      {"good", kMenu.string() + " Menu " + converted.string() + assets, 0},
      {"missing argument", kMenu.string() + " Menu", 2},
      {"unknown option", kMenu.string() + " Menu " + converted.string() + " --fast", 2},
      {"no such object", kMenu.string() + " Menu/Nope " + converted.string() + assets, 1},
      {"no such file", (dir_.path() / "none.json").string() + " Menu " + converted.string() + assets, 1},
      {"sprite not found", kMenu.string() + " Menu " + converted.string() + " --assets " + (dir_.path() / "scenes").string(), 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Without this, the file from the good case would still be there and the failing cases would
    // seem to have written one.
    fs::remove(converted);
    const int status = std::system((std::string(CHANGE_TO_UI_PROGRAM) + " " + c.args + " >/dev/null 2>&1").c_str());
    // The exit code can be read from the wait status only if the process ended normally and was
    // not killed by a signal.
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), c.exitCode);
    // The output exists exactly when the run succeeded, so a failed conversion leaves no partial
    // file behind.
    EXPECT_EQ(fs::exists(converted), c.exitCode == 0);
  }
  // The written file is a scene the loader takes.
  std::system((std::string(CHANGE_TO_UI_PROGRAM) + " " + cases[0].args + " >/dev/null 2>&1").c_str());
  auto engine = NewEngine();
  // The two roots are Menu and Hud. The file is loaded by its path here, so it need not be in the
  // scenes folder.
  EXPECT_EQ(engine::LoadSceneFile(*engine, converted).size(), 2u);
}

TEST_F(ChangeToUiToolTest, EveryKindOfFieldSurvivesAWriteAndALoad) {
  auto source = NewEngine();
  auto sprite = std::make_shared<engine::Sprite>("x.png", std::make_shared<engine::Texture2D>("x", 4, 4));
  GameObject& root = source->CreateObject("Root");
  root.transform().SetLocalPosition({1, 2, 3});
  root.transform().SetLocalScale({4, 5, 6});
  GameObject& a = source->CreateObject("A", &root);
  a.transform().SetLocalPosition({0, 0, -1});
  a.transform().MakeRect();
  a.transform().rect() = {{0.1f, 0.2f}, {0.3f, 0.4f}, {5, 6}, {70, 80}, {0, 1}};
  GameObject& b = source->CreateObject("B", &root);
  b.SetActive(false);
  auto* bImage = b.AddComponent<engine::Image>();
  b.AddComponent<WriterProbe>();
  GameObject& gone = source->CreateObject("Gone", &root);

  auto* p = a.AddComponent<WriterProbe>();
  p->SetEnabled(false);
  p->flag = true;
  p->count = -7;
  p->speed = 0.78f;
  p->ratio = 0.1;  // a double that no float holds
  p->label = "a \"quoted\" / text";
  p->offset = {1.25f, -2};
  p->at = {3, 4, 5.5f};
  p->tint = {0.2f, 0.4f, 0.6f, 0.8f};
  p->target = Ref<GameObject>(b);
  p->image = Ref<engine::Image>(bImage);
  p->sprite = sprite;
  p->targets = {Ref<GameObject>(b), Ref<GameObject>(a), Ref<GameObject>(gone)};
  p->numbers = {3, 1, 2};
  auto call = [&](const char* op, engine::Value arg, bool passes = false) {
    auto bind = std::make_shared<engine::Binding>();
    bind->target = Ref<engine::Component>(b.GetComponent<WriterProbe>());
    bind->targetClass = "WriterProbe";
    bind->op = op;
    bind->arg = std::move(arg);
    bind->passesValue = passes;
    return engine::BindingPtr(bind);
  };
  p->calls = {call("Flag", true), call("Count", 3), call("Scale", 2.5), call("Say", "hi"), call("Scale", {}, true)};
  source->Destroy(gone);

  std::vector<std::string> warnings;
  const fs::path file = dir_.path() / "Fields.json";
  authoring::WriteSceneFile(file, {&root}, warnings);
  EXPECT_TRUE(warnings.empty());
  std::stringstream text;
  text << std::ifstream(file).rdbuf();
  EXPECT_NE(text.str().find("\"speed\": 0.78,"), std::string::npos) << text.str();
  EXPECT_EQ(text.str().find("twice"), std::string::npos);

  auto loaded = NewEngine();
  loaded->assets().Put(sprite);
  auto roots = engine::LoadSceneFile(*loaded, file);
  ASSERT_EQ(roots.size(), 1u);
  GameObject& r = *roots[0];
  EXPECT_EQ(r.transform().localPosition(), (Vec3{1, 2, 3}));
  EXPECT_EQ(r.transform().localScale(), (Vec3{4, 5, 6}));
  ASSERT_EQ(ChildNames(r), (std::vector<std::string>{"A", "B"}));
  GameObject& la = *r.FindChild("A");
  GameObject& lb = *r.FindChild("B");
  ASSERT_TRUE(la.transform().isRect());
  const engine::RectLayout& rect = la.transform().rect();
  EXPECT_EQ(rect.anchorMin, (Vec2{0.1f, 0.2f}));
  EXPECT_EQ(rect.anchorMax, (Vec2{0.3f, 0.4f}));
  EXPECT_EQ(rect.anchoredPosition, (Vec2{5, 6}));
  EXPECT_EQ(rect.sizeDelta, (Vec2{70, 80}));
  EXPECT_EQ(rect.pivot, (Vec2{0, 1}));
  EXPECT_EQ(la.transform().localPosition().z, -1);
  EXPECT_FALSE(lb.activeSelf());

  auto* q = la.GetComponent<WriterProbe>();
  ASSERT_NE(q, nullptr);
  EXPECT_FALSE(q->enabled());
  EXPECT_TRUE(q->flag);
  EXPECT_EQ(q->count, -7);
  EXPECT_EQ(q->speed, 0.78f);
  EXPECT_EQ(q->ratio, 0.1);
  EXPECT_EQ(q->label, "a \"quoted\" / text");
  EXPECT_EQ(q->offset, (Vec2{1.25f, -2}));
  EXPECT_EQ(q->at, (Vec3{3, 4, 5.5f}));
  EXPECT_EQ(q->tint, (engine::Color{0.2f, 0.4f, 0.6f, 0.8f}));
  EXPECT_EQ(q->target.get(), &lb);
  EXPECT_EQ(q->image.get(), lb.GetComponent<engine::Image>());
  EXPECT_EQ(q->sprite, sprite);
  ASSERT_EQ(q->targets.size(), 3u);
  EXPECT_EQ(q->targets[0].get(), &lb);
  EXPECT_EQ(q->targets[1].get(), &la);
  EXPECT_FALSE(q->targets[2]);  // the destroyed one reads as nothing
  EXPECT_EQ(q->numbers, (std::vector<int>{3, 1, 2}));

  ASSERT_EQ(q->calls.size(), 5u);
  auto* target = lb.GetComponent<WriterProbe>();
  for (const auto& c : q->calls) EXPECT_EQ(c->target.get(), target) << c->op;
  ASSERT_NE(q->calls[0]->arg.TryGet<bool>(), nullptr);
  EXPECT_TRUE(*q->calls[0]->arg.TryGet<bool>());
  ASSERT_NE(q->calls[1]->arg.TryGet<int>(), nullptr);
  EXPECT_EQ(*q->calls[1]->arg.TryGet<int>(), 3);
  EXPECT_EQ(engine::ValueToDouble(q->calls[2]->arg), 2.5);
  EXPECT_EQ(engine::ValueToText(q->calls[3]->arg), "hi");
  EXPECT_TRUE(q->calls[4]->passesValue);
}

TEST_F(ChangeToUiToolTest, WhatAFileCannotSayIsRefusedAndNothingIsWritten) {
  struct Case {
    const char* what;
    // Changes a scene that so far has only Root with one probe, just before it is written.
    std::function<void(engine::Engine&, GameObject& root, WriterProbe& probe)> setUp;
    const char* error;  // a part of the message; nullptr when the write goes through
  };
  // It is owned outside the cases because setUp returns before the write, and the object has to be
  // alive while the writer examines the reference.
  std::unique_ptr<GameObject> loose;  // an object made but never placed
  // References are written as paths, and a path such as "Root/Twin" finds the first match. The
  // first twin can therefore be written, while the second would load as the wrong object and is
  // refused; repeated components on one object follow the same rule.
  const Case cases[] = {
      {"first of two twins",
       [](engine::Engine& e, GameObject& root, WriterProbe& p) {
         p.target = Ref<GameObject>(e.CreateObject("Twin", &root));
         e.CreateObject("Twin", &root);
       },
       nullptr},
      {"second of two twins",
       [](engine::Engine& e, GameObject& root, WriterProbe& p) {
         e.CreateObject("Twin", &root);
         p.target = Ref<GameObject>(e.CreateObject("Twin", &root));
       },
       "\"Root/Twin\" names another object"},
      {"second image on one object",
       [](engine::Engine& e, GameObject& root, WriterProbe& p) {
         GameObject& pic = e.CreateObject("Pic", &root);
         pic.AddComponent<engine::Image>();
         p.image = Ref<engine::Image>(pic.AddComponent<engine::Image>());
       },
       "Root: WriterProbe.image: refers to a later"},
      {"binding to the second probe on one object",
       [](engine::Engine&, GameObject& root, WriterProbe& p) {
         auto bind = std::make_shared<engine::Binding>();
         bind->target = Ref<engine::Component>(root.AddComponent<WriterProbe>());
         bind->targetClass = "WriterProbe";
         bind->op = "Count";
         bind->arg = 1;
         p.calls = {bind};
       },
       "a binding calls a later WriterProbe"},
      {"object of no scene",
       [&loose](engine::Engine& e, GameObject&, WriterProbe& p) {
         loose = e.CreateDetached("Loose");
         p.target = Ref<GameObject>(*loose);
       },
       "\"Loose\" is neither in the written scene nor in the world"},
      {"not a number",
       [](engine::Engine&, GameObject&, WriterProbe& p) { p.speed = std::numeric_limits<float>::quiet_NaN(); },
       "Root: WriterProbe.speed: a scene file cannot hold"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    auto e = NewEngine();
    GameObject& root = e->CreateObject("Root");
    auto* probe = root.AddComponent<WriterProbe>();
    c.setUp(*e, root, *probe);
    const fs::path file = dir_.path() / "Refused.json";
    // The case that succeeds leaves a file, which would make the existence check fail in the cases
    // after it.
    fs::remove(file);
    std::vector<std::string> warnings;
    if (!c.error) {
      EXPECT_NO_THROW(authoring::WriteSceneFile(file, {&root}, warnings));
      EXPECT_TRUE(fs::exists(file));
      continue;
    }
    try {
      authoring::WriteSceneFile(file, {&root}, warnings);
      // Reached only if the write did not throw. Only SceneWriteError is caught, so an exception
      // of another type also fails the test.
      ADD_FAILURE() << "written";
    } catch (const authoring::SceneWriteError& err) {
      EXPECT_NE(std::string(err.what()).find(c.error), std::string::npos) << err.what();
    }
    EXPECT_FALSE(fs::exists(file));
    // Released while the engine that made it is still alive, since e ends with this iteration.
    loose.reset();
  }
}

}  // namespace
