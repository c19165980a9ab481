// The simulated phone over the window's picture: the torch lamp, the shake, the permission
// dialog and its clicks, toasts, the network key and quitting. The window runs on SDL's dummy
// video driver; mouse events go through SDL's queue, as a person's would.

#include <SDL.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <optional>

#include "android/phone_calls.h"
#include "platform/android/permissions.h"
#include "platform/input/input.h"
#include "platform/sdl/device_overlay.h"
#include "platform/sdl/sdl_window.h"
#include "platform/sim/simulated_platform.h"
#include "render_fixture.h"

namespace {

using application::NetworkReachability;
using engine::DeviceOverlay;
using engine::PixelRect;
using engine::Vec2;

// The picture's size in pixels. Overlay rectangles and the points given to Click use this space,
// where y grows upwards, so a large y0 is near the top.
constexpr int kW = 540, kH = 960;
const std::string kCamera(android::kCameraPermission);

// ---------------------------------------------------------------- the rules

struct MotorCase {
  const char* name;
  // Milliseconds of alternating steps, beginning with off: even indexes are off, odd ones on.
  std::vector<int64_t> timings;
  // The index to go back to after the last step, or -1 to play once.
  int32_t repeat;
  // Time since the waveform started.
  double seconds;
  bool on;
};
// gtest finds this by argument lookup and prints the case's name instead of its raw bytes.
void PrintTo(const MotorCase& c, std::ostream* os) { *os << c.name; }

class MotorTest : public ::testing::TestWithParam<MotorCase> {};

TEST_P(MotorTest, FollowsTheWaveformsOffAndOnSteps) {
  const MotorCase& c = GetParam();
  EXPECT_EQ(engine::MotorOn(sim::Waveform{c.timings, c.repeat}, c.seconds), c.on);
}

// In {500, 100, 100} with repeat 1, the first pass ends at 700 ms and play goes back to index 1.
// So 0.65 s falls in the off step at index 2, and 0.75 s is 50 ms into the repeated on step. The
// silent loop repeats a step of zero length, so an answer must come without dividing by the loop's
// length or circling in it for ever.
INSTANTIATE_TEST_SUITE_P(
    Waveforms, MotorTest,
    ::testing::Values(MotorCase{"continuous_at_start", {0, 1}, 0, 0.0, true},  // the game's own waveform
                      MotorCase{"continuous_later", {0, 1}, 0, 12.345, true},
                      MotorCase{"first_off_step", {200, 300}, 0, 0.1, false},
                      MotorCase{"first_on_step", {200, 300}, 0, 0.25, true},
                      MotorCase{"repeat_returns_to_off", {200, 300}, 0, 0.6, false},  // 100 ms into the second pass
                      MotorCase{"repeat_from_index", {500, 100, 100}, 1, 0.65, false},  // loops 100 on, 100 off
                      MotorCase{"repeat_from_index_on", {500, 100, 100}, 1, 0.75, true},
                      MotorCase{"one_shot_playing", {0, 200}, -1, 0.15, true},
                      MotorCase{"one_shot_over", {0, 200}, -1, 0.25, false},
                      MotorCase{"silent_loop", {100, 50, 0}, 2, 1.0, false}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(ShakeRule, EveryFrameMovesTheWindowAFewPixelsAndNeverRests) {
  // Empty for frame 0, which has no earlier offset to differ from.
  std::optional<Vec2> previous;
  for (uint64_t frame = 0; frame < 240; ++frame) {
    const Vec2 v = engine::ShakeOffset(frame);
    EXPECT_TRUE(v.x != 0 || v.y != 0) << frame;
    EXPECT_LE(std::abs(v.x), engine::kShakePixels) << frame;
    EXPECT_LE(std::abs(v.y), engine::kShakePixels) << frame;
    if (previous) {
      EXPECT_FALSE(v == *previous) << "frame " << frame << " repeats the one before";
    }
    previous = v;
  }
}

// Three presses lead back to the start, so each state can be reached from the others.
TEST(NetworkRule, F3CyclesLanCarrierNone) {
  EXPECT_EQ(engine::NextNetwork(NetworkReachability::ReachableViaLocalAreaNetwork),
            NetworkReachability::ReachableViaCarrierDataNetwork);
  EXPECT_EQ(engine::NextNetwork(NetworkReachability::ReachableViaCarrierDataNetwork), NetworkReachability::NotReachable);
  EXPECT_EQ(engine::NextNetwork(NetworkReachability::NotReachable), NetworkReachability::ReachableViaLocalAreaNetwork);
}

TEST(ToastText, AnActivityShowsItsActionAndData) {
  sim::Intent view;
  view.action = "android.intent.action.VIEW";
  view.data = "market://details?id=com.example";
  EXPECT_EQ(engine::ActivityToast(view), "android.intent.action.VIEW\nmarket://details?id=com.example");

  sim::Intent send;
  send.action = "android.intent.action.SEND";
  send.type = "text/plain";
  send.extras["android.intent.extra.TEXT"] = std::string("try this");
  sim::Intent chooser;
  chooser.action = "android.intent.action.CHOOSER";
  // make_shared copies the inner intent, so it has to be filled in before this line. The expected
  // toast shows the inner action and text but neither the chooser's title nor the type.
  chooser.extras["android.intent.extra.INTENT"] = std::make_shared<const sim::Intent>(send);
  chooser.extras["android.intent.extra.TITLE"] = std::string("Share via");
  EXPECT_EQ(engine::ActivityToast(chooser),
            "android.intent.action.CHOOSER\n\u2192 android.intent.action.SEND\n\"try this\"");

  // The camera has wording of its own; the other permission is asked for by the last part of its
  // name, in lower case with a space for the underscore.
  EXPECT_EQ(engine::PermissionQuestion("Shocker", kCamera), "Allow Shocker to take pictures and record video?");
  EXPECT_EQ(engine::PermissionQuestion("Shocker", "android.permission.RECORD_AUDIO"), "Allow Shocker to use record audio?");
}

// ---------------------------------------------------------------- in the window

class OverlayTest : public RenderTest {
 protected:
  OverlayTest() : RenderTest(kW, kH) {
    // Has to come before the window is made, since SDL picks its driver when video starts. The
    // override priority makes the dummy driver win over an SDL_VIDEODRIVER set in the environment.
    SDL_SetHintWithPriority(SDL_HINT_VIDEODRIVER, "dummy", SDL_HINT_OVERRIDE);
    sim::PlatformOptions options;
    options.defaultSettings = std::filesystem::path(SHOCKER_ASSETS_DIR) / "settings.json";
    // Every variable reads as unset, so the settings of the machine running the tests cannot
    // change the outcome.
    options.environment = [](const std::string&) { return std::optional<std::string>(); };
    platform_ = &sim::InstallSimulatedPlatform(*engine_, options);
    input_ = &engine_->Service<engine::Input>();
    try {
      window_ = std::make_unique<engine::SdlWindow>(*engine_);
    } catch (const std::exception& e) {
      // Kept for SetUp, since a constructor cannot skip a test.
      skip_ = e.what();
    }
  }
  void SetUp() override {
    // Where no window can be made, the tests are skipped with the reason instead of failing. Past
    // this line window_ and overlay_ are set.
    if (!window_) GTEST_SKIP() << skip_;
    MakeOverlay({});
  }

  void MakeOverlay(engine::DeviceOverlayOptions options) {
    // The old overlay goes first. Assigning alone would build the new one while the old was still
    // attached to the same engine and window.
    overlay_.reset();
    overlay_ = std::make_unique<DeviceOverlay>(*engine_, *window_, options);
  }

  sim::Device& device() { return platform_->device(); }
  // The device is itself the Java bridge, so phone calls made through this act on the very device
  // the overlay watches.
  android::JavaBridge& bridge() { return device(); }
  void Frames(int n) {
    for (int i = 0; i < n; ++i) Frame();
  }

  // The window point that shows picture pixel p.
  Vec2 WindowPoint(Vec2 p) {
    // Scales into the letterbox and flips y, because SDL counts it downwards: with a 540 by 960
    // box at the origin, picture point (5, 5) is window point (5, 955). The box is read at each
    // call, so a moved picture is still hit correctly.
    const engine::Letterbox box = window_->letterbox();
    return {static_cast<float>(box.x) + p.x * static_cast<float>(box.width) / kW,
            static_cast<float>(box.y) + (kH - p.y) * static_cast<float>(box.height) / kH};
  }
  static Vec2 Centre(PixelRect r) { return {(r.x0 + r.x1) / 2.0f, (r.y0 + r.y1) / 2.0f}; }

  // Mouse events as SDL delivers them: through its queue and the event filter, then the window.
  void Push(Uint32 type, Vec2 picturePoint) {
    const Vec2 at = WindowPoint(picturePoint);
    SDL_Event e{};
    e.type = type;
    if (type == SDL_MOUSEMOTION) {
      e.motion.x = static_cast<int>(std::lround(at.x)), e.motion.y = static_cast<int>(std::lround(at.y));
      // The left button counts as held, which makes the motion a drag and not a hover.
      e.motion.state = SDL_BUTTON_LMASK;
    } else {
      e.button.x = static_cast<int>(std::lround(at.x)), e.button.y = static_cast<int>(std::lround(at.y));
      e.button.button = SDL_BUTTON_LEFT;
      e.button.state = type == SDL_MOUSEBUTTONDOWN ? SDL_PRESSED : SDL_RELEASED;
      e.button.clicks = 1;
    }
    // SDL returns 0 for an event that a filter dropped and a negative number for an error, so only
    // the latter fails here.
    ASSERT_EQ(SDL_PushEvent(&e) >= 0, true) << SDL_GetError();
  }
  void PushKey(Uint32 type, SDL_Keycode key) {
    SDL_Event e{};
    e.type = type;
    // Only the key symbol is set; the scancode stays zero.
    e.key.keysym.sym = key;
    e.key.state = type == SDL_KEYDOWN ? SDL_PRESSED : SDL_RELEASED;
    SDL_PushEvent(&e);
  }
  void PushText(const char* text) {
    SDL_Event e{};
    e.type = SDL_TEXTINPUT;
    // The event holds a fixed array: longer text is cut to fit and still ends in a null.
    std::snprintf(e.text.text, sizeof e.text.text, "%s", text);
    SDL_PushEvent(&e);
  }
  // Queues press, motion and release and then pumps once, so all three arrive before the next
  // frame. Without a second point the release is where the press was.
  void Click(Vec2 down, std::optional<Vec2> up = std::nullopt) {
    Push(SDL_MOUSEBUTTONDOWN, down);
    Push(SDL_MOUSEMOTION, up.value_or(down));
    Push(SDL_MOUSEBUTTONUP, up.value_or(down));
    window_->PumpEvents();
  }
  // The touch events the game gets in the next frame, in order.
  std::vector<engine::TouchPhase> TouchesNextFrame() {
    // Runs a frame itself, so each call moves time on and gives that frame's events only.
    Frame();
    std::vector<engine::TouchPhase> phases;
    for (const engine::Touch& t : input_->events()) phases.push_back(t.phase);
    return phases;
  }

  // Asks for the camera like the game does; the answer lands in answer_.
  void Request() {
    // The callbacks capture the fixture, and answer_ stays empty until one of them runs. That
    // happens in a later frame than the click, which lets tests tell the device's state from what
    // the game has heard.
    android::PermissionCallbacks callbacks;
    callbacks.granted = [this](const std::string&) { answer_ = "granted"; };
    callbacks.denied = [this](const std::string&) { answer_ = "denied"; };
    device().RequestUserPermission(kCamera, callbacks);
  }
  void OpenDialog() {
    // In this mode the request waits for an answer, which is what brings the dialog up.
    device().SetPermissionMode(kCamera, sim::PermissionMode::Ask);
    Request();
    // The overlay takes up the device's dialog at a frame, so modal() is read only after one.
    Frame();
    ASSERT_TRUE(device().permissionDialog().has_value());
    ASSERT_TRUE(overlay_->modal().has_value());
  }
  // Gives the same words as answer_, "granted" or "denied", so one expected string serves both.
  std::string State() { return sim::PermissionStateName(device().permissions().at(kCamera)); }

  // The picture as the window shows it: the game's frame with the overlay drawn over it.
  engine::Framebuffer Picture() {
    // A new framebuffer each time, so nothing the overlay drew earlier is left in it. Taking a
    // picture does not advance time.
    engine::Framebuffer fb;
    renderer_->Render(fb);
    overlay_->Draw(fb);
    return fb;
  }

  // Not owned: this points at what was installed in the engine, as input_ does.
  sim::SimulatedPlatform* platform_ = nullptr;
  engine::Input* input_ = nullptr;
  // Null when the window could not be made; skip_ then holds the reason.
  std::unique_ptr<engine::SdlWindow> window_;
  std::unique_ptr<DeviceOverlay> overlay_;  // after the window: destroyed first
  std::string skip_;
  std::optional<std::string> answer_;
};

TEST_F(OverlayTest, TheLampLightsWhileATorchIsOn) {
  Frame();
  EXPECT_FALSE(overlay_->torchLit());
  const PixelRect lamp = overlay_->torchLamp();
  ASSERT_FALSE(lamp.empty());
  // The lamp must begin in the right-hand quarter and, as y grows upwards, in the top eighth.
  EXPECT_GT(lamp.x0, kW * 3 / 4) << "upper-right corner";
  EXPECT_GT(lamp.y0, kH * 7 / 8);
  const Vec2 c = Centre(lamp);
  // Draws afresh at each call but always reads the lamp's centre, so the dark and lit colours come
  // from the same pixel.
  const auto pixel = [&] { return Picture().At(static_cast<int>(c.x), static_cast<int>(c.y)); };
  const engine::Color32 off = pixel();
  EXPECT_LT(std::max({off.r, off.g, off.b}), 100) << off;

  phonecalls::Torch(bridge(), true);
  EXPECT_FALSE(overlay_->torchLit()) << "the overlay follows the device at the frame";
  Frame();
  EXPECT_TRUE(overlay_->torchLit());
  const engine::Color32 lit = pixel();
  EXPECT_GE(lit.r, 240) << lit;  // warm white: red over green over blue, all bright
  EXPECT_GE(lit.g, 220) << lit;
  EXPECT_GE(lit.b, 180) << lit;
  EXPECT_GT(lit.r, lit.b) << lit;

  phonecalls::Torch(bridge(), false);
  Frame();
  EXPECT_FALSE(overlay_->torchLit());
  // Exactly the first colour again: no trace of the light may stay.
  EXPECT_EQ(pixel(), off);
}

// The window composes the overlay only where it says it reaches: nothing it draws may lie
// outside, lamp dark or lit.
TEST_F(OverlayTest, DrawsOnlyWhereItSaysItReaches) {
  for (const bool lit : {false, true}) {
    phonecalls::Torch(bridge(), lit);
    Frame();
    ASSERT_EQ(overlay_->torchLit(), lit);
    const PixelRect reach = overlay_->reach();
    EXPECT_TRUE(reach.Contains(overlay_->torchLamp()));
    EXPECT_LT(reach.area(), int64_t{kW} * kH / 10) << "the lamp's corner, not the screen";
    // Black paint on black would go unnoticed, so the same drawing is repeated on white.
    for (const engine::Color32 blank : {engine::Color32{0, 0, 0, 255}, engine::Color32{255, 255, 255, 255}}) {
      engine::Framebuffer fb(kW, kH);
      fb.Fill(fb.bounds(), blank);
      overlay_->Draw(fb);
      for (int y = 0; y < kH; ++y) {
        for (int x = 0; x < kW; ++x) {
          if (x >= reach.x0 && x < reach.x1 && y >= reach.y0 && y < reach.y1) continue;
          // An ASSERT, so that the first stray pixel ends the test instead of reporting thousands.
          ASSERT_EQ(fb.At(x, y), blank) << (lit ? "lit" : "dark") << " at " << x << "," << y;
        }
      }
    }
  }
  overlay_->ShowToast("Opened https://example.com");
  // A toast widens the reach from the lamp's corner to the whole picture, at once and without a
  // frame.
  EXPECT_EQ(overlay_->reach(), (PixelRect{0, 0, kW, kH}));
}

TEST_F(OverlayTest, ThePictureShakesWhileTheMotorRuns) {
  Frame();
  // The resting place is taken before the motor starts; the later offsets are measured from it.
  const engine::Letterbox rest = window_->letterbox();
  EXPECT_EQ(overlay_->shake(), (Vec2{0, 0}));

  android::JavaRef vibrator = phonecalls::Vibrator(bridge());
  phonecalls::StartVibration(bridge(), vibrator);
  std::vector<Vec2> seen;
  for (int i = 0; i < 30; ++i) {
    Frame();
    const Vec2 s = overlay_->shake();
    EXPECT_TRUE(s.x != 0 || s.y != 0) << "frame " << i;
    EXPECT_LE(std::max(std::abs(s.x), std::abs(s.y)), engine::kShakePixels);
    const engine::Letterbox box = window_->letterbox();
    // The shake moves the letterbox by whole window pixels. Its y has the window's direction, so
    // it is not flipped as picture points are.
    EXPECT_EQ(box.x - rest.x, static_cast<int>(s.x)) << "the window moves the picture";
    EXPECT_EQ(box.y - rest.y, static_cast<int>(s.y));
    if (std::find(seen.begin(), seen.end(), s) == seen.end()) seen.push_back(s);
  }
  // Jumping between two offsets would pass the checks in the loop, so the number of different ones
  // is counted too.
  EXPECT_GE(seen.size(), 4u) << "it jitters rather than sitting off centre";

  bridge().Call(vibrator, "cancel");
  // The picture returns to rest at the frame after the cancel, exactly where it was.
  Frame();
  EXPECT_EQ(overlay_->shake(), (Vec2{0, 0}));
  const engine::Letterbox after = window_->letterbox();
  EXPECT_EQ(after.x, rest.x);
  EXPECT_EQ(after.y, rest.y);
}

TEST_F(OverlayTest, AOneShotVibrationStopsShakingWhenItHasPlayed) {
  android::JavaRef vibrator = phonecalls::Vibrator(bridge());
  android::JavaRef effectClass = bridge().FindClass("android.os.VibrationEffect");
  // 100 ms on, then nothing: six frames at 60 per second.
  android::JavaRef effect =
      bridge().CallStatic<android::JavaRef>(effectClass, "createWaveform", std::vector<int64_t>{0, 100}, int32_t{-1});
  bridge().Call(vibrator, "vibrate", effect);
  int shaking = 0;
  for (int i = 0; i < 20; ++i) {
    Frame();
    if (overlay_->shake() != Vec2{0, 0}) ++shaking;
  }
  // 100 ms is six frames at 60 a second; one either way is allowed for where the start and the end
  // fall within a frame.
  EXPECT_GE(shaking, 5);
  EXPECT_LE(shaking, 7);
  EXPECT_FALSE(device().vibrating());
}

// The expected state is compared both with the device's record and with what the callback
// reported.
struct AnswerCase {
  const char* name;
  bool allow;  // which button is clicked
  const char* state;
};
void PrintTo(const AnswerCase& c, std::ostream* os) { *os << c.name; }

class DialogAnswerTest : public OverlayTest, public ::testing::WithParamInterface<AnswerCase> {};

TEST_P(DialogAnswerTest, AClickOnAButtonAnswersAndIsNoTouch) {
  const AnswerCase& c = GetParam();
  OpenDialog();
  // A copy, because the overlay drops its modal once answered and the button's place is needed
  // again at the end.
  const DeviceOverlay::PermissionModal m = *overlay_->modal();
  EXPECT_EQ(m.permission, kCamera);
  EXPECT_NE(m.text.find("take pictures and record video"), std::string::npos) << m.text;
  // Two buttons side by side at the bottom of the card, in the middle of the picture.
  ASSERT_FALSE(m.deny.empty());
  ASSERT_FALSE(m.allow.empty());
  EXPECT_TRUE(m.deny.Intersect(m.allow).empty());
  // A rectangle whose overlap with the card is itself lies wholly inside the card.
  EXPECT_EQ(m.deny.Intersect(m.card), m.deny);
  EXPECT_EQ(m.allow.Intersect(m.card), m.allow);
  EXPECT_LT(m.deny.x0, m.allow.x0);
  EXPECT_LT(m.card.x0, kW / 2);
  EXPECT_GT(m.card.x1, kW / 2);
  EXPECT_LT(m.card.y0, kH / 2);
  EXPECT_GT(m.card.y1, kH / 2);

  Click(Centre(c.allow ? m.allow : m.deny));
  EXPECT_FALSE(device().permissionDialog().has_value());
  // No frame has run since the click: pumping the events alone gives the answer and takes the
  // dialog down.
  EXPECT_FALSE(overlay_->modal().has_value()) << "gone as soon as it is answered";
  EXPECT_EQ(State(), c.state);
  // This also runs the frame in which the callback is called, so it has to stand before the check
  // of answer_.
  EXPECT_TRUE(TouchesNextFrame().empty()) << "the click is the dialog's";
  EXPECT_EQ(answer_, c.state) << "the game hears the answer in the frame after";

  // With the dialog gone, the same click is the game's touch again.
  Click(Centre(m.allow));
  EXPECT_EQ(TouchesNextFrame(),
            (std::vector<engine::TouchPhase>{engine::TouchPhase::Began, engine::TouchPhase::Moved, engine::TouchPhase::Ended}));
}

INSTANTIATE_TEST_SUITE_P(Buttons, DialogAnswerTest,
                         ::testing::Values(AnswerCase{"allow", true, "granted"}, AnswerCase{"deny", false, "denied"}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(OverlayTest, TheDialogKeepsClicksKeysAndTypingFromTheGame) {
  OpenDialog();
  const DeviceOverlay::PermissionModal m = *overlay_->modal();
  // Runs one frame through TouchesNextFrame, and the typing and key checks then read that same
  // frame. What was pushed must be pumped before this is called.
  auto stillOpen = [&](const char* after) {
    EXPECT_TRUE(device().permissionDialog().has_value()) << after;
    EXPECT_TRUE(TouchesNextFrame().empty()) << after;
    EXPECT_TRUE(input_->typed().empty()) << after;
    EXPECT_FALSE(input_->GetKeyUp(engine::Key::Escape)) << after;
  };
  // Ten pixels in from the card's top-left corner, y1 being its top edge.
  Click({m.card.x0 + 10.0f, m.card.y1 - 10.0f});
  stillOpen("a click on the card, off the buttons");
  Click({5, 5});
  stillOpen("a click on the dimmed game");
  // An answer needs press and release on the same button; sliding to the other one chooses
  // neither.
  Click(Centre(m.allow), Centre(m.deny));
  stillOpen("pressed on ALLOW, released on DENY");
  PushText("x");
  PushKey(SDL_KEYDOWN, SDLK_BACKSPACE);
  window_->PumpEvents();
  stillOpen("typing");
  EXPECT_EQ(input_->backspaces(), 0);
  EXPECT_FALSE(answer_.has_value());

  // Escape is back on the dialog: it denies, and the game does not see a back key.
  PushKey(SDL_KEYDOWN, SDLK_ESCAPE);
  PushKey(SDL_KEYUP, SDLK_ESCAPE);
  window_->PumpEvents();
  EXPECT_FALSE(device().permissionDialog().has_value());
  EXPECT_EQ(State(), "denied");
  Frame();
  EXPECT_FALSE(input_->GetKeyUp(engine::Key::Escape));
  EXPECT_EQ(answer_, "denied");
}

// F2 pauses the app: a veil says so, and until F2 again no click reaches the game.
TEST_F(OverlayTest, APausedAppShowsAVeilAndTakesNoClicksUntilF2) {
  // The sum of the picture's pixels: the veil and its words change it.
  auto sum = [&] {
    const engine::Framebuffer fb = Picture();
    long total = 0;
    for (int y = 0; y < fb.height(); ++y)
      for (int x = 0; x < fb.width(); ++x) total += fb.At(x, y).r + fb.At(x, y).g + fb.At(x, y).b;
    return total;
  };
  const long before = sum();
  PushKey(SDL_KEYDOWN, SDLK_F2);
  window_->PumpEvents();
  Frame();
  EXPECT_EQ(overlay_->veil(), "paused");
  EXPECT_EQ(overlay_->reach(), (PixelRect{0, 0, kW, kH}));
  EXPECT_NE(sum(), before);
  Click({100, 100});
  EXPECT_TRUE(TouchesNextFrame().empty());
  PushKey(SDL_KEYDOWN, SDLK_F2);
  window_->PumpEvents();
  Frame();
  EXPECT_EQ(overlay_->veil(), "");
  Click({100, 100});
  EXPECT_EQ(TouchesNextFrame(), (std::vector<engine::TouchPhase>{engine::TouchPhase::Began, engine::TouchPhase::Moved, engine::TouchPhase::Ended}));
}

// An ad's click sends the app to the background without a word from the window: the veil
// shows it, and a click (which reaches no control) or F1 brings the app back at once.
TEST_F(OverlayTest, TheBackgroundShowsAVeilAndAClickOrF1BringsTheAppBack) {
  for (bool byKey : {false, true}) {
    engine_->SetFocus(false);  // as the simulated ad's click does
    Frame();
    EXPECT_EQ(overlay_->veil(), "background") << byKey;
    if (byKey) {
      PushKey(SDL_KEYDOWN, SDLK_F1);
      window_->PumpEvents();
    } else {
      Click({100, 100});
    }
    EXPECT_TRUE(TouchesNextFrame().empty()) << byKey;
    EXPECT_EQ(overlay_->veil(), "") << byKey;
    // The next F1 sends it away again, as the key always does.
    PushKey(SDL_KEYDOWN, SDLK_F1);
    window_->PumpEvents();
    Frame();
    EXPECT_EQ(overlay_->veil(), "background") << byKey;
    PushKey(SDL_KEYDOWN, SDLK_F1);
    window_->PumpEvents();
    Frame();
  }
}

// The phone's own dialog explains the lost focus itself: no veil over it.
TEST_F(OverlayTest, NoVeilOverThePermissionDialog) {
  OpenDialog();
  Frame();
  EXPECT_EQ(overlay_->veil(), "");
}

TEST_F(OverlayTest, ATouchHeldWhenTheDialogOpensIsCanceledAndDoesNotMove) {
  // Pressed before there is a dialog, so the touch begins as the game's own.
  Push(SDL_MOUSEBUTTONDOWN, {100, 100});
  window_->PumpEvents();
  EXPECT_EQ(TouchesNextFrame(), (std::vector<engine::TouchPhase>{engine::TouchPhase::Began}));
  OpenDialog();
  // The dialog takes the focus, which cancels the touch: the game does not keep a finger down.
  std::vector<engine::TouchPhase> canceled;
  // Reads the frame that OpenDialog has just run. TouchesNextFrame would step on to another frame
  // and miss the cancel.
  for (const engine::Touch& t : input_->events()) canceled.push_back(t.phase);
  EXPECT_EQ(canceled, (std::vector<engine::TouchPhase>{engine::TouchPhase::Canceled}));
  Push(SDL_MOUSEMOTION, {200, 200});
  window_->PumpEvents();
  EXPECT_TRUE(TouchesNextFrame().empty()) << "no dragging under the dialog";
  Push(SDL_MOUSEBUTTONUP, {200, 200});
  window_->PumpEvents();
  // The release must neither end a touch for the game nor answer the dialog, which is still open
  // below.
  EXPECT_TRUE(TouchesNextFrame().empty()) << "the lift of a canceled touch is nobody's";
  EXPECT_TRUE(device().permissionDialog().has_value());
  // The next press is the dialog's again.
  Click({200, 200});
  EXPECT_TRUE(TouchesNextFrame().empty());
}

TEST_F(OverlayTest, TheDialogDimsThePictureUnderAWhiteCard) {
  // A corner pixel outside the card, taken before the dialog opens, to compare with the dimmed one
  // and with the picture once the dialog is gone.
  const engine::Color32 before = Picture().At(5, 5);
  OpenDialog();
  const DeviceOverlay::PermissionModal m = *overlay_->modal();
  const engine::Framebuffer fb = Picture();
  const engine::Color32 dimmed = fb.At(5, 5);
  // Blue is compared because the background is a dark blue, which leaves that channel room to get
  // darker.
  EXPECT_LT(dimmed.b, before.b * 3 / 4) << before << " -> " << dimmed;
  const engine::Color32 card = fb.At(m.card.x0 + 12, m.card.y1 - 12);
  EXPECT_GE(std::min({card.r, card.g, card.b}), 240) << card;
  Click(Centre(m.allow));
  Frame();
  EXPECT_EQ(Picture().At(5, 5), before);
}

TEST_F(OverlayTest, AScriptedWindowShowsTheDialogButLeavesItToTheScript) {
  // Replaces the overlay that SetUp made; window, engine and device stay the same.
  MakeOverlay({.interactive = false});
  OpenDialog();
  const DeviceOverlay::PermissionModal m = *overlay_->modal();
  Push(SDL_MOUSEBUTTONDOWN, Centre(m.allow));
  Push(SDL_MOUSEBUTTONUP, Centre(m.allow));
  // The events are pushed one by one because Click pumps with the default argument, while this
  // window is pumped with false.
  window_->PumpEvents(false);
  Frame();
  EXPECT_TRUE(device().permissionDialog().has_value());
  // The script answers through the device, not the overlay, which then follows at the next frame.
  device().AnswerPermissionDialog(true);
  Frame();
  EXPECT_FALSE(overlay_->modal().has_value());
  EXPECT_EQ(answer_, "granted");
}

TEST_F(OverlayTest, ToastsForActivitiesAndAddressesLastTwoAndAHalfSeconds) {
  auto& app = platform_->app();
  const std::string mail = "Opened mailto:help@example.com";
  const std::string view = "Started android.intent.action.VIEW\nhttps://example.com/privacy";
  const std::string more = "Opened https://example.com/more";
  app.OpenURL("mailto:help@example.com");                    // before frame 1: shown at once
  phonecalls::ViewAddress(bridge(), "https://example.com/privacy");  // seen in frame 1
  // Only the mail toast is up so far; the started activity is noticed when the next frame runs.
  EXPECT_EQ(overlay_->toasts(), (std::vector<std::string>{mail}));
  Frame();
  EXPECT_EQ(overlay_->toasts(), (std::vector<std::string>{mail, view}));
  Frames(59);
  app.OpenURL("https://example.com/more");  // a second later
  EXPECT_EQ(overlay_->toasts(), (std::vector<std::string>{mail, view, more}));

  // The frame in which each one is gone, at 60 frames a second.
  std::map<std::string, int> goneAt;
  // Sixty frames have run by now, so the count goes on at 61. A toast lasts 150 frames: the mail
  // one from before frame 1 is gone at 150, the activity seen in frame 1 at 151, and the one
  // opened after frame 60 at 210.
  for (int frame = 61; frame <= 300; ++frame) {
    Frame();
    const std::vector<std::string> now = overlay_->toasts();
    for (const std::string& t : {mail, view, more}) {
      // Notes only the first frame without the toast. One that never went would read as 0 below
      // and fail.
      if (!goneAt.count(t) && std::find(now.begin(), now.end(), t) == now.end()) goneAt[t] = frame;
    }
  }
  EXPECT_EQ(goneAt[mail], 150);
  EXPECT_EQ(goneAt[view], 151);
  EXPECT_EQ(goneAt[more], 210);
  EXPECT_TRUE(overlay_->toasts().empty());

  // An address that does not open is no toast.
  device().SetIntentHandlers(false);
  // With no handler for the address, OpenURL throws, and the frame after it must bring no toast
  // either.
  EXPECT_ANY_THROW(app.OpenURL("market://details?id=x"));
  Frame();
  EXPECT_TRUE(overlay_->toasts().empty());
}

TEST_F(OverlayTest, TheNewestToastsStayWhenTooManyCome) {
  for (int i = 1; i <= 5; ++i) overlay_->ShowToast("toast " + std::to_string(i));
  // At most three are kept, oldest first; the earlier ones are dropped at once, without waiting
  // for a frame.
  EXPECT_EQ(overlay_->toasts(), (std::vector<std::string>{"toast 3", "toast 4", "toast 5"}));
  const engine::Framebuffer fb = Picture();
  EXPECT_FALSE(Painted(fb).empty());
  // With y growing upwards, a small y0 means that the painted area reaches into the bottom
  // quarter.
  EXPECT_LT(Painted(fb).y0, kH / 4) << "toasts sit at the bottom";
}

TEST_F(OverlayTest, F3CyclesTheNetworkAndShowsItBriefly) {
  auto& app = platform_->app();
  ASSERT_EQ(app.internetReachability(), NetworkReachability::ReachableViaLocalAreaNetwork);
  // The order continues from the local network asserted above, and the third press returns to it.
  const NetworkReachability expected[] = {NetworkReachability::ReachableViaCarrierDataNetwork,
                                          NetworkReachability::NotReachable,
                                          NetworkReachability::ReachableViaLocalAreaNetwork};
  for (NetworkReachability next : expected) {
    PushKey(SDL_KEYDOWN, SDLK_F3);
    window_->PumpEvents();
    EXPECT_EQ(app.internetReachability(), next);
    // Only the latest state is shown.
    EXPECT_EQ(overlay_->toasts(), (std::vector<std::string>{engine::NetworkToast(next)}));
    Frame();
  }
  EXPECT_EQ(engine::NetworkToast(NetworkReachability::NotReachable), "Network: none (offline)");
  // Together with the frame at the end of the loop this makes 151, enough for the last 150-frame
  // toast to go.
  Frames(150);
  EXPECT_TRUE(overlay_->toasts().empty());
}

TEST_F(OverlayTest, TheAppsQuitClosesTheWindowAfterThatFrame) {
  Frame();
  // Shows that the window was open before Quit, so the false below is due to the quit and the
  // frame after it.
  EXPECT_TRUE(window_->PumpEvents());
  platform_->app().Quit();
  Frame();
  EXPECT_FALSE(window_->PumpEvents());
  EXPECT_TRUE(window_->closed());
}

}  // namespace
