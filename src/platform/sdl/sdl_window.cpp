#include "platform/sdl/sdl_window.h"

#include <SDL.h>

#include <algorithm>
#include <cmath>
#include <stdexcept>

#include "platform/engine/engine.h"
#include "platform/input/input.h"
#include "platform/render/software_renderer.h"
#include "platform/ui/display.h"

namespace engine {

namespace {
constexpr Uint32 kHiddenWaitMs = 100;  // how long a hidden window sleeps between frames
}

Letterbox FitLetterbox(int outputWidth, int outputHeight, int pictureWidth, int pictureHeight) {
  if (outputWidth <= 0 || outputHeight <= 0 || pictureWidth <= 0 || pictureHeight <= 0) return {};
  const double scale = std::min(static_cast<double>(outputWidth) / pictureWidth, static_cast<double>(outputHeight) / pictureHeight);
  const int w = std::max(1, static_cast<int>(std::lround(pictureWidth * scale)));
  const int h = std::max(1, static_cast<int>(std::lround(pictureHeight * scale)));
  return {(outputWidth - w) / 2, (outputHeight - h) / 2, w, h};
}

Vec2 DrawableToScreen(const Letterbox& box, int pictureWidth, int pictureHeight, float x, float y) {
  if (box.width <= 0 || box.height <= 0) return {};
  const float sx = (x - static_cast<float>(box.x)) * static_cast<float>(pictureWidth) / static_cast<float>(box.width);
  const float sy = (y - static_cast<float>(box.y)) * static_cast<float>(pictureHeight) / static_cast<float>(box.height);
  return {sx, static_cast<float>(pictureHeight) - sy};
}

double ClampFrameDuration(double measuredSeconds) {
  if (!(measuredSeconds > 0)) return 0;
  return std::min(measuredSeconds, 0.1);
}

SdlWindow::SdlWindow(Engine& engine, WindowOptions options) : engine_(engine), options_(std::move(options)) {
  if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) throw std::runtime_error(std::string("no video: ") + SDL_GetError());
  const Display& display = engine_.Service<Display>();
  // As large as the display's picture, or smaller when the desktop is not that tall.
  int width = display.width, height = display.height;
  SDL_Rect usable;
  if (SDL_GetDisplayUsableBounds(0, &usable) == 0 && usable.h > 0 && height > usable.h * 9 / 10) {
    height = usable.h * 9 / 10;
    width = std::max(1, display.width * height / std::max(1, display.height));
  }
  window_ = SDL_CreateWindow(options_.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, width, height,
                             SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI);
  if (!window_) {
    std::string error = SDL_GetError();
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
    throw std::runtime_error("cannot open the window: " + error);
  }
  SDL_SetWindowMinimumSize(window_, 90, 160);
  SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "linear");
  const Uint32 sync = options_.vsync ? SDL_RENDERER_PRESENTVSYNC : 0;
  renderer_ = SDL_CreateRenderer(window_, -1, SDL_RENDERER_ACCELERATED | sync);
  if (!renderer_) renderer_ = SDL_CreateRenderer(window_, -1, SDL_RENDERER_SOFTWARE | sync);
  if (!renderer_) renderer_ = SDL_CreateRenderer(window_, -1, 0);
  if (!renderer_) {
    std::string error = SDL_GetError();
    SDL_DestroyWindow(window_);
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
    throw std::runtime_error("cannot draw in the window: " + error);
  }
  SDL_RendererInfo info;
  vsync_ = SDL_GetRendererInfo(renderer_, &info) == 0 && (info.flags & SDL_RENDERER_PRESENTVSYNC) != 0;
  SDL_StartTextInput();
}

SdlWindow::~SdlWindow() {
  SDL_StopTextInput();
  if (texture_) SDL_DestroyTexture(texture_);
  if (renderer_) SDL_DestroyRenderer(renderer_);
  if (window_) SDL_DestroyWindow(window_);
  SDL_QuitSubSystem(SDL_INIT_VIDEO);
}

bool SdlWindow::hidden() const {
  const Uint32 flags = SDL_GetWindowFlags(window_);
  return (flags & (SDL_WINDOW_HIDDEN | SDL_WINDOW_MINIMIZED)) != 0;
}

Letterbox SdlWindow::letterbox() const {
  int w = 0, h = 0;
  SDL_GetRendererOutputSize(renderer_, &w, &h);
  Letterbox box = FitLetterbox(w, h, picture_.width() > 0 ? picture_.width() : engine_.Service<Display>().width,
                               picture_.height() > 0 ? picture_.height() : engine_.Service<Display>().height);
  box.x += static_cast<int>(std::lround(shake_.x));
  box.y += static_cast<int>(std::lround(shake_.y));
  return box;
}

Vec2 SdlWindow::MouseToScreen(int x, int y) const {
  // Mouse positions come in window points; the picture is placed in drawable pixels.
  int ww = 1, wh = 1, dw = 1, dh = 1;
  SDL_GetWindowSize(window_, &ww, &wh);
  SDL_GetRendererOutputSize(renderer_, &dw, &dh);
  const float px = static_cast<float>(x) * static_cast<float>(dw) / static_cast<float>(std::max(1, ww));
  const float py = static_cast<float>(y) * static_cast<float>(dh) / static_cast<float>(std::max(1, wh));
  const Display& display = const_cast<Engine&>(engine_).Service<Display>();
  return DrawableToScreen(letterbox(), display.width, display.height, px, py);
}

void SdlWindow::HandleEvent(const SDL_Event& e, bool deliverInput) {
  if (e.type == SDL_QUIT || (e.type == SDL_WINDOWEVENT && e.window.event == SDL_WINDOWEVENT_CLOSE)) {
    closed_ = true;
    return;
  }
  if (!deliverInput) return;
  Input& input = engine_.Service<Input>();
  switch (e.type) {
    case SDL_MOUSEBUTTONDOWN:
      if (e.button.button != SDL_BUTTON_LEFT || e.button.which == SDL_TOUCH_MOUSEID) break;
      mouseDown_ = true;
      SDL_CaptureMouse(SDL_TRUE);
      input.QueueTouch(TouchPhase::Began, MouseToScreen(e.button.x, e.button.y));
      break;
    case SDL_MOUSEMOTION:
      if (!mouseDown_ || e.motion.which == SDL_TOUCH_MOUSEID) break;
      input.QueueTouch(TouchPhase::Moved, MouseToScreen(e.motion.x, e.motion.y));
      break;
    case SDL_MOUSEBUTTONUP:
      if (e.button.button != SDL_BUTTON_LEFT || !mouseDown_ || e.button.which == SDL_TOUCH_MOUSEID) break;
      mouseDown_ = false;
      SDL_CaptureMouse(SDL_FALSE);
      input.QueueTouch(TouchPhase::Ended, MouseToScreen(e.button.x, e.button.y));
      break;
    case SDL_TEXTINPUT: input.QueueText(e.text.text); break;
    case SDL_KEYUP:
      if (e.key.keysym.sym == SDLK_ESCAPE) input.QueueKeyUp(Key::Escape);
      break;
    case SDL_KEYDOWN: {
      const SDL_Keycode key = e.key.keysym.sym;
      if (key == SDLK_BACKSPACE) {
        input.QueueBackspace();  // repeats while held, like a phone keyboard
        break;
      }
      if (e.key.repeat) break;
      if (key == SDLK_F1) {
        focused_ = !focused_;
        engine_.SetFocus(focused_);
      } else if (key == SDLK_F2) {
        paused_ = !paused_;
        engine_.SetPause(paused_);
      } else if (key != SDLK_ESCAPE) {
        for (auto& handler : keyHandlers_) handler(static_cast<int>(key));
      }
      break;
    }
    default: break;
  }
}

bool SdlWindow::PumpEvents(bool deliverInput) {
  SDL_Event e;
  while (SDL_PollEvent(&e)) HandleEvent(e, deliverInput);
  return !closed_;
}

void SdlWindow::Present() {
  engine_.Service<SoftwareRenderer>().Render(picture_);
  for (auto& overlay : overlays_) overlay(picture_);
  if (!texture_ || textureWidth_ != picture_.width() || textureHeight_ != picture_.height()) {
    if (texture_) SDL_DestroyTexture(texture_);
    texture_ = SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_RGBA32, SDL_TEXTUREACCESS_STREAMING, picture_.width(),
                                 picture_.height());
    textureWidth_ = picture_.width();
    textureHeight_ = picture_.height();
  }
  if (!texture_) return;
  SDL_UpdateTexture(texture_, nullptr, picture_.bytes(), picture_.width() * 4);
  SDL_SetRenderDrawColor(renderer_, 16, 16, 20, 255);
  SDL_RenderClear(renderer_);
  const Letterbox box = letterbox();
  const SDL_Rect dst{box.x, box.y, box.width, box.height};
  SDL_RenderCopy(renderer_, texture_, nullptr, &dst);
  SDL_RenderPresent(renderer_);
}

void SdlWindow::Run() {
  const double frequency = static_cast<double>(SDL_GetPerformanceFrequency());
  Uint64 last = SDL_GetPerformanceCounter();
  double dt = 1.0 / 60.0;
  while (!closed_) {
    const Uint64 start = SDL_GetPerformanceCounter();
    if (hidden()) {
      // Nothing to show: sleep until something happens, waking now and then so that game
      // time still runs.
      SDL_Event e;
      if (SDL_WaitEventTimeout(&e, kHiddenWaitMs)) HandleEvent(e, true);
    }
    if (!PumpEvents(true)) break;
    engine_.RunFrame(dt);
    if (!hidden()) Present();
    if (options_.frameCap > 0) {
      // Without vsync (or with a display faster than the cap) the cap keeps the pace.
      const double budget = 1.0 / options_.frameCap;
      const double spent = static_cast<double>(SDL_GetPerformanceCounter() - start) / frequency;
      if (spent + 0.001 < budget) SDL_Delay(static_cast<Uint32>((budget - spent) * 1000.0));
    }
    const Uint64 now = SDL_GetPerformanceCounter();
    dt = ClampFrameDuration(static_cast<double>(now - last) / frequency);
    last = now;
  }
}

}  // namespace engine
