// The desktop window: where the picture sits in it, and how mouse and keys reach the game.
// The window itself runs on SDL's dummy video driver, so no display is needed.

#include <SDL.h>

#include <cstdlib>

#include "platform/engine/registry.h"
#include "platform/input/input.h"
#include "platform/sdl/sdl_window.h"
#include "platform/sim/device.h"
#include "render_fixture.h"
#include "storage/temp_dir.h"

namespace {

using engine::Letterbox;

// Checks the path from window to game and back: letterbox arithmetic, mouse and key events turned
// into engine input, and the rendered picture copied onto the window's surface with an overlay on
// top. The first tests are pure arithmetic and need no window. The others use WindowTest, which
// opens one window per test and feeds it hand-made SDL events through Send; a Frame then lets the
// game see the input, while Present updates the window. The surface tests read back the window's
// own pixels, counting frames shown and overlay calls to tell a partial update from a whole one.
struct FitCase {
  int outW, outH;
  Letterbox expected;
};
void PrintTo(const FitCase& c, std::ostream* os) { *os << c.outW << "x" << c.outH; }

class LetterboxTest : public ::testing::TestWithParam<FitCase> {};

TEST_P(LetterboxTest, FitsThePortraitPictureCentred) {
  const FitCase& c = GetParam();
  const Letterbox box = engine::FitLetterbox(c.outW, c.outH, 540, 960);
  EXPECT_EQ(box.x, c.expected.x);
  EXPECT_EQ(box.y, c.expected.y);
  EXPECT_EQ(box.width, c.expected.width);
  EXPECT_EQ(box.height, c.expected.height);
}

// For 100 by 100 the height limits the picture: 100 * 540 / 960 is 56.25, cut to 56, and the
// remaining 44 columns are split into 22 on each side. A window without width gives an empty box.
INSTANTIATE_TEST_SUITE_P(Windows, LetterboxTest,
                         ::testing::Values(FitCase{540, 960, {0, 0, 540, 960}},      // exact
                                           FitCase{1080, 960, {270, 0, 540, 960}},   // wide: bars left and right
                                           FitCase{540, 1920, {0, 480, 540, 960}},   // tall: bars above and below
                                           FitCase{270, 480, {0, 0, 270, 480}},      // smaller, same shape
                                           FitCase{100, 100, {22, 0, 56, 100}},
                                           FitCase{0, 100, {0, 0, 0, 0}}),
                         [](const auto& info) {
                           return std::to_string(info.param.outW) + "x" + std::to_string(info.param.outH);
                         });

TEST(LetterboxMapping, WindowPointsBecomeScreenPixelsFromTheLowerLeft) {
  const Letterbox box{270, 0, 540, 960};  // a 1080 x 960 window
  // Window y runs down and screen y runs up, so the mapping flips it as well as removing the bars.
  auto at = [&](float x, float y) { return engine::DrawableToScreen(box, 540, 960, x, y); };
  EXPECT_EQ(at(270, 0), (engine::Vec2{0, 960}));    // the picture's upper-left corner
  EXPECT_EQ(at(810, 960), (engine::Vec2{540, 0}));  // its lower-right corner
  EXPECT_EQ(at(540, 480), (engine::Vec2{270, 480}));
  // The result is not clamped to the picture, so a caller can tell a point on a bar from one at
  // the edge.
  EXPECT_EQ(at(0, 0).x, -270) << "points on the bars fall outside the screen";
  const Letterbox half{0, 0, 270, 480};  // the picture shown at half size
  // 135 of 270 is half the width, giving 270. 120 of 480 is a quarter down from the top, giving
  // 960 - 240 = 720.
  EXPECT_EQ(engine::DrawableToScreen(half, 540, 960, 135, 120), (engine::Vec2{270, 720}));
}

TEST(FrameBudget, IsTheCapsUntilThePictureRestsThenTheRestingPace) {
  struct Case {
    int cap, resting;
    double seconds;
  } const cases[] = {
      {60, 0, 1.0 / 60},
      {60, engine::kRestAfterFrames - 1, 1.0 / 60},
      {60, engine::kRestAfterFrames, engine::kRestFrameSeconds},
      {60, 100000, engine::kRestFrameSeconds},
      {5, engine::kRestAfterFrames, 1.0 / 5},  // a cap slower than the resting pace stays
      {0, 0, 0},                               // no cap: no wait, at rest too
      {0, engine::kRestAfterFrames, 0},
  };
  for (const Case& c : cases) {
    EXPECT_DOUBLE_EQ(engine::FrameBudget(c.cap, c.resting), c.seconds) << c.cap << " fps, " << c.resting << " resting";
  }
  // At rest, a frame stays within the longest frame the engine is given: game time keeps up.
  EXPECT_LT(engine::FrameBudget(60, engine::kRestAfterFrames), engine::ClampFrameDuration(1.0));
}

TEST(FrameDuration, IsTheMeasuredOneUpToATenthOfASecond) {
  // A long stall advances the game by a tenth of a second at most, and a negative measurement
  // counts as no time at all.
  EXPECT_DOUBLE_EQ(engine::ClampFrameDuration(1.0 / 60), 1.0 / 60);
  EXPECT_DOUBLE_EQ(engine::ClampFrameDuration(0.25), 0.1);
  EXPECT_DOUBLE_EQ(engine::ClampFrameDuration(-1), 0);
}

// Records the focus and pause notices in the order they arrive, so a test can check both their
// values and how many there were.
class FocusProbe : public engine::Component {
 public:
  void OnApplicationFocus(bool has) override { focus.push_back(has); }
  void OnApplicationPause(bool paused) override { pause.push_back(paused); }
  std::vector<bool> focus, pause;
  // It has no fields to bind, but registration with ENGINE_REGISTER goes with this function.
  static void Register(engine::ClassBuilder<FocusProbe>&) {}
};
ENGINE_REGISTER(FocusProbe);

// Turns the main camera's background green when it starts (a scene that builds itself on
// its first frame, as the lists do).
class GreenOnStart : public engine::Component {
 public:
  void Start() override { engine::Camera::Main(engine())->backgroundColor = {0, 1, 0, 1}; }
  static void Register(engine::ClassBuilder<GreenOnStart>&) {}
};
ENGINE_REGISTER(GreenOnStart);

class WindowTest : public RenderTest {
 protected:
  WindowTest() : RenderTest(540, 960) {
    // Has to come before the window is made, because SDL picks its video driver when video starts.
    // The override priority wins over a driver named in the environment.
    SDL_SetHintWithPriority(SDL_HINT_VIDEODRIVER, "dummy", SDL_HINT_OVERRIDE);
    input_ = &engine_->Service<engine::Input>();
    // If no window can be opened, window_ stays null and the reason is kept in skip_. Each test on
    // this fixture therefore checks window_ before using it and skips with that reason.
    try {
      window_ = std::make_unique<engine::SdlWindow>(*engine_);
    } catch (const std::exception& e) {
      skip_ = e.what();
    }
  }

  void Send(const SDL_Event& e, bool deliver = true) { window_->HandleEvent(e, deliver); }
  // The window resized to w x h, as the desktop would tell it.
  void Resize(int w, int h) {
    SDL_SetWindowSize(window_->sdlWindow(), w, h);
    SDL_Event e{};
    e.type = SDL_WINDOWEVENT;
    e.window.event = SDL_WINDOWEVENT_SIZE_CHANGED;
    Send(e);
  }
  static SDL_Event Mouse(Uint32 type, int x, int y) {
    SDL_Event e{};
    e.type = type;
    if (type == SDL_MOUSEMOTION) {
      e.motion.x = x, e.motion.y = y, e.motion.state = SDL_BUTTON_LMASK;
    } else {
      e.button.x = x, e.button.y = y, e.button.button = SDL_BUTTON_LEFT;
    }
    return e;
  }
  static SDL_Event KeyEvent(Uint32 type, SDL_Keycode key) {
    SDL_Event e{};
    e.type = type;
    e.key.keysym.sym = key;
    return e;
  }
  // The window point that shows screen pixel (x, y).
  engine::Vec2 WindowPoint(float x, float y) {
    const Letterbox box = window_->letterbox();
    return {box.x + x * box.width / 540, box.y + (960 - y) * box.height / 960};
  }

  // Window surface pixels that differ from what it should show for this picture: the bars
  // beside it, and inside the letterbox each window pixel weighing the picture pixels around
  // the point it shows (rows counted from the top).
  int Mismatches(const engine::Framebuffer& picture) {
    SDL_Surface* surface = SDL_GetWindowSurface(window_->sdlWindow());
    const Letterbox box = window_->letterbox();
    const int pw = picture.width(), ph = picture.height();
    const auto columns = engine::WindowTaps(pw, box.width), rows = engine::WindowTaps(ph, box.height);
    auto expected = [&](int x, int y) {
      const engine::WindowTap& tx = columns[static_cast<size_t>(x)];
      const engine::WindowTap& ty = rows[static_cast<size_t>(y)];
      auto across = [&](int row, int channel) {
        auto at = [&](int column) {
          const engine::Color32 c = picture.At(column, ph - 1 - row);
          return channel == 0 ? c.r : channel == 1 ? c.g : c.b;
        };
        return (at(tx.first) * (256 - tx.weight) + at(tx.second) * tx.weight) >> 8;
      };
      uint8_t c[3];
      for (int ch = 0; ch < 3; ++ch) {
        c[ch] = static_cast<uint8_t>((across(ty.first, ch) * (256 - ty.weight) + across(ty.second, ch) * ty.weight) >> 8);
      }
      return engine::Color32{c[0], c[1], c[2], 255};
    };
    int wrong = 0;
    for (int y = 0; y < surface->h; ++y) {
      const auto* row = reinterpret_cast<const Uint32*>(static_cast<const uint8_t*>(surface->pixels) + y * surface->pitch);
      for (int x = 0; x < surface->w; ++x) {
        Uint8 r, g, b;
        SDL_GetRGB(row[x], surface->format, &r, &g, &b);
        const engine::Color32 got{r, g, b, 255};
        const bool inside = x >= box.x && x < box.x + box.width && y >= box.y && y < box.y + box.height;
        wrong += !(got == (inside ? expected(x - box.x, y - box.y) : engine::Color32{16, 16, 20, 255}));
      }
    }
    return wrong;
  }

  engine::Input* input_ = nullptr;
  // As a member of the derived class it is destroyed before the RenderTest base, and so before
  // anything the base owns.
  std::unique_ptr<engine::SdlWindow> window_;
  std::string skip_;
};

TEST_F(WindowTest, TheMouseIsTheFirstTouch) {
  if (!window_) GTEST_SKIP() << skip_;
  // Two points far apart in both directions, so that a move that was lost or flipped cannot pass
  // for the right position.
  const engine::Vec2 p = WindowPoint(135, 240), q = WindowPoint(405, 720);
  Send(Mouse(SDL_MOUSEBUTTONDOWN, static_cast<int>(p.x), static_cast<int>(p.y)));
  Frame();
  ASSERT_EQ(input_->touchCount(), 1);
  EXPECT_EQ(input_->GetTouch(0).phase, engine::TouchPhase::Began);
  // The position is cut to whole window pixels on the way in, hence the slack of 2.
  EXPECT_NEAR(input_->GetTouch(0).position.x, 135, 2);
  EXPECT_NEAR(input_->GetTouch(0).position.y, 240, 2);

  Send(Mouse(SDL_MOUSEMOTION, static_cast<int>(q.x), static_cast<int>(q.y)));
  Frame();
  ASSERT_EQ(input_->touchCount(), 1);
  EXPECT_EQ(input_->GetTouch(0).phase, engine::TouchPhase::Moved);
  EXPECT_NEAR(input_->GetTouch(0).position.y, 720, 2);

  Send(Mouse(SDL_MOUSEBUTTONUP, static_cast<int>(q.x), static_cast<int>(q.y)));
  Frame();
  // A finished touch is still listed for the one frame that reports its end, and is gone in the
  // next.
  ASSERT_EQ(input_->touchCount(), 1);
  EXPECT_EQ(input_->GetTouch(0).phase, engine::TouchPhase::Ended);

  // Moving without the button held is no touch.
  Send(Mouse(SDL_MOUSEMOTION, static_cast<int>(p.x), static_cast<int>(p.y)));
  Frame();
  EXPECT_EQ(input_->touchCount(), 0);
}

TEST_F(WindowTest, KeysBecomeBackTextAndAppNotices) {
  if (!window_) GTEST_SKIP() << skip_;
  auto* probe = engine_->CreateObject("Probe").AddComponent<FocusProbe>();
  Send(KeyEvent(SDL_KEYUP, SDLK_ESCAPE));
  SDL_Event text{};
  text.type = SDL_TEXTINPUT;
  // The accented letter takes two bytes in UTF-8, yet the event arrives as one typed entry with
  // its bytes intact.
  std::snprintf(text.text.text, sizeof text.text.text, "%s", "zé");
  Send(text);
  Send(KeyEvent(SDL_KEYDOWN, SDLK_BACKSPACE));
  // F1 toggles the focus: the first press takes it away and the one further down gives it back. F2
  // pauses the app.
  Send(KeyEvent(SDL_KEYDOWN, SDLK_F1));
  Send(KeyEvent(SDL_KEYDOWN, SDLK_F2));
  Frame();
  EXPECT_TRUE(input_->GetKeyUp(engine::Key::Escape));
  EXPECT_EQ(input_->typed(), (std::vector<std::string>{"zé"}));
  EXPECT_EQ(input_->backspaces(), 1);
  // Exactly one entry is expected, so adding the probe must not send it a focus notice by itself.
  EXPECT_EQ(probe->focus, (std::vector<bool>{false}));
  EXPECT_EQ(probe->pause, (std::vector<bool>{true}));

  Send(KeyEvent(SDL_KEYDOWN, SDLK_F1));
  Frame();
  // A key's release is reported for one frame and does not linger into the next.
  EXPECT_FALSE(input_->GetKeyUp(engine::Key::Escape));
  EXPECT_EQ(probe->focus, (std::vector<bool>{false, true}));
}

TEST_F(WindowTest, F1BringsThePersonBackFromTheAppThatTookTheScreen) {
  if (!window_) GTEST_SKIP() << skip_;
  auto* probe = engine_->CreateObject("Probe").AddComponent<FocusProbe>();
  sim::Device device(*engine_);
  engine_->ProvideService<sim::Device>(&device);
  device.OpenUrl("https://example.com/", false);
  Frame();
  EXPECT_EQ(probe->focus, (std::vector<bool>{false}));
  Send(KeyEvent(SDL_KEYDOWN, SDLK_F1));
  Frame();
  EXPECT_EQ(probe->focus, (std::vector<bool>{false, true}));
  EXPECT_FALSE(device.away());
  Send(KeyEvent(SDL_KEYDOWN, SDLK_F1));  // then F1 leaves again, as before
  Frame();
  EXPECT_EQ(probe->focus, (std::vector<bool>{false, true, false}));
  engine_->ProvideService<sim::Device>(nullptr);
}

TEST_F(WindowTest, AScriptKeepsItsOwnInputButTheWindowStillCloses) {
  if (!window_) GTEST_SKIP() << skip_;
  // The same kinds of event that produce input in the tests above must leave no trace when they
  // are not delivered.
  Send(Mouse(SDL_MOUSEBUTTONDOWN, 10, 10), false);
  Send(KeyEvent(SDL_KEYUP, SDLK_ESCAPE), false);
  Frame();
  EXPECT_EQ(input_->touchCount(), 0);
  EXPECT_FALSE(input_->GetKeyUp(engine::Key::Escape));
  EXPECT_FALSE(window_->closed());
  SDL_Event quit{};
  quit.type = SDL_QUIT;
  Send(quit, false);
  // Closing takes effect as soon as the event is handled; no frame has to run first.
  EXPECT_TRUE(window_->closed());
}

TEST_F(WindowTest, PresentsTheRenderedFrame) {
  if (!window_) GTEST_SKIP() << skip_;
  Box("Red", 0, 0, 540, 960, {1, 0, 0, 1});
  // Present brings the picture up to date by itself, so no Frame or Draw is needed before it.
  window_->Present();
  EXPECT_EQ(renderer_->framebuffer().At(3, 3), (engine::Color32{255, 0, 0, 255})) << "the window shows the renderer's picture";
  EXPECT_EQ(window_->framesShown(), 1u);
  window_->Present();
  EXPECT_EQ(window_->framesShown(), 1u) << "nothing changed, nothing shown";
  // Any visible change makes the next Present show a frame again.
  Box("Blue", 10, 10, 20, 20, {0, 0, 1, 1});
  window_->Present();
  EXPECT_EQ(window_->framesShown(), 2u);
  const Letterbox box = window_->letterbox();
  EXPECT_GT(box.width, 0);
  EXPECT_NEAR(static_cast<double>(box.width) / box.height, 540.0 / 960.0, 0.01);
}

TEST_F(WindowTest, AnOverlayIsShownAgainWhenItChangesAndDrawsOnlyWhereTheGameChanged) {
  if (!window_) GTEST_SKIP() << skip_;
  EXPECT_TRUE(window_->presentsToSurface()) << "SDL's dummy video has no GPU";
  std::string state = "off";
  std::vector<engine::PixelRect> clips;
  // The first function draws the overlay inside the clip it is given, and the second returns a
  // state that is compared to notice changes. Both capture locals of this test by reference, so
  // they must not be called once the test body has ended.
  window_->OnOverlay({[&](engine::Framebuffer& fb, engine::PixelRect clip) {
                        clips.push_back(clip);
                        // The overlay cuts its own drawing to the clip, since the pixels outside
                        // it are not being refreshed.
                        if (state == "on") fb.Fill(engine::PixelRect{0, 0, 10, 10}.Intersect(clip), {0, 255, 0, 255});
                      },
                      [&] { return state; }});
  Box("Red", 0, 0, 540, 960, {1, 0, 0, 1});
  engine::Image& dot = Box("Dot", 100, 100, 20, 20, {0, 0, 1, 1});
  window_->Present();
  ASSERT_EQ(clips.size(), 1u);
  EXPECT_EQ(clips[0], (engine::PixelRect{0, 0, 540, 960}));
  // A base count, so the checks below do not depend on how many frames the first Present took.
  const uint64_t shown = window_->framesShown();

  window_->Present();
  EXPECT_EQ(window_->framesShown(), shown) << "neither the game nor the overlay changed";
  EXPECT_EQ(clips.size(), 1u);

  // The dot covered 100 to 120 and now covers 104 to 124, so the changed area lies within x 100 to
  // 124 and y 100 to 120.
  dot.transform().rect().anchoredPosition = {104, 100};
  window_->Present();
  EXPECT_EQ(window_->framesShown(), shown + 1);
  ASSERT_EQ(clips.size(), 2u);
  EXPECT_TRUE((engine::PixelRect{100, 100, 124, 120}).Contains(clips[1])) << clips[1];

  // The game's picture is the same, but this overlay does not say where it reaches, so a new state
  // means composing the whole picture.
  state = "on";
  window_->Present();
  EXPECT_EQ(window_->framesShown(), shown + 2) << "the overlay changed";
  ASSERT_EQ(clips.size(), 3u);
  EXPECT_EQ(clips[2], (engine::PixelRect{0, 0, 540, 960}));
}

// An overlay that says where it reaches is composed only where the game's changes meet it;
// elsewhere the window takes the game's own picture, and the overlay's pixels stay shown.
TEST_F(WindowTest, AnOverlayIsComposedOnlyWhereItReaches) {
  if (!window_) GTEST_SKIP() << skip_;
  ASSERT_TRUE(window_->presentsToSurface());
  std::vector<engine::PixelRect> clips;
  // Corners, not a size: the lamp covers x 500 to 530 and y 900 to 930.
  const engine::PixelRect lamp{500, 900, 530, 930};
  std::string state = "lit";
  // Besides the drawing and the state, this overlay passes a third function that returns the rect
  // it reaches, here the lamp.
  window_->OnOverlay({[&](engine::Framebuffer& fb, engine::PixelRect clip) {
                        clips.push_back(clip);
                        fb.Fill(lamp.Intersect(clip), state == "lit" ? engine::Color32{0, 255, 0, 255}
                                                                     : engine::Color32{40, 40, 40, 255});
                      },
                      [&] { return state; }, [&](int, int) { return lamp; }});
  Box("Back", 0, 0, 540, 960, {1, 0, 0, 1});
  engine::Image& far = Box("Far", 100, 100, 20, 20, {0, 0, 1, 1});
  // Covers x 480 to 510 and y 880 to 910, so it already lies partly under the lamp, while Far is
  // well away from it.
  engine::Image& near = Box("Near", 480, 880, 30, 30, {0, 0, 1, 1});
  // Reads the window's surface and not the renderer's picture, so the result includes the overlay
  // as it is shown.
  auto shownAt = [&](float x, float y) {
    SDL_Surface* surface = SDL_GetWindowSurface(window_->sdlWindow());
    const engine::Vec2 p = WindowPoint(x, y);
    // The pitch is in bytes, so the row is found through a byte pointer before it is read as
    // 32-bit pixels.
    const auto* row = reinterpret_cast<const Uint32*>(static_cast<const uint8_t*>(surface->pixels) +
                                                      static_cast<int>(p.y) * surface->pitch);
    Uint8 r, g, b;
    SDL_GetRGB(row[static_cast<int>(p.x)], surface->format, &r, &g, &b);
    return engine::Color32{r, g, b, 255};
  };
  const engine::Color32 green{0, 255, 0, 255}, blue{0, 0, 255, 255}, red{255, 0, 0, 255};
  window_->Present();
  ASSERT_EQ(clips.size(), 1u) << "the first picture is composed whole";
  // The half places the point at the middle of a pixel, away from the edge where cutting to an
  // integer could pick the neighbour.
  EXPECT_EQ(shownAt(520.5f, 920.5f), green);

  far.transform().rect().anchoredPosition = {200, 300};
  window_->Present();
  EXPECT_EQ(clips.size(), 1u) << "a change away from the overlay needs no composing";
  EXPECT_EQ(shownAt(210.5f, 310.5f), blue);
  // The place the square has left must show the background again, so the refreshed area has to
  // cover both its old and its new position.
  EXPECT_EQ(shownAt(110.5f, 110.5f), red);
  EXPECT_EQ(shownAt(520.5f, 920.5f), green);

  // Near now covers x 495 to 525 and y 895 to 925. Of the points checked below, (520, 920) lies
  // under the lamp, (497, 897) on the square beside it, and (485, 885) on the part just uncovered.
  near.transform().rect().anchoredPosition = {495, 895};
  window_->Present();
  ASSERT_EQ(clips.size(), 2u) << "a change under the overlay is composed with it";
  EXPECT_EQ(shownAt(520.5f, 920.5f), green) << "the overlay stays on top";
  EXPECT_EQ(shownAt(497.5f, 897.5f), blue);
  EXPECT_EQ(shownAt(485.5f, 885.5f), red);

  // No object has moved, so the state alone causes this update.
  state = "dark";
  window_->Present();
  ASSERT_EQ(clips.size(), 3u) << "the overlay changed";
  EXPECT_TRUE(lamp.Contains(clips.back())) << "and only where it reaches is composed again";
  EXPECT_EQ(shownAt(520.5f, 920.5f), (engine::Color32{40, 40, 40, 255}));

  // The picture moves in the window (a shaking phone): all of it is shown again, the overlay
  // composed only where it reaches.
  window_->SetShake({2, 1});
  window_->Present();
  ASSERT_EQ(clips.size(), 4u);
  EXPECT_TRUE(lamp.Contains(clips.back()));
  EXPECT_EQ(shownAt(520.5f, 920.5f), (engine::Color32{40, 40, 40, 255}));
  EXPECT_EQ(shownAt(210.5f, 310.5f), blue);
  EXPECT_EQ(shownAt(110.5f, 110.5f), red);
}

// Where a scaled window reads the picture: the point each window pixel shows, between two
// picture pixels and how far along; clamped at the edges.
TEST(WindowTapsRule, EachWindowPixelReadsAroundThePointItShows) {
  struct Case {
    // The picture's size and the window's along one axis, and the window pixel to check.
    int picture, window, at;
    // The two picture pixels to mix and the share of the second in 256ths. Window pixel 0 of 691
    // has its centre at 0.5 * 960 / 691 - 0.5 = 0.195 in picture pixels, and 0.195 * 256 rounds to
    // 50.
    engine::WindowTap tap;
  } cases[] = {
      {540, 540, 7, {7, 7, 0}},      // the picture's own size: its own pixel
      {4, 2, 0, {0, 1, 128}},        // halved: half way between two
      {4, 2, 1, {2, 3, 128}},
      {960, 691, 0, {0, 1, 50}},     // 0.195 of the way from the first to the second
      {960, 691, 690, {958, 959, 206}},
      {2, 4, 0, {0, 0, 0}},          // enlarged: before the first pixel's centre, the first
      {2, 4, 3, {1, 1, 0}},          // after the last one's, the last
      {2, 4, 1, {0, 1, 64}},
  };
  for (const Case& c : cases) {
    const auto taps = engine::WindowTaps(c.picture, c.window);
    // There is one tap per window pixel. This is asserted first because the next line indexes the
    // list.
    ASSERT_EQ(taps.size(), static_cast<size_t>(c.window));
    const engine::WindowTap& t = taps[static_cast<size_t>(c.at)];
    EXPECT_EQ(t.first, c.tap.first) << c.picture << " into " << c.window << " at " << c.at;
    EXPECT_EQ(t.second, c.tap.second) << c.picture << " into " << c.window << " at " << c.at;
    EXPECT_EQ(t.weight, c.tap.weight) << c.picture << " into " << c.window << " at " << c.at;
  }
}

// Every window pixel shows the picture (or the bars beside it): at the picture's own size
// pixel for pixel; scaled, weighing the picture pixels around the point it shows, so that a
// one-pixel stroke stays visible. A part of the picture shown again alone comes out as the
// whole shown again, at any window size.
TEST_F(WindowTest, TheWindowSurfaceShowsThePictureAndAPartShownAloneMatchesTheWhole) {
  if (!window_) GTEST_SKIP() << skip_;
  ASSERT_TRUE(window_->presentsToSurface());
  struct Case {
    int width, height;  // 0: as opened
  } cases[] = {{0, 0}, {540, 960}, {300, 700}, {800, 600}, {388, 691}, {1080, 1920}, {1101, 1925}, {1083, 1923}};
  Box("Back", 0, 0, 540, 960, {0.05f, 0.05f, 0.1f, 1});
  Box("Stroke", 0, 400, 540, 1, {1, 1, 1, 1});  // one pixel tall, like a letter's bar
  engine::Image& dot = Box("Dot", 100, 100, 40, 30, {0.9f, 0.1f, 0.3f, 1});
  // A lamp drawn over the picture where it reaches, and a box moving beside it.
  const engine::PixelRect lamp{500, 900, 530, 930};
  const engine::Color32 lit{0, 255, 0, 255};
  window_->OnOverlay({[&](engine::Framebuffer& fb, engine::PixelRect clip) { fb.Fill(lamp.Intersect(clip), lit); },
                      [] { return std::string("lit"); }, [&](int, int) { return lamp; }});
  engine::Image& near = Box("Near", 470, 880, 30, 20, {0.2f, 0.6f, 0.9f, 1});
  auto surfacePixels = [&] {
    SDL_Surface* surface = SDL_GetWindowSurface(window_->sdlWindow());
    std::vector<Uint32> out;
    for (int y = 0; y < surface->h; ++y) {
      const auto* row = reinterpret_cast<const Uint32*>(static_cast<const uint8_t*>(surface->pixels) + y * surface->pitch);
      out.insert(out.end(), row, row + surface->w);
    }
    return out;
  };
  auto refreshWhole = [&] {
    SDL_Event e{};
    e.type = SDL_WINDOWEVENT;
    e.window.event = SDL_WINDOWEVENT_EXPOSED;
    Send(e);
  };
  int step = 0;
  for (const Case& c : cases) {
    if (c.width > 0) Resize(c.width, c.height);
    window_->Present();
    dot.transform().rect().anchoredPosition = {100.0f + 7 * static_cast<float>(++step), 105};
    near.transform().rect().anchoredPosition = {470.0f, 878.0f + static_cast<float>(step % 3)};
    const uint64_t shown = window_->framesShown();
    window_->Present();
    ASSERT_EQ(window_->framesShown(), shown + 1);
    const std::vector<Uint32> partly = surfacePixels();
    refreshWhole();
    window_->Present();
    SDL_Surface* surface = SDL_GetWindowSurface(window_->sdlWindow());
    ASSERT_NE(surface, nullptr);
    ASSERT_EQ(surface->format->BytesPerPixel, 4);
    const std::vector<Uint32> whole = surfacePixels();
    ASSERT_EQ(partly.size(), whole.size());
    int differ = 0;
    for (size_t i = 0; i < whole.size(); ++i) differ += partly[i] != whole[i];
    EXPECT_EQ(differ, 0) << "window " << surface->w << "x" << surface->h << ": the part shown alone";

    const Letterbox box = window_->letterbox();
    // What the window shows: the game's picture with the lamp on it.
    engine::Framebuffer picture = renderer_->framebuffer();
    picture.Fill(lamp, lit);
    EXPECT_EQ(Mismatches(picture), 0) << "window " << surface->w << "x" << surface->h;
    auto windowPixel = [&](int x, int y) {
      Uint8 r, g, b;
      SDL_GetRGB(whole[static_cast<size_t>(y) * static_cast<size_t>(surface->w) + static_cast<size_t>(x)], surface->format, &r, &g, &b);
      return engine::Color32{r, g, b, 255};
    };
    int strokeColumns = 0, strokeSeen = 0;
    for (int x = box.x + 2; x < box.x + box.width - 2; ++x) {
      int brightest = 0;
      for (int y = box.y; y < box.y + box.height; ++y) brightest = std::max<int>(brightest, windowPixel(x, y).g);
      ++strokeColumns;
      strokeSeen += brightest >= 80;  // the stroke is white on near black
    }
    EXPECT_EQ(strokeSeen, strokeColumns) << "window " << surface->w << "x" << surface->h << ": the thin stroke shows everywhere";
  }
}

// Scaled, the window pixels that read the overlay come from the game's picture with the
// overlay on it, the rest from the game's own: as the overlay moves (its reach with it), or
// reaches everywhere for a while, and the game changes beside and under it, every window
// pixel stays as the rule makes it (by the twice path and the general one).
TEST_F(WindowTest, AScaledWindowShowsAMovingOverlayOverTheChangingPicture) {
  if (!window_) GTEST_SKIP() << skip_;
  ASSERT_TRUE(window_->presentsToSurface());
  Box("Back", 0, 0, 540, 960, {0.3f, 0.2f, 0.1f, 1});
  Box("Stripe", 0, 0, 1, 960, {1, 1, 1, 1});
  engine::Image& near = Box("Near", 470, 880, 31, 21, {0.2f, 0.6f, 0.9f, 1});
  engine::PixelRect lamp{500, 900, 530, 930};
  bool everywhere = false;
  int place = 0;
  const engine::Color32 lit{0, 255, 0, 255};
  window_->OnOverlay({[&](engine::Framebuffer& fb, engine::PixelRect clip) { fb.Fill(lamp.Intersect(clip), lit); },
                      [&] { return std::to_string(place) + (everywhere ? " everywhere" : ""); },
                      [&](int w, int h) { return everywhere ? engine::PixelRect{0, 0, w, h} : lamp; }});
  struct Case {
    int width, height;
    bool twice;
  } cases[] = {{1080, 1920, true}, {388, 691, false}};
  for (const Case& c : cases) {
    Resize(c.width, c.height);
    window_->Present();
    const engine::WindowScaler::Path path = window_->scaler().path();
    EXPECT_EQ(path == engine::WindowScaler::Path::TwiceSse2 || path == engine::WindowScaler::Path::TwiceAvx2, c.twice)
        << c.width << "x" << c.height;
    for (int step = 0; step < 4; ++step) {
      ++place;
      const int dx = step % 2 ? 37 : -41, dy = step % 2 ? 23 : -19;
      lamp = {lamp.x0 + dx, lamp.y0 + dy, lamp.x1 + dx, lamp.y1 + dy};
      everywhere = step == 2;
      near.transform().rect().anchoredPosition = {470.0f - 3 * static_cast<float>(step), 880.0f + static_cast<float>(step)};
      window_->Present();
      engine::Framebuffer picture = renderer_->framebuffer();
      picture.Fill(lamp, lit);
      EXPECT_EQ(Mismatches(picture), 0) << c.width << "x" << c.height << " at step " << step;
    }
  }
}

// The frame that brings in a new scene is not shown: the window keeps the last picture until
// the scene's objects have started, and then shows the scene as its first frame left it.
TEST(WindowSceneChange, KeepsTheLastPictureUntilTheNewSceneHasStarted) {
  storage_test::TempDir assets;
  auto scene = [](const char* colour, bool green) {
    return std::string(R"({"objects": [{"name": "Main Camera", "position": [0, 0, -10], "components": [)") +
           R"({"class": "Camera", "fields": {"orthographicSize": 5, "backgroundColor": )" + colour + "}}" +
           (green ? R"(, {"class": "GreenOnStart"})" : "") + "]}]}";
  };
  storage_test::WriteFile(assets.path() / "scenes" / "First.json", scene("[1, 0, 0, 1]", false));
  storage_test::WriteFile(assets.path() / "scenes" / "Second.json", scene("[0, 0, 1, 1]", true));
  engine::EngineOptions o;
  o.assetFolders = {assets.path()};
  engine::Engine engine(o);
  auto& display = engine.Service<engine::Display>();
  display.width = 54, display.height = 96;
  SDL_SetHintWithPriority(SDL_HINT_VIDEODRIVER, "dummy", SDL_HINT_OVERRIDE);
  std::unique_ptr<engine::SdlWindow> window;
  try {
    window = std::make_unique<engine::SdlWindow>(engine);
  } catch (const std::exception& e) {
    GTEST_SKIP() << e.what();
  }
  ASSERT_TRUE(window->presentsToSurface());
  auto centre = [&] {
    SDL_Surface* surface = SDL_GetWindowSurface(window->sdlWindow());
    const Letterbox box = window->letterbox();
    const int y = box.y + box.height / 2, x = box.x + box.width / 2;
    Uint8 r, g, b;
    SDL_GetRGB(reinterpret_cast<const Uint32*>(static_cast<const uint8_t*>(surface->pixels) + y * surface->pitch)[x],
               surface->format, &r, &g, &b);
    return engine::Color32{r, g, b, 255};
  };
  engine.Boot("First");
  engine.RunFrame(1.0 / 60);
  window->Present();
  ASSERT_EQ(centre(), (engine::Color32{255, 0, 0, 255}));

  engine.scenes().LoadScene("Second");
  engine.RunFrame(1.0 / 60);  // the new scene comes in at the end of this frame
  ASSERT_EQ(engine.scenes().activeScene(), "Second");
  const uint64_t shown = window->framesShown();
  window->Present();
  EXPECT_EQ(window->framesShown(), shown) << "the scene before its first frame is not shown";
  EXPECT_EQ(centre(), (engine::Color32{255, 0, 0, 255}));
  engine.RunFrame(1.0 / 60);
  window->Present();
  EXPECT_EQ(window->framesShown(), shown + 1);
  EXPECT_EQ(centre(), (engine::Color32{0, 255, 0, 255})) << "shown as its first frame left it";
}

}  // namespace
