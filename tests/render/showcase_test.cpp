// The showcase scene: every kind of widget, loaded from its file with the cooked sprites,
// rendered at the phone's size, and photographed through the driver.

#include <SDL.h>
#include <SDL_image.h>
#include <unistd.h>

#include <filesystem>
#include <set>
#include <sstream>

#include "driver/driver.h"
#include "platform/engine/registry.h"
#include "platform/input/input.h"
#include "platform/render/image_io.h"
#include "platform/storage/sqlite_preferences.h"
#include "platform/ui/controls.h"
#include "render_fixture.h"
#include "support/test_app.h"

namespace {

namespace fs = std::filesystem;
using engine::Color32;

// Checks a loaded scene at three levels: which components it holds, which colours the renderer
// paints, and what happens when a touch or a driver script reaches it. The fixture's constructor
// builds the engine and loads the scene, so each test starts with a fresh scene on which no frame
// has run yet. Tests advance time with Frames, look objects up with At and turn interface rects
// into pixels with PointIn. Those pixels index the framebuffer directly and also serve as touch
// positions, and Problems gathers what was logged along the way.
class ShowcaseTest : public ::testing::Test {
 protected:
  ShowcaseTest() {
    // Only images load here: the showcase's sounds and clips are not needed for its picture.
    engine_ = &app_.MakeEngine({{SHOCKER_ASSETS_DIR, SHOCKER_COOKED_DIR}, 11, false});
    // The input service and the image loaders are set up before the scene is loaded, so both are
    // in place by the time its objects and sprites come in.
    engine_->Service<engine::Input>();
    engine::RegisterImageLoaders(engine_->assets());
    engine_->LoadSceneNow("Showcase");
  }

  // The step is fixed, so the game time that passes does not depend on the machine's speed: 20
  // frames are a third of a second.
  void Frames(int n) {
    for (int i = 0; i < n; ++i) engine_->RunFrame(1.0 / 60);
  }
  // The cast also matches classes derived from T. Inactive or disabled components are left out, so
  // a widget that is present but switched off counts as missing.
  template <class T>
  std::vector<T*> All() {
    std::vector<T*> out;
    for (engine::Component* c : engine_->OrderedComponents()) {
      if (auto* t = dynamic_cast<T*>(c); t && c->isActiveAndEnabled()) out.push_back(t);
    }
    return out;
  }
  // A wrong path throws with the path in the message, which fails the test there instead of
  // handing back a null pointer to trip over later.
  engine::GameObject& At(const std::string& path) {
    engine::GameObject* o = engine_->FindPath(path);
    if (!o) throw std::runtime_error("no " + path);
    return *o;
  }
  // The screen point at fractions (fx, fy) of an interface object's rect.
  engine::Vec2 PointIn(engine::GameObject& o, float fx, float fy) {
    // Rects are read only after a fresh layout, so the point is right even if no frame has run
    // since the last change.
    engine::LayoutCanvases(*engine_);
    const engine::Vec2 min = o.transform().worldRectMin(), size = o.transform().worldRectSize();
    // Fractions run from the rect's minimum corner: (0, 0) is that corner, (1, 1) the opposite
    // one.
    return {min.x + size.x * fx, min.y + size.y * fy};
  }
  // Joins the text of everything logged above plain messages, so comparing with "" prints the
  // messages themselves when a test fails.
  std::string Problems() {
    std::string all;
    for (const auto& e : capture_->Entries()) {
      if (e.level != engine::LogLevel::Log) all += e.text + "\n";
    }
    return all;
  }

  // Must stay above capture_, whose initialiser calls into it: members are initialised in the
  // order they are declared.
  testsupport::TestApp app_;
  engine::LogCapture* capture_ = &app_.capture();
  engine::Engine* engine_ = nullptr;
};

TEST_F(ShowcaseTest, HoldsEveryKindOfWidget) {
  EXPECT_FALSE(All<engine::Camera>().empty());
  EXPECT_FALSE(All<engine::SpriteRenderer>().empty());
  EXPECT_FALSE(All<engine::LightningBolt>().empty());
  EXPECT_FALSE(All<engine::ParticleSystem>().empty());
  EXPECT_FALSE(All<engine::BoxCollider2D>().empty());
  EXPECT_FALSE(All<engine::RawImage>().empty());
  EXPECT_FALSE(All<engine::Text>().empty());
  EXPECT_FALSE(All<engine::Button>().empty());
  EXPECT_FALSE(All<engine::EventTrigger>().empty());
  EXPECT_FALSE(All<engine::Slider>().empty());
  EXPECT_FALSE(All<engine::InputField>().empty());
  // Sets drop duplicates, so the scene may hold several canvases or images of one kind; the
  // comparisons below ask that each of the three kinds occurs at least once.
  std::set<std::string> canvases, images;
  for (auto* c : All<engine::Canvas>()) {
    // World space is tested first, so a world-space canvas counts as "world" even if it also
    // overrides sorting.
    canvases.insert(c->renderMode == engine::Canvas::kWorldSpace ? "world" : c->overrideSorting ? "nested" : "screen");
  }
  for (auto* i : All<engine::Image>()) {
    images.insert(i->type == engine::Image::kSimple ? "simple" : i->fillMethod == engine::Image::kRadial360 ? "radial" : "filled");
  }
  EXPECT_EQ(canvases, (std::set<std::string>{"nested", "screen", "world"}));
  EXPECT_EQ(images, (std::set<std::string>{"filled", "radial", "simple"}));
}

TEST_F(ShowcaseTest, RendersAtThePhoneSizeWithoutProblems) {
  // A few frames run first, so that problems logged while the scene is playing are caught as well
  // as those from loading.
  Frames(20);
  auto& renderer = engine_->Service<engine::SoftwareRenderer>();
  const engine::Framebuffer& fb = renderer.Render();
  ASSERT_EQ(fb.width(), 540);
  ASSERT_EQ(fb.height(), 960);
  EXPECT_EQ(Problems(), "");

  // The button's face is orange.
  const engine::Vec2 face = PointIn(At("Canvas/Panel/ZapButton"), 0.1f, 0.35f);
  const Color32 orange = fb.At(static_cast<int>(face.x), static_cast<int>(face.y));
  // Bounds rather than an exact colour leave room for shading on the face.
  EXPECT_GT(orange.r, 200) << orange;
  EXPECT_GT(orange.g, 100) << orange;
  EXPECT_LT(orange.b, 90) << orange;

  // The electric line shines where its points are.
  auto* bolt = At("World/Bolt").GetComponent<engine::LineRenderer>();
  auto* camera = engine::Camera::Main(*engine_);
  int bright = 0;
  for (size_t i = 0; i < bolt->positions.size(); ++i) {
    const engine::Vec3 s = camera->WorldToScreenPoint(bolt->WorldPoint(i));
    const Color32 p = fb.At(static_cast<int>(s.x), static_cast<int>(s.y));
    // A pixel is bright when its channels average more than 170, a sum above 510: (255, 255, 100)
    // counts, (200, 200, 100) does not.
    bright += (p.r + p.g + p.b > 3 * 170) ? 1 : 0;
  }
  // A quarter of the points may miss. The division is on integers, so 10 points need 7 bright
  // ones.
  EXPECT_GE(bright, static_cast<int>(bolt->positions.size()) * 3 / 4);

  // Labels came out: the title is drawn in yellow over the header.
  engine::GameObject& title = At("Canvas/Header/Title");
  const engine::Vec2 lo = PointIn(title, 0, 0), hi = PointIn(title, 1, 1);
  int yellow = 0;
  for (int y = static_cast<int>(lo.y); y < static_cast<int>(hi.y); ++y) {
    for (int x = static_cast<int>(lo.x); x < static_cast<int>(hi.x); ++x) {
      const Color32 p = fb.At(x, y);
      // Blue must be low as well, so white pixels are not taken for yellow.
      yellow += (p.r > 200 && p.g > 150 && p.b < 120) ? 1 : 0;
    }
  }
  EXPECT_GT(yellow, 300);
}

TEST_F(ShowcaseTest, ItsControlsAreWired) {
  Frames(2);
  auto& input = engine_->Service<engine::Input>();
  auto* sparks = At("World/Sparks").GetComponent<engine::ParticleSystem>();
  ASSERT_TRUE(sparks->isPlaying());
  const engine::Vec2 calm = PointIn(At("Canvas/Panel/Calm"), 0.5f, 0.5f);
  // A queued touch is seen by the next frame, so one frame has to run before its effect is
  // checked.
  input.QueueTouch(engine::TouchPhase::Began, calm);
  Frames(1);
  EXPECT_FALSE(sparks->isPlaying()) << "holding the check calms the sparks";
  input.QueueTouch(engine::TouchPhase::Ended, calm);
  Frames(1);
  EXPECT_TRUE(sparks->isPlaying());
  EXPECT_EQ(Problems(), "");
}

TEST_F(ShowcaseTest, TheDriverPhotographsTheCurrentFrame) {
  // The process id keeps test processes running at the same time from writing the same file.
  const fs::path file = fs::temp_directory_path() / ("showcase_" + std::to_string(::getpid()) + ".png");
  ScriptLines r = app_.Run("frames 3\nscreenshot " + file.string() + "\nscreenshot /no/such/folder/x.png\n");
  EXPECT_EQ(r.status, 1) << "the second screenshot cannot be written";
  const auto& lines = r.lines;
  ASSERT_EQ(lines.size(), 3u);
  // Each command answers with one line, so index 0 belongs to "frames 3" and the first screenshot
  // is at index 1. The "line" in the error below counts script lines from 1.
  EXPECT_EQ(lines[1], (nlohmann::json{{"screenshot", file.string()}, {"width", 540}, {"height", 960}}));
  EXPECT_TRUE(lines[2].contains("error"));
  EXPECT_EQ(lines[2]["line"], 3);

  // The file holds what the renderer shows now.
  auto shot = engine::LoadTexture(file, "shot");
  // Removed before the assertions, so a failing one does not leave the file behind.
  fs::remove(file);
  ASSERT_EQ(shot->width(), 540);
  ASSERT_EQ(shot->height(), 960);
  // Reads the picture already drawn, without rendering again, because the screenshot must match
  // that one.
  const engine::Framebuffer& now = engine_->Service<engine::SoftwareRenderer>().framebuffer();
  // Samples a coarse grid of 26 rows by 24 columns, 624 pixels, instead of comparing the whole
  // picture.
  for (int y = 0; y < 960; y += 37) {
    for (int x = 0; x < 540; x += 23) ASSERT_EQ(shot->GetPixel32(x, y), now.At(x, y)) << x << "," << y;
  }
}

}  // namespace
