#pragma once
// The desktop window: shows the game's picture as a portrait phone screen, scaled to fit the
// window with bars around it, and turns the mouse and keyboard into the game's input.
//
//   mouse (left button)  the first touch: began, moved while held, ended
//   Escape               the back key (released)
//   typed text           the focused text field; Backspace deletes
//   F1                   the app loses / regains focus
//   F2                   the app pauses / resumes
//
// Shrunk or enlarged, each window pixel weighs the picture pixels around the point it shows.
// Frames follow vsync and a frame cap; while the window is hidden or minimised the loop
// sleeps in the event queue, so an idle app does not keep a core busy. Only the parts of the
// picture that changed are handed on, and a frame where nothing changed is not shown again;
// nor is the frame that brings in a new scene before that scene's objects have started.
// When the accelerated renderer is only a software rasteriser (as under a virtual display),
// the picture goes straight to the window's surface instead; the choice is logged once.

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "platform/engine/math.h"
#include "platform/render/framebuffer.h"
#include "platform/sdl/window_scaler.h"

struct SDL_Window;
struct SDL_Renderer;
struct SDL_Texture;
struct SDL_Surface;
union SDL_Event;

namespace engine {

class Engine;

// Where the picture sits in the window's drawable area (origin upper left): as large as fits,
// keeping its shape, centred.
struct Letterbox {
  int x = 0, y = 0, width = 0, height = 0;
};
Letterbox FitLetterbox(int outputWidth, int outputHeight, int pictureWidth, int pictureHeight);
// A point of the drawable area to the picture's screen pixels (origin lower left).
Vec2 DrawableToScreen(const Letterbox& box, int pictureWidth, int pictureHeight, float x, float y);
// The frame duration handed to the engine for a measured one: at most 0.1 s, never negative.
double ClampFrameDuration(double measuredSeconds);
// A picture that has shown nothing new for this many frames in a row is at rest: the loop then
// runs a frame every kRestFrameSeconds (about ten a second), each waiting for an event (which
// wakes it at once), until a frame shows something again. Game time keeps its pace: a resting
// frame stays just under the longest frame duration the engine is given.
inline constexpr int kRestAfterFrames = 30;
inline constexpr double kRestFrameSeconds = 0.098;
// The seconds a frame of the window's loop takes at least: 1 / `frameCap` (0: no cap, no
// wait), or the resting pace after `restingFrames` frames in a row that showed nothing.
double FrameBudget(int frameCap, int restingFrames);

struct WindowOptions {
  std::string title = "Shocker";
  // The desktop's name for the app, that of its menu entry: the window's X11 class and its
  // Wayland app id, so that the desktop shows the entry's icon and name for it. Empty: SDL's
  // own choice (the program's file name). SDL_VIDEO_X11_WMCLASS and SDL_VIDEO_WAYLAND_WMCLASS
  // already in the environment win.
  std::string appId;
  bool vsync = true;
  int frameCap = 60;  // frames per second at most (0: no cap), for displays without vsync
};

class SdlWindow {
 public:
  // Opens the window, sized to the engine's display; throws std::runtime_error without video.
  SdlWindow(Engine& engine, WindowOptions options = {});
  ~SdlWindow();
  SdlWindow(const SdlWindow&) = delete;
  SdlWindow& operator=(const SdlWindow&) = delete;

  // Handles the events waiting now; input goes to the game only when `deliverInput`
  // (a script in the window keeps its own input). False once the window has been closed.
  bool PumpEvents(bool deliverInput = true);
  // Renders the engine's current state and shows what changed.
  void Present();
  // True when frames go to the window's surface without the renderer.
  bool presentsToSurface() const { return !renderer_; }
  SDL_Window* sdlWindow() const { return window_; }
  // The scaler of the window's surface (which way it computes the bytes).
  const WindowScaler& scaler() const { return scaler_; }
  // Pictures handed on so far (frames where nothing changed are not).
  uint64_t framesShown() const { return framesShown_; }
  // Runs frames until the window is closed.
  void Run();

  bool closed() const { return closed_; }
  bool hidden() const;
  bool vsync() const { return vsync_; }
  Letterbox letterbox() const;

  // Keys the window does not use itself (SDL key codes, on press), for other desktop devices.
  void OnKey(std::function<void(int key)> handler) { keyHandlers_.push_back(std::move(handler)); }
  // Drawing over the game's picture before it is shown, limited to `clip`. `state` describes
  // what the overlay would draw now: while it stays the same, the overlay is drawn again only
  // where the game's picture changed. `reach` (when set) bounds where it draws now, for a
  // picture of the given size: changes elsewhere are shown straight from the game's picture.
  struct Overlay {
    std::function<void(Framebuffer&, PixelRect clip)> draw;
    std::function<std::string()> state;
    std::function<PixelRect(int width, int height)> reach;
  };
  void OnOverlay(Overlay overlay) { overlays_.push_back(std::move(overlay)); }
  // Moves the picture within the window by this many pixels (a shaking phone).
  void SetShake(Vec2 offset) { shake_ = offset; }

  void HandleEvent(const SDL_Event& event, bool deliverInput);

 private:
  Vec2 MouseToScreen(int x, int y) const;
  void OutputSize(int& w, int& h) const;
  void ChooseRenderer(bool vsync);
  // A changed part of the picture and the framebuffer that holds it (the game's own, or the
  // one with the overlays on it).
  struct Part {
    PixelRect rect;
    const Framebuffer* from;
  };
  // The parts to show for the changed rectangles: the overlays' reach composed with them.
  // For a scaled window on the surface every part is of the game's picture; the composed one
  // is kept up to date a pixel around the reach, and the window pixels that read the reach
  // come from it.
  std::vector<Part> Compose(const Framebuffer& frame, const std::vector<PixelRect>& rects, PixelRect reach, bool scaled);
  void ShowWithRenderer(const std::vector<Part>& parts, bool whole);
  void ShowOnSurface(const std::vector<Part>& parts, bool whole);

  Engine& engine_;
  WindowOptions options_;
  SDL_Window* window_ = nullptr;
  SDL_Renderer* renderer_ = nullptr;
  SDL_Texture* texture_ = nullptr;
  int textureWidth_ = 0, textureHeight_ = 0;
  Framebuffer picture_;  // the game's picture with the overlays on it, where they reach
  std::string overlayState_;
  PixelRect overlayReach_{};  // where the overlays reached when last shown
  bool refreshAll_ = true;  // the window itself needs the whole picture again
  Letterbox shownBox_{};
  int shownWidth_ = 0, shownHeight_ = 0;  // the picture's size when it was last shown
  uint64_t framesShown_ = 0;
  WindowScaler scaler_;
  bool scalerReady_ = false;          // prepared for the shown letterbox, picture and surface
  PixelRect composedAround_{};        // where the composed picture is kept up to date, scaled
  PixelRect composedReach_{};         // the overlays' reach in it (window pixels reading it use it)
  bool vsync_ = false;
  bool closed_ = false;
  bool mouseDown_ = false;
  bool focused_ = true;
  bool paused_ = false;
  Vec2 shake_{};
  std::vector<std::function<void(int)>> keyHandlers_;
  std::vector<Overlay> overlays_;
};

}  // namespace engine
