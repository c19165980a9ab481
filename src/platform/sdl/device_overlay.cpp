#include "platform/sdl/device_overlay.h"

#include <SDL.h>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <deque>
#include <numeric>

#include "platform/android/permissions.h"
#include "platform/engine/engine.h"
#include "platform/render/raster.h"
#include "platform/render/software_renderer.h"
#include "platform/sdl/sdl_window.h"
#include "platform/sim/ad_simulator.h"
#include "platform/sim/device.h"
#include "platform/ui/display.h"

namespace engine {

namespace {

using application::NetworkReachability;

constexpr double kTimeEpsilon = 1e-9;
constexpr double kToastFadeSeconds = 0.3;
constexpr std::string_view kExtraIntent = "android.intent.extra.INTENT";
constexpr std::string_view kExtraText = "android.intent.extra.TEXT";

// The layout is made for a 540 pixel wide picture and scaled to the real one.
float UiScale(int pictureWidth) { return std::max(0.25f, static_cast<float>(pictureWidth) / 540.0f); }
// Never less than one pixel, so thin parts do not vanish in a small picture. At 270 pixels wide
// the scale is 0.5 and a size of 21 becomes 10.5, rounded to 11.
int Scaled(float s, float pixels) { return std::max(1, static_cast<int>(std::lround(pixels * s))); }

// Half open, so the dialog's two buttons can share an edge: a point exactly on it belongs to the
// right one only.
bool Contains(PixelRect r, Vec2 p) {
  return p.x >= static_cast<float>(r.x0) && p.x < static_cast<float>(r.x1) && p.y >= static_cast<float>(r.y0) &&
         p.y < static_cast<float>(r.y1);
}

// A rectangle with round corners (a circle when the radius is half its size), with a one
// pixel soft edge, blended through a coverage mask.
void FillRounded(Framebuffer& fb, PixelRect clip, float x0, float y0, float x1, float y1, float radius, Color color) {
  // Written as negated comparisons so that a NaN coordinate is turned away too.
  if (!(x1 > x0) || !(y1 > y0) || color.a <= 0) return;
  const int left = static_cast<int>(std::floor(x0)), bottom = static_cast<int>(std::floor(y0));
  const int right = static_cast<int>(std::ceil(x1)), top = static_cast<int>(std::ceil(y1));
  const int w = right - left, h = top - bottom;
  // A radius above half the shorter side would make the inner half extents below negative.
  radius = std::clamp(radius, 0.0f, std::min(x1 - x0, y1 - y0) / 2);
  const float cx = (x0 + x1) / 2, cy = (y0 + y1) / 2;
  // Half extents of the inner rectangle on which the corner circles are centred; the shape is
  // everything within `radius` of it.
  const float hx = (x1 - x0) / 2 - radius, hy = (y1 - y0) / 2 - radius;
  std::vector<uint8_t> mask(static_cast<size_t>(w) * static_cast<size_t>(h));
  for (int row = 0; row < h; ++row) {
    // Mask rows run from the top down while y grows upwards, hence the reversal; 0.5 moves to the
    // pixel's centre.
    const float py = static_cast<float>(top - 1 - row) + 0.5f;
    for (int col = 0; col < w; ++col) {
      const float px = static_cast<float>(left + col) + 0.5f;
      const float qx = std::abs(px - cx) - hx, qy = std::abs(py - cy) - hy;
      const float outside = std::hypot(std::max(qx, 0.0f), std::max(qy, 0.0f));
      // Signed distance to the outline, negative inside. For a 10 by 10 square with radius 2, the
      // corner pixel's centre is 1.5 past the inner rectangle both ways: hypot 2.12, less 2, gives
      // 0.12.
      const float distance = outside + std::min(std::max(qx, qy), 0.0f) - radius;
      // The edge fades over one pixel: half a pixel inside is full, on the outline is half, half a
      // pixel outside is nothing. The 0.12 above gives 0.38, stored as 97.
      const float coverage = std::clamp(0.5f - distance, 0.0f, 1.0f);
      mask[static_cast<size_t>(row) * static_cast<size_t>(w) + static_cast<size_t>(col)] =
          static_cast<uint8_t>(std::lround(coverage * 255));
    }
  }
  DrawMask(fb, clip, left, top, w, h, mask.data(), color);
}

void FillRect(Framebuffer& fb, PixelRect clip, PixelRect r, Color color) {
  Quad q;
  q.x0 = static_cast<float>(r.x0), q.y0 = static_cast<float>(r.y0);
  q.x1 = static_cast<float>(r.x1), q.y1 = static_cast<float>(r.y1);
  q.tint = color;
  DrawQuad(fb, clip, q, nullptr);
}

// Text centred on `centreX` with its top row at `top`; its height, 0 when nothing was drawn.
int DrawCentredText(Framebuffer& fb, PixelRect clip, TextRenderer& text, const std::string& words, int pixelSize,
                    bool bold, int wrap, float centreX, int top, Color color) {
  const TextRenderer::Run* run = text.Layout(words, pixelSize, bold, wrap, 1);
  if (!run) return 0;
  const int left = static_cast<int>(std::lround(centreX - static_cast<float>(run->width) / 2));
  DrawMask(fb, clip, left, top, run->width, run->height, run->alpha.data(), color);
  return run->height;
}

const char* ReachabilityName(NetworkReachability r) {
  switch (r) {
    case NetworkReachability::ReachableViaLocalAreaNetwork: return "Wi-Fi (lan)";
    case NetworkReachability::ReachableViaCarrierDataNetwork: return "carrier data";
    case NetworkReachability::NotReachable: break;
  }
  return "none (offline)";
}

}  // namespace

// ---------------------------------------------------------------- the rules

Vec2 ShakeOffset(uint64_t frame) {
  // A buzz rather than a sway: a new direction every frame, never back at rest.
  static constexpr Vec2 kSteps[] = {{3, 1}, {-2, -3}, {1, 3}, {-3, -1}, {2, -2}, {-1, 2}, {3, -2}, {-2, 1}};
  return kSteps[frame % std::size(kSteps)];
}

// Tells whether a vibration pattern has the motor running at a time since its start. The timings
// are step lengths in milliseconds, played once and then looped from index `repeat`. With {100,
// 200, 300} and repeat 1, 0.15 s falls in step 1, on; 0.9 s is 300 ms into the 500 ms loop, 100 ms
// into step 2, off.
bool MotorOn(const sim::Waveform& waveform, double seconds) {
  const std::vector<int64_t>& t = waveform.timings;
  // Even steps are off, odd steps on.
  auto stepAt = [&t](double ms, size_t from) -> std::optional<bool> {
    // `i` stays an index into the whole list even when the search starts at the repeat point,
    // because its parity decides on or off.
    for (size_t i = from; i < t.size(); ++i) {
      if (ms < static_cast<double>(t[i])) return i % 2 == 1;
      ms -= static_cast<double>(t[i]);
    }
    return std::nullopt;
  };
  if (t.empty() || seconds < 0) return false;
  double ms = seconds * 1000;
  const double total = static_cast<double>(std::accumulate(t.begin(), t.end(), int64_t{0}));
  if (ms < total) return stepAt(ms, 0).value_or(false);
  // A negative repeat plays the pattern once; an index past the end is treated the same way.
  if (waveform.repeat < 0 || static_cast<size_t>(waveform.repeat) >= t.size()) return false;
  const double loop = static_cast<double>(std::accumulate(t.begin() + waveform.repeat, t.end(), int64_t{0}));
  // A loop made of zero-length steps has no position to find, and fmod by zero would give NaN.
  if (loop <= 0) return false;
  ms = std::fmod(ms - total, loop);
  return stepAt(ms, static_cast<size_t>(waveform.repeat)).value_or(false);
}

std::string PermissionQuestion(const std::string& appName, const std::string& permission) {
  if (permission == android::kCameraPermission) return "Allow " + appName + " to take pictures and record video?";
  // Others by their constant's name: android.permission.RECORD_AUDIO -> "record audio".
  std::string name = permission.substr(permission.rfind('.') == std::string::npos ? 0 : permission.rfind('.') + 1);
  // The cast to unsigned char is required: tolower is undefined for negative char values.
  for (char& c : name) c = c == '_' ? ' ' : static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return "Allow " + appName + " to use " + name + "?";
}

// Describes a started activity in a few lines: its action, then its data or, failing that, its
// shared text, then any intent wrapped inside it. A chooser around a share therefore shows both.
std::string ActivityToast(const sim::Intent& intent) {
  std::string text = intent.action ? *intent.action : std::string("(no action)");
  auto extra = [&intent](std::string_view key) { return intent.extras.find(std::string(key)); };
  if (intent.data) {
    text += "\n" + *intent.data;
  } else if (auto it = extra(kExtraText); it != intent.extras.end()) {
    if (const std::string* shared = std::get_if<std::string>(&it->second)) {
      // At most 80 bytes of the text are shown: a longer one keeps 77 and gets three dots.
      text += "\n\"" + (shared->size() > 80 ? shared->substr(0, 77) + "..." : *shared) + "\"";
    }
  }
  if (auto it = extra(kExtraIntent); it != intent.extras.end()) {
    // An extra of another type gives a null from get_if and is passed over, as is an empty
    // pointer. The recursion ends at the first intent that wraps no other.
    if (const auto* target = std::get_if<std::shared_ptr<const sim::Intent>>(&it->second); target && *target) {
      text += "\n\u2192 " + ActivityToast(**target);
    }
  }
  return text;
}

std::string NetworkToast(NetworkReachability reachability) {
  return std::string("Network: ") + ReachabilityName(reachability);
}

// One step round the cycle Wi-Fi, carrier data, offline and back to Wi-Fi.
NetworkReachability NextNetwork(NetworkReachability reachability) {
  switch (reachability) {
    case NetworkReachability::ReachableViaLocalAreaNetwork: return NetworkReachability::ReachableViaCarrierDataNetwork;
    case NetworkReachability::ReachableViaCarrierDataNetwork: return NetworkReachability::NotReachable;
    case NetworkReachability::NotReachable: break;
  }
  return NetworkReachability::ReachableViaLocalAreaNetwork;
}

// ---------------------------------------------------------------- state

struct DeviceOverlay::State {
  enum class Button { None, Deny, Allow };
  struct Toast {
    std::string text;
    double until = 0;  // real time since start
    // Marks the toasts that replace one another instead of piling up.
    bool network = false;
  };

  State(Engine& e, SdlWindow* w, DeviceOverlayOptions o) : engine(e), window(w), options(std::move(o)) {}

  Engine& engine;
  SdlWindow* window;  // null when nothing shows the picture but screenshots
  DeviceOverlayOptions options;
  sim::Device* device = nullptr;
  sim::AdSimulator* ads = nullptr;
  application::SwitchableAppServices* app = nullptr;

  bool torchLit = false;
  Vec2 shake{};
  int seenVibrateCalls = 0;
  double vibrationStart = 0;
  size_t seenActivities = 0;
  std::optional<PermissionModal> modal;
  int modalWidth = 0, modalHeight = 0;  // the picture size the modal was laid out for
  Button armed = Button::None;          // pressed on this button, answers when released on it
  bool gameTouch = false;               // a press that went to the game is still held
  std::deque<Toast> toasts;
  bool quitPosted = false;
  // The app's own state as the engine last told it (or as this overlay last asked for it):
  // in the background without the focus, or paused. Either puts a veil over the picture.
  bool away = false;
  bool paused = false;
  bool swallowUp = false;  // the click that brought the app back ends here too

  // In the background with nothing of the phone's own on screen to say why (the system's
  // dialog and the ad network's page show themselves): the app is behind another app.
  bool Behind() const {
    const bool dialog = device && device->permissionDialog();
    const bool adPage = ads && ads->fullScreen().has_value();
    return away && !dialog && !adPage;
  }
  bool Veiled() const { return paused || Behind(); }

  // The event filter found at start-up: Intercept still consults it, and the destructor puts it
  // back.
  SDL_EventFilter previousFilter = nullptr;
  void* previousFilterData = nullptr;

  double now() const { return engine.time().realtimeSinceStartup(); }
  TextRenderer& text() { return engine.Service<SoftwareRenderer>().text(); }
  const Display& display() { return engine.Service<Display>(); }

  void Post(const std::string& words, bool network) {
    if (network) std::erase_if(toasts, [](const Toast& t) { return t.network; });
    // The oldest toasts give way when the limit is passed; a limit of 0 still leaves the newest
    // one.
    toasts.push_back({words, now() + options.toastSeconds, network});
    while (toasts.size() > std::max<size_t>(1, options.maxToasts)) toasts.pop_front();
  }

  // Runs in each frame's Animation stage. Torch and shake are worked out afresh, so they end by
  // themselves when the device stops; vibrations and activities are found by comparing counts with
  // those seen before.
  void Tick() {
    const double t = now();
    // The small allowance lets a toast end on the frame that reaches its time even when rounding
    // leaves the clock a hair short.
    std::erase_if(toasts, [t](const Toast& toast) { return t + kTimeEpsilon >= toast.until; });
    shake = {};
    torchLit = false;
    if (device) {
      torchLit = std::any_of(device->torch().begin(), device->torch().end(), [](const auto& e) { return e.second; });
      if (device->vibrateCalls() != seenVibrateCalls) {
        seenVibrateCalls = device->vibrateCalls();
        vibrationStart = t;
      }
      const auto& waveform = device->lastWaveform();
      // A vibration without a waveform shakes for as long as the device reports it.
      if (device->vibrating() && (!waveform || MotorOn(*waveform, t - vibrationStart))) {
        shake = ShakeOffset(engine.frameCount());
      }
      const auto& started = device->activities();
      for (; seenActivities < started.size(); ++seenActivities) Post("Started " + ActivityToast(started[seenActivities]), false);
    }
    // Set on quiet frames too, with a zero offset, so the picture comes back to rest.
    if (window) window->SetShake(shake);
    SyncModal();
    if (window && app && app->quitRequested() && !quitPosted) {
      // The window's loop ends on a quit event: the frame that asked is the last one shown.
      quitPosted = true;
      SDL_Event quit{};
      quit.type = SDL_QUIT;
      SDL_PushEvent(&quit);
    }
  }

  // Brings the modal in line with what the device is asking. Besides Tick, Intercept calls it
  // before each event, so a click or key is judged by the dialog's present condition and not by
  // last frame's.
  void SyncModal() {
    const std::optional<std::string> asked = device ? device->permissionDialog() : std::nullopt;
    if (!asked) {
      modal.reset();
      armed = Button::None;
      return;
    }
    const Display& d = display();
    // The same question at the same picture size keeps its layout.
    if (modal && modal->permission == *asked && modalWidth == d.width && modalHeight == d.height) return;
    LayoutModal(*asked, d.width, d.height);
  }

  // Stacks the card from the top: padding, icon, gap, question, gap, buttons. In a 540 by 960
  // picture with a question 26 high, the height is 24+40+16+26+24+56 = 186 and the width 454, so
  // the card is {43, 387, 497, 573} and the buttons fill y 387 to 443, meeting at x 270. DrawModal
  // repeats these sizes; change both together.
  void LayoutModal(const std::string& permission, int width, int height) {
    const float s = UiScale(width);
    PermissionModal m;
    m.permission = permission;
    m.text = PermissionQuestion(options.appName, permission);
    const int cardW = static_cast<int>(std::lround(width * 0.84)), pad = Scaled(s, 24);
    const TextRenderer::Run* run = text().Layout(m.text, Scaled(s, 21), false, cardW - 2 * pad, 1);
    const int textH = run ? run->height : Scaled(s, 26);
    const int cardH = pad + Scaled(s, 40) + Scaled(s, 16) + textH + Scaled(s, 24) + Scaled(s, 56);
    const int x0 = (width - cardW) / 2, y0 = (height - cardH) / 2;
    m.card = {x0, y0, x0 + cardW, y0 + cardH};
    m.deny = {x0, y0, x0 + cardW / 2, y0 + Scaled(s, 56)};
    m.allow = {x0 + cardW / 2, y0, x0 + cardW, y0 + Scaled(s, 56)};
    modal = std::move(m);
    modalWidth = width;
    modalHeight = height;
  }

  void Answer(bool grant) {
    // The device may have closed the dialog since the last sync, so it is asked again before being
    // answered.
    if (device && device->permissionDialog()) device->AnswerPermissionDialog(grant);
    modal.reset();
    armed = Button::None;
  }

  void OnKey(int key) {
    if (key != SDLK_F3 || !options.interactive || !app) return;
    app->SetReachability(NextNetwork(app->internetReachability()));
    // Reads the state back from the services, so the toast names what is now in force.
    Post(NetworkToast(app->internetReachability()), true);
  }

  // A mouse position in window points to the picture's pixels.
  Vec2 PictureAt(Uint32 windowId, int x, int y) {
    // Mouse positions come in window points, which on a high-density screen are larger than
    // pixels. With a window 400 points wide and an output of 800 pixels, x 100 becomes 200. If the
    // sizes cannot be had, the scale stays 1.
    float sx = 1, sy = 1;
    if (SDL_Window* w = SDL_GetWindowFromID(windowId)) {
      int ww = 0, wh = 0, dw = 0, dh = 0;
      SDL_GetWindowSize(w, &ww, &wh);
      SDL_Renderer* r = SDL_GetRenderer(w);
      if (r && SDL_GetRendererOutputSize(r, &dw, &dh) == 0 && ww > 0 && wh > 0) {
        sx = static_cast<float>(dw) / static_cast<float>(ww);
        sy = static_cast<float>(dh) / static_cast<float>(wh);
      }
    }
    const Display& d = display();
    // Needs a window; the overlay's public Intercept returns before getting here when there is
    // none.
    return DrawableToScreen(window->letterbox(), d.width, d.height, static_cast<float>(x) * sx, static_cast<float>(y) * sy);
  }

  Button ButtonAt(Vec2 p) const {
    if (!modal) return Button::None;
    if (Contains(modal->allow, p)) return Button::Allow;
    if (Contains(modal->deny, p)) return Button::Deny;
    return Button::None;
  }

  // F1 and F2 follow the app's real state (an ad's click also sends it to the background);
  // in the background a click or F1 brings it back, while paused only F2 resumes it.
  bool InterceptVeil(const SDL_Event& e) {
    if (e.type == SDL_KEYDOWN && !e.key.repeat && (e.key.keysym.sym == SDLK_F1 || e.key.keysym.sym == SDLK_F2)) {
      if (e.key.keysym.sym == SDLK_F1) {
        away = !away;
        engine.SetFocus(!away);
      } else {
        paused = !paused;
        engine.SetPause(paused);
      }
      return true;
    }
    if (e.type == SDL_MOUSEBUTTONUP && swallowUp) {
      swallowUp = false;
      return true;
    }
    if (!Veiled()) return false;
    switch (e.type) {
      case SDL_MOUSEBUTTONDOWN:
        if (!paused && e.button.button == SDL_BUTTON_LEFT) {
          away = false;
          engine.SetFocus(true);
          swallowUp = true;
        }
        return true;
      case SDL_MOUSEMOTION:
      case SDL_MOUSEBUTTONUP:
      case SDL_TEXTINPUT:
      case SDL_TEXTEDITING: return true;
      case SDL_KEYDOWN:
      case SDL_KEYUP: return e.key.keysym.sym != SDLK_F3;
      default: return false;
    }
  }

  bool Intercept(const SDL_Event& e) {
    if (!options.interactive) return false;
    if (InterceptVeil(e)) return true;
    SyncModal();
    const bool open = modal.has_value();
    switch (e.type) {
      case SDL_MOUSEBUTTONDOWN:
        if (e.button.which == SDL_TOUCH_MOUSEID) return false;
        if (!open) {
          if (e.button.button == SDL_BUTTON_LEFT) gameTouch = true;
          return false;
        }
        if (e.button.button == SDL_BUTTON_LEFT) armed = ButtonAt(PictureAt(e.button.windowID, e.button.x, e.button.y));
        return true;
      case SDL_MOUSEMOTION:
        return e.motion.which != SDL_TOUCH_MOUSEID && open;
      case SDL_MOUSEBUTTONUP: {
        if (e.button.which == SDL_TOUCH_MOUSEID) return false;
        const bool left = e.button.button == SDL_BUTTON_LEFT;
        if (left && gameTouch) {
          // A touch that began before the dialog opened still ends, so the game does not
          // keep a finger down.
          gameTouch = false;
          armed = Button::None;
          return false;
        }
        if (!open) return false;
        if (left) {
          const Button released = ButtonAt(PictureAt(e.button.windowID, e.button.x, e.button.y));
          if (released != Button::None && released == armed) {
            Answer(released == Button::Allow);
          } else {
            armed = Button::None;
          }
        }
        return true;
      }
      case SDL_KEYDOWN:
      case SDL_KEYUP: {
        if (!open) return false;
        const SDL_Keycode key = e.key.keysym.sym;
        if (key == SDLK_F1 || key == SDLK_F2 || key == SDLK_F3) return false;  // the desktop's own keys
        if (e.type == SDL_KEYUP && key == SDLK_ESCAPE) Answer(false);  // back on a system dialog denies
        return true;
      }
      case SDL_TEXTINPUT:
      case SDL_TEXTEDITING: return open;
      default: return false;
    }
  }

  // ---- drawing

  PixelRect Lamp(int width, int height) const {
    const float s = UiScale(width);
    const int r = Scaled(s, 7), inset = Scaled(s, 14);  // clear of the game's corner buttons
    // The inset runs to the lamp's centre, in the top right corner. A 540 by 960 picture gives
    // {519, 939, 533, 953}.
    return {width - inset - r, height - inset - r, width - inset + r, height - inset + r};
  }

  // Where Draw draws now: the lamp and its glow, or everywhere while a dialog or a toast shows.
  PixelRect Reach(int width, int height) const {
    if (modal || !toasts.empty() || Veiled()) return {0, 0, width, height};
    const PixelRect lamp = Lamp(width, height);
    const int r = (lamp.x1 - lamp.x0) / 2, cx = (lamp.x0 + lamp.x1) / 2, cy = (lamp.y0 + lamp.y1) / 2;
    const int margin = 4 * r + Scaled(UiScale(width), 2) + 2;  // the lit glow is the widest part
    return PixelRect{cx - margin, cy - margin, cx + margin, cy + margin}.Intersect({0, 0, width, height});
  }

  // What Draw would draw now, in words: the same words, the same pixels.
  std::string Describe() const {
    std::string d = torchLit ? "lit" : "dark";
    if (paused) d += "|veil paused";
    else if (Behind()) d += "|veil away";
    if (modal) d += "|modal " + modal->permission + " " + modal->text + " " + std::to_string(static_cast<int>(armed));
    const double t = now();
    for (const Toast& toast : toasts) {
      const float fade = static_cast<float>(std::clamp((toast.until - t) / kToastFadeSeconds, 0.0, 1.0));
      d += "|toast " + toast.text + " " + std::to_string(fade);
    }
    return d;
  }

  void Draw(Framebuffer& fb, PixelRect clip) {
    const int W = fb.width(), H = fb.height();
    if (W <= 0 || H <= 0) return;
    const float s = UiScale(W);
    const PixelRect all = fb.bounds().Intersect(clip);
    if (all.empty()) return;

    // The lamp: dark glass when off; lit, with a halo, while the torch is on.
    const PixelRect lamp = Lamp(W, H);
    const float lx = static_cast<float>(lamp.x0 + lamp.x1) / 2, ly = static_cast<float>(lamp.y0 + lamp.y1) / 2;
    const float lr = static_cast<float>(lamp.x1 - lamp.x0) / 2;
    FillRounded(fb, all, lx - lr - 2 * s, ly - lr - 2 * s, lx + lr + 2 * s, ly + lr + 2 * s, lr + 2 * s, {0.08f, 0.08f, 0.09f, 0.85f});
    if (torchLit) {
      DrawDot(fb, all, lx, ly, lr * 4, {1.0f, 0.86f, 0.62f, 0.55f});
      FillRounded(fb, all, lx - lr, ly - lr, lx + lr, ly + lr, lr, {1.0f, 0.95f, 0.84f, 1});
    } else {
      FillRounded(fb, all, lx - lr, ly - lr, lx + lr, ly + lr, lr, {0.24f, 0.24f, 0.26f, 1});
      DrawDot(fb, all, lx - lr * 0.35f, ly + lr * 0.35f, lr * 0.5f, {1, 1, 1, 0.25f});  // a glint on the glass
    }

    if (modal) {
      if (modalWidth != W || modalHeight != H) LayoutModal(modal->permission, W, H);
      DrawModal(fb, s, all);
    }
    if (Veiled()) DrawVeil(fb, s, all);
    DrawToasts(fb, s, all);
  }

  // Over everything the app shows: what state it is in and the way back.
  void DrawVeil(Framebuffer& fb, float s, PixelRect all) {
    const int W = fb.width(), H = fb.height();
    FillRect(fb, all, all, {0.02f, 0.03f, 0.06f, 0.72f});
    const char* title = paused ? "PAUSED" : "IN THE BACKGROUND";
    const char* hint = paused ? "The app is paused and takes no touches. Press F2 to resume."
                              : "Another app or an ad page has the screen. Click anywhere or press F1 to return.";
    const float cx = static_cast<float>(W) / 2;
    const int top = H / 2 + Scaled(s, 40);
    DrawCentredText(fb, all, text(), title, Scaled(s, 34), true, W - 2 * Scaled(s, 40), cx, top, {1, 1, 1, 1});
    DrawCentredText(fb, all, text(), hint, Scaled(s, 19), false, W - 2 * Scaled(s, 60), cx, top - Scaled(s, 58),
                    {0.85f, 0.88f, 0.95f, 1});
  }

  void DrawModal(Framebuffer& fb, float s, PixelRect all) {
    const PermissionModal& m = *modal;
    FillRect(fb, all, all, {0, 0, 0, 0.55f});
    const float x0 = static_cast<float>(m.card.x0), y0 = static_cast<float>(m.card.y0);
    const float x1 = static_cast<float>(m.card.x1), y1 = static_cast<float>(m.card.y1);
    FillRounded(fb, all, x0 - 1, y0 - 3 * s, x1 + 1, y1 + 1, 10 * s, {0, 0, 0, 0.35f});  // shadow
    FillRounded(fb, all, x0, y0, x1, y1, 8 * s, {0.98f, 0.98f, 0.98f, 1});

    // The camera's icon above the question.
    const Color accent{0.0f, 0.53f, 0.48f, 1};
    const float pad = static_cast<float>(Scaled(s, 24)), iconH = static_cast<float>(Scaled(s, 40));
    const float cx = (x0 + x1) / 2, cy = y1 - pad - iconH / 2;
    FillRounded(fb, all, cx - 9 * s, cy + 9 * s, cx + 9 * s, cy + 15 * s, 2 * s, accent);
    FillRounded(fb, all, cx - 20 * s, cy - 13 * s, cx + 20 * s, cy + 12 * s, 5 * s, accent);
    // The lens: a disc in the card's colour, then a smaller one in the accent, each a circle
    // because the radius is half its size.
    FillRounded(fb, all, cx - 9 * s, cy - 9 * s, cx + 9 * s, cy + 9 * s, 9 * s, {0.98f, 0.98f, 0.98f, 1});
    FillRounded(fb, all, cx - 5 * s, cy - 5 * s, cx + 5 * s, cy + 5 * s, 5 * s, accent);

    // The same stack as in LayoutModal, measured down from the card's top: with the top at 573,
    // the question starts at 573 - 24 - 40 - 16 = 493.
    const int textTop = static_cast<int>(std::lround(y1 - pad - iconH)) - Scaled(s, 16);
    // Text size and wrap width must equal those LayoutModal measured with, or the question may not
    // fit the height reserved for it.
    DrawCentredText(fb, all, text(), m.text, Scaled(s, 21), false, m.card.x1 - m.card.x0 - 2 * Scaled(s, 24), cx, textTop,
                    {0.13f, 0.13f, 0.13f, 1});

    // The buttons, side by side under a rule; the pressed one greyed.
    const Color rule{0.85f, 0.85f, 0.85f, 1};
    FillRect(fb, all, {m.card.x0, m.deny.y1, m.card.x1, m.deny.y1 + 1}, rule);
    FillRect(fb, all, {m.deny.x1, m.deny.y0 + Scaled(s, 8), m.deny.x1 + 1, m.deny.y1 - Scaled(s, 8)}, rule);
    auto button = [&](PixelRect r, const char* label, Button which) {
      if (armed == which) FillRect(fb, all, {r.x0, r.y0 + Scaled(s, 6), r.x1, r.y1 - 1}, {0.9f, 0.9f, 0.9f, 1});
      const int size = Scaled(s, 18);
      // Laid out first for its height, to centre the label: in a button from 387 to 443, a label
      // 20 high has its top at (387 + 443 + 20) / 2 = 425.
      const TextRenderer::Run* run = text().Layout(label, size, true, 0, 1);
      const int h = run ? run->height : size;
      DrawCentredText(fb, all, text(), label, size, true, 0, static_cast<float>(r.x0 + r.x1) / 2, (r.y0 + r.y1 + h) / 2, accent);
    };
    button(m.deny, "DENY", Button::Deny);
    button(m.allow, "ALLOW", Button::Allow);
  }

  void DrawToasts(Framebuffer& fb, float s, PixelRect all) {
    const int W = fb.width(), H = fb.height();
    const int size = Scaled(s, 17), padX = Scaled(s, 20), padY = Scaled(s, 10), gap = Scaled(s, 10);
    const int wrap = static_cast<int>(W * 0.8) - 2 * padX;
    // The stack starts 9% up from the bottom edge and grows upwards.
    int bottom = static_cast<int>(std::lround(H * 0.09));
    const double t = now();
    for (auto it = toasts.rbegin(); it != toasts.rend(); ++it) {  // the newest lowest
      // Unwrapped when it fits, so that a short toast gets a short pill.
      const TextRenderer::Run* run = text().Layout(it->text, size, false, 0, 1);
      if (run && run->width > wrap) run = text().Layout(it->text, size, false, wrap, 1);
      const int textW = run ? run->width : 0, textH = run ? run->height : size;
      // Opacity over the last 0.3 seconds: with 0.15 left it is 0.5. Pill and words share it.
      const float fade = static_cast<float>(std::clamp((it->until - t) / kToastFadeSeconds, 0.0, 1.0));
      // A pill never comes closer to the picture's sides than one gap.
      const int w = std::min(W - 2 * gap, textW + 2 * padX), h = textH + 2 * padY;
      const int x0 = (W - w) / 2;
      const PixelRect pill{x0, bottom, x0 + w, bottom + h};
      FillRounded(fb, all, static_cast<float>(pill.x0), static_cast<float>(pill.y0), static_cast<float>(pill.x1),
                  static_cast<float>(pill.y1), static_cast<float>(std::min(h / 2, Scaled(s, 22))), {0.2f, 0.2f, 0.2f, 0.92f * fade});
      if (run) {
        const int left = static_cast<int>(std::lround(static_cast<float>(W - textW) / 2));
        DrawMask(fb, pill.Intersect(all), left, pill.y1 - padY, run->width, run->height, run->alpha.data(), {1, 1, 1, fade});
      }
      bottom += h + gap;
      // Older toasts would lie above the picture's top edge.
      if (bottom >= H) break;
    }
  }
};

// ---------------------------------------------------------------- the overlay

namespace {
// SDL drops an event when its filter returns 0 and queues it when 1. The user data is a bare
// pointer to the overlay, which is why the destructor has to take the filter out.
int EventFilter(void* userdata, SDL_Event* event) {
  auto* overlay = static_cast<DeviceOverlay*>(userdata);
  return overlay->Intercept(*event) ? 0 : 1;
}
}  // namespace

DeviceOverlay::DeviceOverlay(Engine& engine, SdlWindow& window, DeviceOverlayOptions options)
    : DeviceOverlay(engine, &window, std::move(options)) {}

DeviceOverlay::DeviceOverlay(Engine& engine, DeviceOverlayOptions options) : DeviceOverlay(engine, nullptr, std::move(options)) {}

DeviceOverlay::DeviceOverlay(Engine& engine, SdlWindow* window, DeviceOverlayOptions options)
    : state_(std::make_shared<State>(engine, window, std::move(options))) {
  State& s = *state_;
  s.device = engine.FindService<sim::Device>();
  s.ads = engine.FindService<sim::AdSimulator>();
  s.app = engine.FindService<application::SwitchableAppServices>();
  if (s.device) {
    // What happened before the overlay was there is not news.
    s.seenVibrateCalls = s.device->vibrateCalls();
    s.seenActivities = s.device->activities().size();
  }
  // The hooks outlive the overlay (the window, the engine and the app services keep them),
  // so each holds the state weakly and does nothing once it is gone.
  std::weak_ptr<State> weak = state_;
  engine.AddStage(FrameStage::Overlay, [weak] {
    if (auto st = weak.lock()) st->Tick();
  });
  engine.OnAppNotice([weak](bool focus, bool value) {
    auto st = weak.lock();
    if (!st) return;
    if (focus) st->away = !value;
    else st->paused = value;
  });
  if (s.app) {
    s.app->AddUrlListener([weak](const std::string& url) {
      if (auto st = weak.lock()) st->Post("Opened " + url, false);
    });
  }
  if (!window) {
    s.SyncModal();
    return;
  }
  window->OnOverlay({[weak](Framebuffer& fb, PixelRect clip) {
                       if (auto st = weak.lock()) st->Draw(fb, clip);
                     },
                     [weak] {
                       auto st = weak.lock();
                       return st ? st->Describe() : std::string();
                     },
                     [weak](int width, int height) {
                       auto st = weak.lock();
                       return st ? st->Reach(width, height) : PixelRect{};
                     }});
  window->OnKey([weak](int key) {
    if (auto st = weak.lock()) st->OnKey(key);
  });
  SDL_GetEventFilter(&s.previousFilter, &s.previousFilterData);
  // Setting a filter drops the events waiting in the queue; at start-up there are none that matter.
  SDL_SetEventFilter(&EventFilter, this);
  s.SyncModal();
}

DeviceOverlay::~DeviceOverlay() {
  SDL_EventFilter current = nullptr;
  void* data = nullptr;
  // Only its own filter is taken out; one that somebody set later stays in place.
  if (SDL_GetEventFilter(&current, &data) && current == &EventFilter && data == this) {
    SDL_SetEventFilter(state_->previousFilter, state_->previousFilterData);
  }
  // No Tick will reset the offset any more, so the picture is put back at rest here.
  if (state_->window) state_->window->SetShake({});
}

// True means the event is dropped, the reverse of SDL's own filter result, hence the comparison
// with 0 for the earlier filter.
bool DeviceOverlay::Intercept(const SDL_Event& event) {
  if (!state_->window) return false;  // no window, no events of its own
  if (state_->Intercept(event)) return true;
  // Whatever the overlay lets through still meets the filter that was there before it.
  if (state_->previousFilter) return state_->previousFilter(state_->previousFilterData, const_cast<SDL_Event*>(&event)) == 0;
  return false;
}

bool DeviceOverlay::torchLit() const { return state_->torchLit; }
Vec2 DeviceOverlay::shake() const { return state_->shake; }
const std::optional<DeviceOverlay::PermissionModal>& DeviceOverlay::modal() const { return state_->modal; }

std::vector<std::string> DeviceOverlay::toasts() const {
  std::vector<std::string> out;
  for (const auto& t : state_->toasts) out.push_back(t.text);
  return out;
}

PixelRect DeviceOverlay::torchLamp() const {
  const Display& d = state_->display();
  return state_->Lamp(d.width, d.height);
}

PixelRect DeviceOverlay::reach() const {
  const Display& d = state_->display();
  return state_->Reach(d.width, d.height);
}

std::string DeviceOverlay::veil() const {
  if (state_->paused) return "paused";
  return state_->Behind() ? "background" : "";
}

void DeviceOverlay::ShowToast(const std::string& text) { state_->Post(text, false); }

void DeviceOverlay::Draw(Framebuffer& target) { state_->Draw(target, target.bounds()); }

}  // namespace engine
