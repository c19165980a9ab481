#pragma once
// The simulated phone made visible in the desktop window, drawn over the game's picture:
//
//   torch LED           a small lamp in the upper-right corner, warm white while any camera's
//                       torch is on
//   vibration           the whole picture shakes by a few pixels while the motor runs (it
//                       follows the waveform's on and off steps)
//   permission dialog   a modal with the permission's question and DENY / ALLOW; a click
//                       answers it (Escape denies, as back does on a phone); touches, typing
//                       and the back key do not reach the game while it is open
//   toasts              about 2.5 s of real time at the bottom for every started activity
//                       (its action and data), every opened address and every network change
//   F3                  cycles the network: lan -> carrier -> none -> lan
//   veil                while the app is paused (F2), or in the background (F1, or an ad's
//                       click that opened a page outside) with nothing of the phone's own to
//                       show, a dark veil says so and how to return: F2 resumes; a click or F1
//                       brings the app back from the background. No touch or key reaches the
//                       game meanwhile.
//
// It also closes the window once the game asks the app to quit.
//
// Everything it shows follows the device each frame (an engine stage, so it keeps up while
// the window is hidden and runs at the pace of the frames, scripted or not); the picture is
// drawn through the window's overlay hook. Mouse events reach it before the window sees
// them, through SDL's event filter, so that clicks on the dialog never become touches.

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/application/app_services.h"
#include "platform/engine/math.h"
#include "platform/render/framebuffer.h"

union SDL_Event;

namespace sim {
struct Intent;
struct Waveform;
}  // namespace sim

namespace engine {

class Engine;
class SdlWindow;

struct DeviceOverlayOptions {
  std::string appName = "Shocker";  // as the permission dialog names the app
  double toastSeconds = 2.5;        // real time
  size_t maxToasts = 3;             // shown at once; the oldest goes first
  // False while a script drives the app: it keeps its own input, so the dialog takes no
  // clicks (the script answers it) and F3 does nothing.
  bool interactive = true;
};

class DeviceOverlay {
 public:
  // Hooks into the window (drawing, keys), the engine (a stage each frame), the app services
  // (opened addresses) and SDL's event filter until destroyed.
  DeviceOverlay(Engine& engine, SdlWindow& window, DeviceOverlayOptions options = {});
  // Without a window (a headless run): it follows the device all the same and draws only
  // where Draw is called (screenshots); no keys, clicks or shake.
  explicit DeviceOverlay(Engine& engine, DeviceOverlayOptions options);
  ~DeviceOverlay();
  DeviceOverlay(const DeviceOverlay&) = delete;
  DeviceOverlay& operator=(const DeviceOverlay&) = delete;

  // ---- what it shows now, in the picture's pixels (origin lower left)
  bool torchLit() const;
  Vec2 shake() const;  // window pixels, as handed to the window; zero while the motor is still
  struct PermissionModal {
    std::string permission;
    std::string text;  // the question
    PixelRect card, deny, allow;
  };
  const std::optional<PermissionModal>& modal() const;
  std::vector<std::string> toasts() const;  // oldest first
  std::string veil() const;                 // "paused", "background" or empty
  PixelRect torchLamp() const;              // where the lamp is drawn
  PixelRect reach() const;                  // where it draws now (all of it while a dialog or toast shows)

  void ShowToast(const std::string& text);
  // Draws what it shows over the game's picture (the window does this before each present).
  void Draw(Framebuffer& target);

  // Handles an event before the window does; true when the overlay keeps it from the game.
  // SDL's event filter calls it; tests may call it directly.
  bool Intercept(const SDL_Event& event);

 private:
  DeviceOverlay(Engine& engine, SdlWindow* window, DeviceOverlayOptions options);
  struct State;
  std::shared_ptr<State> state_;
};

// ---- the rules behind what it shows

inline constexpr float kShakePixels = 3;  // the most the picture moves either way
// The picture's offset for a frame while the motor runs: never zero, within kShakePixels.
Vec2 ShakeOffset(uint64_t frame);
// Whether the motor runs `seconds` after the waveform started (its timings are off, on, off...).
bool MotorOn(const sim::Waveform& waveform, double seconds);
// The question the permission dialog asks.
std::string PermissionQuestion(const std::string& appName, const std::string& permission);
// A started activity's toast: its action and data (a chooser's with its target's).
std::string ActivityToast(const sim::Intent& intent);
std::string NetworkToast(application::NetworkReachability reachability);
// F3: lan -> carrier -> none -> lan.
application::NetworkReachability NextNetwork(application::NetworkReachability reachability);

}  // namespace engine
