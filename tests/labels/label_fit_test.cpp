// Every label of every shipped scene and prefab, in every language: its text fits its rect at
// the size it is drawn at (no word broken), stays inside the picture that carries it (a button's
// face, a badge) clear of its drawn border, and stays off the controls beside it.
// Scenes and prefabs are found by walking the asset folders, so new ones are checked too.

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "localization/language_file.h"
#include "localization/text_manager.h"
#include "localization/tx_loc.h"
#include "platform/engine/engine.h"
#include "platform/engine/registry.h"
#include "platform/input/input.h"
#include "platform/render/software_renderer.h"
#include "platform/sim/simulated_platform.h"
#include "platform/ui/camera.h"
#include "platform/ui/canvas.h"
#include "platform/ui/controls.h"
#include "platform/ui/graphic.h"
#include "prefs/keys.h"
#include "support/test_app.h"

namespace {

namespace fs = std::filesystem;

// Boots each shipped scene, and each prefab that no scene places, once per language, and checks
// the labels as they would be drawn. CheckIn builds a fresh engine, switches the language and
// hands the running scene to LabelCheck, which walks the object tree and returns one line of text
// per problem. The tests gather those lines over the languages and expect none. Further tests
// cover the keys behind the labels, captions that ask a question, and the hint of the shocker
// screen. The language table is static state shared by all of them, so tests that switch language
// reset it around each engine.
struct Box {
  float x0 = 0, y0 = 0, x1 = 0, y1 = 0;
  bool Overlaps(const Box& o, float margin) const {
    // Boxes count as overlapping only when they share more than the margin on both axes. With
    // margin 1, spans 0..10 and 9..20 do not overlap (9 + 1 < 10 is false), while 0..10 and
    // 8.5..20 do.
    return x0 + margin < o.x1 && o.x0 + margin < x1 && y0 + margin < o.y1 && o.y0 + margin < y1;
  }
};

std::string ReadAll(const fs::path& file) {
  std::ifstream in(file, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

std::vector<std::string> Stems(const std::string& folder) {
  std::vector<std::string> out;
  // Only the folder itself is listed, not its subfolders.
  for (const auto& entry : fs::directory_iterator(fs::path(SHOCKER_ASSETS_DIR) / folder)) {
    if (entry.path().extension() == ".json") out.push_back(entry.path().stem().string());
  }
  // Directory iteration has no defined order, so sorting keeps the test order and the failure
  // lists the same on every machine.
  std::sort(out.begin(), out.end());
  return out;
}

// The scenes a person can be shown (the autoload set comes with each of them).
std::vector<std::string> ShippedScenes() {
  std::vector<std::string> scenes = Stems("scenes");
  std::erase(scenes, "Autoload");
  return scenes;
}

// Prefabs that no scene places are checked on a screen canvas of their own.
std::vector<std::string> LoosePrefabs() {
  std::string all;
  // The raw JSON of the scenes is joined and searched as text, without parsing. Autoload is not
  // among them, so a prefab that only Autoload places counts as loose.
  for (const auto& scene : ShippedScenes()) all += ReadAll(fs::path(SHOCKER_ASSETS_DIR) / "scenes" / (scene + ".json"));
  std::vector<std::string> loose;
  for (const auto& prefab : Stems("prefabs")) {
    // The quotes on both sides make the whole file name match: "Row.json" is not found inside
    // "BigRow.json". A prefab named only by another prefab is still loose and gets a stage of its
    // own.
    if (all.find("\"" + prefab + ".json\"") == std::string::npos) loose.push_back(prefab);
  }
  return loose;
}

bool IsControl(const engine::GameObject& o) {
  for (const auto& c : o.components()) {
    // dynamic_cast also accepts classes derived from these four, so a specialised button is still
    // a control.
    if (dynamic_cast<const engine::Button*>(c.get()) || dynamic_cast<const engine::EventTrigger*>(c.get()) ||
        dynamic_cast<const engine::Slider*>(c.get()) || dynamic_cast<const engine::InputField*>(c.get())) {
      return true;
    }
  }
  return false;
}

// How far a sprite's own border reaches in from each edge, in its pixels: along the middle row
// and column, from the first opaque pixel to where the colour stops being the stroke's. A
// picture without a stroke (one fill to the edge) has no border beyond its outline.
struct Inset {
  float left = 0, right = 0, bottom = 0, top = 0;
};

Inset BorderOf(const engine::Texture2D& t) {
  const int w = t.width(), h = t.height();
  auto walk = [&](int x, int y, int dx, int dy, int limit) {
    int i = 0;
    while (i < limit && t.GetPixel32(x + dx * i, y + dy * i).a < 128) ++i;  // transparent margin
    const int edge = i;
    if (edge >= limit) return 0.0f;
    const engine::Color32 stroke = t.GetPixel32(x + dx * std::min(edge + 2, limit - 1), y + dy * std::min(edge + 2, limit - 1));
    for (int j = edge + 2; j < limit; ++j) {
      const engine::Color32 c = t.GetPixel32(x + dx * j, y + dy * j);
      const int d = std::abs(c.r - stroke.r) + std::abs(c.g - stroke.g) + std::abs(c.b - stroke.b);
      if (d > 90 || c.a < 128) return static_cast<float>(j);
    }
    return static_cast<float>(edge);
  };
  Inset in;
  in.left = walk(0, h / 2, 1, 0, w / 4);
  in.right = walk(w - 1, h / 2, -1, 0, w / 4);
  // Texture rows run from the top of the picture.
  in.top = walk(w / 2, 0, 0, 1, h / 3);
  in.bottom = walk(w / 2, h - 1, 0, -1, h / 3);
  return in;
}

class LabelCheck {
 public:
  // The engine is kept by reference and must outlive the check.
  LabelCheck(engine::Engine& engine, std::string language) : engine_(engine), language_(std::move(language)) {}

  // Every problem of the labels under the roots, one line each.
  std::vector<std::string> Run() {
    // The walk reads world rects, so the canvases are laid out first; otherwise a text changed by
    // the language switch could be judged against old rects.
    engine::LayoutCanvases(engine_);
    for (const auto& root : engine_.roots()) Walk(*root);
    return problems_;
  }

 private:
  // Returns null when the outermost canvas is a screen overlay, whose rects are already in screen
  // pixels. Otherwise it returns the main camera, which may be null too, also for objects under no
  // canvas.
  const engine::Camera* CameraOf(engine::GameObject& o) {
    const engine::Canvas* canvas = engine::CanvasOf(o);
    const engine::Canvas* root = canvas;
    // A nested canvas is drawn the way its outermost one is, so the climb goes on to the top and
    // keeps the last canvas found.
    for (engine::GameObject* p = canvas ? canvas->gameObject().parent() : nullptr; p; p = p->parent()) {
      if (const auto* up = p->GetComponent<engine::Canvas>()) root = up;
    }
    if (root && root->renderMode == engine::Canvas::kScreenSpaceOverlay) return nullptr;
    return engine::Camera::Main(engine_);
  }

  // Projects two opposite corners at z = 0, which gives the true box only for rects that are not
  // rotated on screen.
  Box ScreenBox(engine::GameObject& o, const engine::Camera* camera) {
    const engine::Vec2 min = o.transform().worldRectMin(), size = o.transform().worldRectSize();
    engine::Vec2 a = min, b{min.x + size.x, min.y + size.y};
    if (camera) {
      const engine::Vec3 sa = camera->WorldToScreenPoint({a.x, a.y, 0}), sb = camera->WorldToScreenPoint({b.x, b.y, 0});
      a = {sa.x, sa.y};
      b = {sb.x, sb.y};
    }
    // The corners are sorted again because a mirrored scale or the projection can swap them, and
    // Overlaps needs x0 <= x1 and y0 <= y1.
    return {std::min(a.x, b.x), std::min(a.y, b.y), std::max(a.x, b.x), std::max(a.y, b.y)};
  }

  void Walk(engine::GameObject& o) {
    if (auto* text = o.GetComponent<engine::Text>()) Check(o, *text);
    // Nothing here asks whether an object is active, so labels on panels that are closed at start
    // are checked as well.
    for (const auto& child : o.children()) Walk(*child);
  }

  void Check(engine::GameObject& o, const engine::Text& text) {
    std::string shown = text.text;
    if (const auto* loc = o.GetComponent<tx_LOC>()) shown = TextManager::GetText(loc->STRING).value_or("");
    if (shown.empty() || !o.transform().isRect()) return;
    const engine::Camera* camera = CameraOf(o);
    if (!camera && engine::CanvasOf(o) == nullptr) return;
    auto& renderer = engine_.Service<engine::SoftwareRenderer>();
    const auto p = renderer.PlaceText(text, shown, camera);
    const auto e = renderer.text().Measure(shown, p.pixelSize, text.bold, p.wrap);
    const float w = p.x1 - p.x0, h = p.y1 - p.y0;
    const std::string where = o.Path() + " (" + language_ + ", \"" + shown + "\")";
    if (!e.wordsFit || e.width > w + 1 || e.height > h + 1) {
      problems_.push_back(where + ": needs " + std::to_string(e.width) + " x " + std::to_string(e.height) + " px at size " +
                          std::to_string(p.pixelSize) + (e.wordsFit ? "" : " with a word broken") + ", has " +
                          std::to_string(static_cast<int>(w)) + " x " + std::to_string(static_cast<int>(h)));
    }
    // The ink's box, placed as the renderer places it.
    const float ew = static_cast<float>(e.width), eh = static_cast<float>(e.height);
    Box ink;
    ink.x0 = p.column == 0 ? p.x0 : p.column == 1 ? (p.x0 + p.x1 - ew) / 2 : p.x1 - ew;
    ink.x1 = ink.x0 + ew;
    ink.y1 = p.line == 0 ? p.y1 : p.line == 1 ? (p.y0 + p.y1 + eh) / 2 : p.y0 + eh;
    ink.y0 = ink.y1 - eh;
    // A nameplate's dashes (x 40..72 and 348..380 of its 420) are ornament: a caption on one
    // stays between them, with a little air.
    if (const engine::GameObject* plate = o.parent()) {
      const auto* image = plate->GetComponent<engine::Image>();
      if (image && image->sprite && image->sprite->name().ends_with("ui_nameplate.png")) {
        const Box box = ScreenBox(*const_cast<engine::GameObject*>(plate), CameraOf(*const_cast<engine::GameObject*>(plate)));
        const float pw = box.x1 - box.x0, air = pw * 6 / 420;
        if (ink.x0 < box.x0 + pw * 72 / 420 + air || ink.x1 > box.x0 + pw * 348 / 420 - air) {
          problems_.push_back(where + ": runs into its nameplate's dashes");
        }
      }
    }
    // The picture that carries the label (a button's face, a badge, a plate): the text keeps
    // inside it and off its drawn border.
    int depth = 0;
    for (engine::GameObject* up = o.parent(); up && depth < 2; up = up->parent(), ++depth) {
      const auto* image = up->GetComponent<engine::Image>();
      if (!image || !image->sprite || !image->sprite->texture() || image->preserveAspect || !up->transform().isRect()) continue;
      if (image->sprite->name().ends_with("ui_nameplate.png")) break;  // its dashes are checked above
      const Box box = ScreenBox(*up, CameraOf(*up));
      const engine::Texture2D& t = *image->sprite->texture();
      const Inset in = BorderOf(t);
      const float sx = (box.x1 - box.x0) / static_cast<float>(t.width()), sy = (box.y1 - box.y0) / static_cast<float>(t.height());
      const Box inner{box.x0 + in.left * sx, box.y0 + in.bottom * sy, box.x1 - in.right * sx, box.y1 - in.top * sy};
      if (ink.x0 < inner.x0 - 1 || ink.x1 > inner.x1 + 1 || ink.y0 < inner.y0 - 1 || ink.y1 > inner.y1 + 1) {
        problems_.push_back(where + ": runs into the border of " + up->Path() + " (ink " + std::to_string(int(ink.x0)) + ".." +
                            std::to_string(int(ink.x1)) + " x " + std::to_string(int(ink.y0)) + ".." + std::to_string(int(ink.y1)) +
                            ", inside the border " + std::to_string(int(inner.x0)) + ".." + std::to_string(int(inner.x1)) + " x " +
                            std::to_string(int(inner.y0)) + ".." + std::to_string(int(inner.y1)) + ")");
      }
      break;
    }
    // Controls beside the label, and beside the control the label sits in (a button's caption
    // must not run into the next button).
    std::vector<engine::GameObject*> near;
    engine::GameObject* parent = o.parent();
    engine::GameObject* grandparent = parent && IsControl(*parent) ? parent->parent() : nullptr;
    for (engine::GameObject* level : {parent, grandparent}) {
      if (!level) continue;
      for (const auto& sibling : level->children()) {
        engine::GameObject* s = sibling.get();
        if (s == &o || s == o.parent() || !s->transform().isRect() || !IsControl(*s)) continue;
        near.push_back(s);
      }
    }
    const Box own{p.x0, p.y0, p.x1, p.y1};
    for (engine::GameObject* s : near) {
      const Box control = ScreenBox(*s, CameraOf(*s));
      // A label laid wholly on a control's area (a tag on a touch area) belongs to it.
      const bool onIt = own.x0 >= control.x0 && own.x1 <= control.x1 && own.y0 >= control.y0 && own.y1 <= control.y1;
      if (!onIt && ink.Overlaps(control, 1.0f)) problems_.push_back(where + ": runs into the control " + s->Path());
    }
  }

  engine::Engine& engine_;
  std::string language_;
  std::vector<std::string> problems_;
};

// Runs one scene in one language from a clean start and returns its problems. The extra folders
// come ahead of the shipped ones and let a test supply a scene of its own.
std::vector<std::string> CheckIn(const std::string& scene, const std::string& language,
                                 const std::vector<fs::path>& extraFolders = {}) {
  testsupport::TestApp app;
  // These are static and survive from one engine to the next; without the reset a run could start
  // with the language of the run before it.
  TextManager::textTable.reset();
  TextManager::Instance1.reset();
  std::vector<fs::path> folders = extraFolders;
  folders.insert(folders.end(), {SHOCKER_ASSETS_DIR, SHOCKER_COOKED_DIR});
  engine::Engine& engine = app.MakeEngine({folders, 1});
  engine.Service<engine::Input>();
  sim::PlatformOptions platform;
  platform.defaultSettings = fs::path(SHOCKER_ASSETS_DIR) / "settings.json";
  sim::InstallSimulatedPlatform(engine, platform);
  engine.Boot(scene);
  // The scene runs before the switch, so this also covers changing the language on a live screen.
  // The frame after the switch gives the scene a chance to react before its labels are measured.
  app.Frames(2);
  TextManager::SetLanguage(engine, language);
  app.Frames(1);
  auto problems = LabelCheck(engine, language).Run();
  TextManager::textTable.reset();
  return problems;
}

std::string Joined(const std::vector<std::string>& lines) {
  std::string all;
  for (const auto& l : lines) all += "  " + l + "\n";
  return all;
}

class SceneLabels : public ::testing::TestWithParam<std::string> {};

TEST_P(SceneLabels, FitTheirRectsInEveryLanguage) {
  std::vector<std::string> problems;
  // The languages are looped inside the test, not made parameters, so one failure lists a scene's
  // problems in all of them.
  for (auto language : localization::kLanguageFiles) {
    auto found = CheckIn(GetParam(), std::string(language));
    problems.insert(problems.end(), found.begin(), found.end());
  }
  EXPECT_TRUE(problems.empty()) << problems.size() << " labels do not fit:\n" << Joined(problems);
}

// The scene's file name becomes the test name, and gtest accepts only letters, digits and
// underscores there.
INSTANTIATE_TEST_SUITE_P(Shipped, SceneLabels, ::testing::ValuesIn(ShippedScenes()),
                         [](const auto& info) { return info.param; });

TEST(PrefabLabels, PrefabsNoSceneUsesFitOnAScreenCanvasOfTheirOwn) {
  // The process id keeps test processes that run at the same time out of each other's folder.
  const fs::path scratch = fs::temp_directory_path() / ("label_prefabs_" + std::to_string(::getpid()));
  fs::create_directories(scratch / "scenes");
  std::vector<std::string> problems;
  for (const auto& prefab : LoosePrefabs()) {
    // The same stage file is overwritten for each prefab. The stream is a temporary, so it is
    // flushed and closed at the end of this statement, before CheckIn boots the scene.
    std::ofstream(scratch / "scenes" / "PrefabStage.json")
        << R"({"objects": [{"name": "Main Camera", "components": [{"class": "Camera"}]},
              {"name": "Canvas", "components": [{"class": "Canvas", "fields": {"referenceResolution": [1080, 1920]}}],
               "children": [{"name": "Placed", "prefab": ")"
        << prefab << R"(.json"}]}]})";
    for (auto language : localization::kLanguageFiles) {
      auto found = CheckIn("PrefabStage", std::string(language), {scratch});
      problems.insert(problems.end(), found.begin(), found.end());
    }
  }
  fs::remove_all(scratch);
  EXPECT_TRUE(problems.empty()) << Joined(problems);
}

// The check itself finds a label that is too long and one that runs into its neighbour.
TEST(LabelCheckItself, FindsOverflowAndOverlap) {
  const fs::path scratch = fs::temp_directory_path() / ("label_check_" + std::to_string(::getpid()));
  fs::create_directories(scratch / "scenes");
  // Long must fail on size, Fits must pass, and Wide must fail only by touching Button. Wide's
  // rect is 400 wide and Button's 100, so it can't lie wholly on the button and be exempt.
  std::ofstream(scratch / "scenes" / "Tight.json") << R"({"objects": [
      {"name": "Canvas", "components": [{"class": "Canvas", "fields": {"referenceResolution": [540, 960]}}],
       "children": [
        {"name": "Long", "rect": {"sizeDelta": [100, 30], "anchoredPosition": [0, 300]},
         "components": [{"class": "Text", "fields": {"text": "FAR TOO LONG FOR THIS BOX", "fontSize": 30}}]},
        {"name": "Fits", "rect": {"sizeDelta": [400, 60], "anchoredPosition": [0, 0]},
         "components": [{"class": "Text", "fields": {"text": "OK", "fontSize": 30}}]},
        {"name": "Wide", "rect": {"sizeDelta": [400, 60], "anchoredPosition": [0, -200]},
         "components": [{"class": "Text", "fields": {"text": "A WIDE LABEL", "fontSize": 30}}]},
        {"name": "Button", "rect": {"sizeDelta": [100, 60], "anchoredPosition": [60, -200]},
         "components": [{"class": "Image"}, {"class": "Button"}]}]}]})";
  auto problems = CheckIn("Tight", "local_en", {scratch});
  // Removed before the assertion, because a failed ASSERT leaves the test at once and would leave
  // the folder behind.
  fs::remove_all(scratch);
  // The exact count also proves that Fits raised nothing. The order below follows the walk, which
  // visits children in sequence.
  ASSERT_EQ(problems.size(), 2u) << Joined(problems);
  EXPECT_NE(problems[0].find("Canvas/Long"), std::string::npos) << problems[0];
  EXPECT_NE(problems[1].find("Canvas/Wide (local_en, \"A WIDE LABEL\"): runs into the control Canvas/Button"),
            std::string::npos)
      << problems[1];
}

// A caption that fills its button runs into the button's drawn rim; one inset from it does not.
TEST(LabelCheckItself, FindsACaptionOnItsButtonsBorder) {
  const fs::path scratch = fs::temp_directory_path() / ("label_border_" + std::to_string(::getpid()));
  fs::create_directories(scratch / "scenes");
  std::ofstream(scratch / "scenes" / "Rim.json") << R"({"objects": [
      {"name": "Canvas", "components": [{"class": "Canvas", "fields": {"referenceResolution": [540, 960]}}],
       "children": [
        {"name": "Full", "rect": {"sizeDelta": [300, 65], "anchoredPosition": [0, 200]},
         "components": [{"class": "Image", "fields": {"sprite": "ui_btn_menu_row.png"}}, {"class": "Button"}],
         "children": [{"name": "Label", "rect": {"anchorMin": [0, 0], "anchorMax": [1, 1], "sizeDelta": [0, 0]},
                       "components": [{"class": "Text", "fields": {"text": "WWWWWWWWWWWW", "fontSize": 60,
                                                                   "resizeTextForBestFit": true}}]}]},
        {"name": "Inset", "rect": {"sizeDelta": [300, 65], "anchoredPosition": [0, -200]},
         "components": [{"class": "Image", "fields": {"sprite": "ui_btn_menu_row.png"}}, {"class": "Button"}],
         "children": [{"name": "Label", "rect": {"anchorMin": [0, 0], "anchorMax": [1, 1], "sizeDelta": [-60, -24]},
                       "components": [{"class": "Text", "fields": {"text": "WWWWWWWWWWWW", "fontSize": 60,
                                                                   "resizeTextForBestFit": true}}]}]}]}]})";
  auto problems = CheckIn("Rim", "local_en", {scratch});
  fs::remove_all(scratch);
  ASSERT_EQ(problems.size(), 1u) << Joined(problems);
  EXPECT_NE(problems[0].find("Canvas/Full/Label (local_en, \"WWWWWWWWWWWW\"): runs into the border of Canvas/Full"), std::string::npos)
      << problems[0];
}

// A control's caption says what the control does; a question belongs to the panel's title, and
// a caption that asks one ("EXIT?") reads as a second question beside the panel's own.
TEST(LabelKeys, NoControlCaptionIsAQuestionInAnyLanguage) {
  std::vector<std::string> questions;
  for (const auto& scene : ShippedScenes()) {
    for (auto language : localization::kLanguageFiles) {
      testsupport::TestApp app;
      TextManager::textTable.reset();
      TextManager::Instance1.reset();
      engine::Engine& engine = app.MakeEngine({{SHOCKER_ASSETS_DIR, SHOCKER_COOKED_DIR}, 1});
      sim::InstallSimulatedPlatform(engine);
      engine.Boot(scene);
      app.Frames(2);
      TextManager::SetLanguage(engine, std::string(language));
      app.Frames(1);
      std::function<void(const engine::GameObject&, bool)> walk = [&](const engine::GameObject& o, bool inControl) {
        const auto* loc = o.GetComponent<tx_LOC>();
        if (inControl && loc) {
          const std::string shown = TextManager::GetText(loc->STRING).value_or("");
          if (!shown.empty() && shown.find('?') != std::string::npos) {
            questions.push_back(scene + " " + o.Path() + " (" + std::string(language) + ", \"" + shown + "\")");
          }
        }
        // The flag turns true below a control and stays true at any depth, so a caption wrapped in
        // further objects is still found. It describes the ancestors, not the object itself.
        for (const auto& child : o.children()) walk(*child, inControl || IsControl(o));
      };
      for (const auto& root : engine.roots()) walk(*root, false);
      TextManager::textTable.reset();
    }
  }
  EXPECT_TRUE(questions.empty()) << Joined(questions);
}

// Every key a label of a shipped scene asks for has a text in every language file.
TEST(LabelKeys, EveryKeyHasATextInEveryLanguage) {
  std::set<std::string> keys;
  std::function<void(const engine::GameObject&)> collect = [&](const engine::GameObject& o) {
    if (const auto* loc = o.GetComponent<tx_LOC>()) keys.insert(loc->STRING);
    for (const auto& child : o.children()) collect(*child);
  };
  for (const auto& scene : ShippedScenes()) {
    testsupport::TestApp app;
    engine::Engine& engine = app.MakeEngine({{SHOCKER_ASSETS_DIR, SHOCKER_COOKED_DIR}, 1});
    sim::InstallSimulatedPlatform(engine);
    engine.Boot(scene);
    for (const auto& root : engine.roots()) collect(*root);
  }
  // Without any keys the loops below would pass while checking nothing.
  ASSERT_FALSE(keys.empty());
  for (auto language : localization::kLanguageFiles) {
    // A new table for each language, so a text from one file can't cover for a key missing in the
    // next.
    localization::TextTable table;
    localization::ParseLanguageFile(ReadAll(fs::path(SHOCKER_ASSETS_DIR) / "Resources" / "Languages" / std::string(language)), table);
    for (const auto& key : keys) {
      auto it = table.find(key);
      EXPECT_TRUE(it != table.end() && !it->second.empty()) << "\"" << key << "\" has no text in " << language;
    }
  }
}

// What a person reads on the shocker screen is in their language; only the models' own
// names (brand names), what the person types and what a native ad brings (its texts come in
// the ad's own language) are not.
TEST(LabelKeys, EveryLabelOfTheShockerSceneIsLocalized) {
  testsupport::TestApp app;
  engine::Engine& engine = app.MakeEngine({{SHOCKER_ASSETS_DIR, SHOCKER_COOKED_DIR}, 1});
  sim::InstallSimulatedPlatform(engine);
  engine.Boot("SampleScene");
  std::set<const engine::Object*> adTexts;
  // Ad texts are recognised by the component fields that refer to them, not by name or path, so
  // they may move in the scene without breaking this test.
  for (engine::Component* c : engine.OrderedComponents()) {
    for (const char* field : {"adHeadline", "adAdvertiser", "adCallToActionTextInButton"}) {
      if (const engine::FieldInfo* f = c->classInfo() ? c->classInfo()->FindField(field) : nullptr) {
        if (auto* t = engine::ValueToObject(f->get(*c)).As<engine::Text>().get()) adTexts.insert(&t->gameObject());
      }
    }
  }
  std::vector<std::string> plain;
  std::function<void(const engine::GameObject&)> walk = [&](const engine::GameObject& o) {
    const auto* text = o.GetComponent<engine::Text>();
    // Only the child named "Text" holds what the person types; another label in the field, such as
    // a placeholder, still has to be localized.
    const bool typed = o.parent() && o.parent()->GetComponent<engine::InputField>() && o.name() == "Text";
    const bool brand = o.parent() && o.parent()->name() == "NameTag";
    const bool ad = adTexts.count(&o) > 0;
    // Having a tx_LOC is enough here; whether its key has a text is checked by the test above.
    if (text && !o.GetComponent<tx_LOC>() && !typed && !brand && !ad) plain.push_back(o.Path() + " \"" + text->text + "\"");
    for (const auto& child : o.children()) walk(*child);
  };
  for (const auto& root : engine.roots()) walk(*root);
  EXPECT_TRUE(plain.empty()) << Joined(plain);
}

// The hint asks for what the shock needs: a hold, in words a native speaker reads as a shock
// (Spanish "descargar" alone is to download).
TEST(LabelKeys, TheHintSaysHoldInEveryLanguage) {
  const std::pair<const char*, const char*> expected[] = {
      {"local_en", "HOLD TO SHOCK"},
      {"local_es", "MANTÉN PULSADO PARA DAR DESCARGAS"},
      {"local_de", "GEDRÜCKT HALTEN ZUM SCHOCKEN"},
      {"local_pt", "SEGURE PARA DAR CHOQUE"},
  };
  for (const auto& [language, hint] : expected) {
    testsupport::TestApp app;
    TextManager::textTable.reset();
    TextManager::Instance1.reset();
    engine::Engine& engine = app.MakeEngine({{SHOCKER_ASSETS_DIR, SHOCKER_COOKED_DIR}, 1});
    sim::InstallSimulatedPlatform(engine);
    engine.Boot("SampleScene");
    app.Frames(2);
    TextManager::SetLanguage(engine, language);
    app.Frames(1);
    EXPECT_EQ(app.At("World/TapToShock").GetComponent<engine::Text>()->text, hint) << language;
    TextManager::textTable.reset();
  }
}

// The hint sits between the part buttons and the colour button: its area (where best fit
// lays the text, on one line or two) never reaches a part button of the model shown.
TEST(LabelKeys, TheHintKeepsClearOfThePartButtons) {
  testsupport::TestApp app;
  app.store().SetInt(std::string(prefs::kShocker), 2);  // a model with the skin editor
  engine::Engine& engine = app.MakeEngine({{SHOCKER_ASSETS_DIR, SHOCKER_COOKED_DIR}, 1});
  sim::InstallSimulatedPlatform(engine);
  engine.Boot("SampleScene");
  app.Frames(2);
  engine::LayoutCanvases(engine);
  auto screenBox = [&](engine::GameObject& o, bool world) {
    const engine::Vec2 min = o.transform().worldRectMin(), size = o.transform().worldRectSize();
    engine::Vec2 a = min, b{min.x + size.x, min.y + size.y};
    if (world) {
      const engine::Camera* camera = engine::Camera::Main(engine);
      const engine::Vec3 sa = camera->WorldToScreenPoint({a.x, a.y, 0}), sb = camera->WorldToScreenPoint({b.x, b.y, 0});
      a = {sa.x, sa.y};
      b = {sb.x, sb.y};
    }
    return std::array<float, 4>{std::min(a.x, b.x), std::min(a.y, b.y), std::max(a.x, b.x), std::max(a.y, b.y)};
  };
  const auto hint = screenBox(app.At("World/TapToShock"), true);
  int buttons = 0;
  for (int k = 1; k <= 4; ++k) {
    engine::GameObject* button = engine.Find("World/Shockers/Shocker02/PartButtons/PartButton" + std::to_string(k));
    ASSERT_NE(button, nullptr) << k;
    const auto b = screenBox(*button, true);
    const bool apart = hint[2] <= b[0] || b[2] <= hint[0] || hint[3] <= b[1] || b[3] <= hint[1];
    EXPECT_TRUE(apart) << "part button " << k;
    ++buttons;
  }
  EXPECT_EQ(buttons, 4);
}

}  // namespace
