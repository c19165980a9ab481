#include "platform/sdl/sdl_window.h"

#include <SDL.h>

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <stdexcept>
#include <string>
#include <tuple>
#include <utility>

#include "platform/engine/engine.h"
#include "platform/input/input.h"
#include "platform/render/software_renderer.h"
#include "platform/sim/device.h"
#include "platform/ui/display.h"

namespace engine {

namespace {
constexpr Uint32 kHiddenWaitMs = 100;  // how long a hidden window sleeps between frames
constexpr int kTitleBarRoom = 48;      // desktop pixels left above a window shown at full size
constexpr Uint8 kBarR = 16, kBarG = 16, kBarB = 20;

// The GL implementation's own name, for an OpenGL renderer; empty for any other.
std::string GlRendererName(const SDL_RendererInfo& info) {
  if (!info.name || std::strncmp(info.name, "opengl", 6) != 0) return {};
  using GetString = const unsigned char* (*)(unsigned int);
  auto getString = reinterpret_cast<GetString>(SDL_GL_GetProcAddress("glGetString"));
  constexpr unsigned int kGlRenderer = 0x1F01;
  const unsigned char* name = getString ? getString(kGlRenderer) : nullptr;
  return name ? reinterpret_cast<const char*>(name) : "";
}

// Without a device node of a graphics card, any GL there is runs on the CPU; asking GL
// itself costs a context (and its compiler) at every start.
bool NoGraphicsDevice() {
  std::error_code ec;
  for (std::filesystem::directory_iterator it("/dev/dri", ec), end; !ec && it != end; it.increment(ec)) {
    const std::string name = it->path().filename().string();
    if (name.rfind("card", 0) == 0 || name.rfind("renderD", 0) == 0) return false;
  }
  return true;
}

bool IsSoftwareRasteriser(const std::string& glName) {
  for (const char* soft : {"llvmpipe", "softpipe", "swrast", "Software Rasterizer", "SWR"}) {
    if (glName.find(soft) != std::string::npos) return true;
  }
  return false;
}

// Window pixels [x0, x1) of one row from the picture row `src`, at the picture's own size
// (window column x shows picture column x - left).
void ConvertRow(const Color32* src, Uint32* dst, int x0, int x1, int left, bool xrgb, Uint32 rs, Uint32 gs, Uint32 bs,
                Uint32 amask) {
#if SDL_BYTEORDER == SDL_LIL_ENDIAN
  if (xrgb) {
    // A picture pixel read as a word is 0xAABBGGRR: red and blue change places, four at a time.
    using Words4 = uint32_t __attribute__((vector_size(16)));
    const auto swap = [amask](Words4 v) { return (v & 0xFF00u) | ((v >> 16) & 0xFFu) | ((v & 0xFFu) << 16) | amask; };
    int x = x0;
    for (; x + 4 <= x1; x += 4) {
      Words4 v;
      std::memcpy(&v, src + (x - left), sizeof v);
      v = swap(v);
      std::memcpy(dst + x, &v, sizeof v);
    }
    for (; x < x1; ++x) dst[x] = swap(Words4{std::bit_cast<uint32_t>(src[x - left]), 0, 0, 0})[0];
    return;
  }
#endif
  for (int x = x0; x < x1; ++x) {
    const Color32& c = src[x - left];
    dst[x] = (static_cast<Uint32>(c.r) << rs) | (static_cast<Uint32>(c.g) << gs) | (static_cast<Uint32>(c.b) << bs) | amask;
  }
}

// The window positions [lo, hi) whose taps read any of picture positions [p0, p1) (both run
// the same way, so they are one run).
std::pair<int, int> TapsReading(const std::vector<WindowTap>& taps, int p0, int p1) {
  // Both ends of the taps only grow along the window.
  const auto lo = std::partition_point(taps.begin(), taps.end(), [p0](const WindowTap& t) { return t.second < p0; });
  const auto hi = std::partition_point(lo, taps.end(), [p1](const WindowTap& t) { return t.first < p1; });
  return {static_cast<int>(lo - taps.begin()), static_cast<int>(hi - taps.begin())};
}
}  // namespace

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

double FrameBudget(int frameCap, int restingFrames) {
  if (frameCap <= 0) return 0;
  const double capped = 1.0 / frameCap;
  return restingFrames >= kRestAfterFrames ? std::max(capped, kRestFrameSeconds) : capped;
}

SdlWindow::SdlWindow(Engine& engine, WindowOptions options) : engine_(engine), options_(std::move(options)) {
  if (!options_.appId.empty()) {
    // SDL 2.26 reads these from the environment alone, when its video starts; values already
    // there are kept.
    setenv("SDL_VIDEO_X11_WMCLASS", options_.appId.c_str(), 0);
    setenv("SDL_VIDEO_WAYLAND_WMCLASS", options_.appId.c_str(), 0);
  }
  // The first frame's pictures are read and prepared while the window opens (tens of
  // milliseconds each); nothing else touches them until the window is open.
  SoftwareRenderer& renderer = engine_.Service<SoftwareRenderer>();
  renderer.PrepareAhead();
  struct Finish {
    SoftwareRenderer& renderer;
    ~Finish() { renderer.FinishPreparing(); }
  } finish{renderer};
  if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) throw std::runtime_error(std::string("no video: ") + SDL_GetError());
  const Display& display = engine_.Service<Display>();
  // As large as the display's picture, pixel for pixel, when that fits the desktop with room
  // for a title bar (crisp, and shown without scaling); else nine tenths of the desktop's height.
  int width = display.width, height = display.height;
  SDL_Rect usable;
  if (SDL_GetDisplayUsableBounds(0, &usable) == 0 && usable.h > 0 && height > usable.h - kTitleBarRoom) {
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
  ChooseRenderer(options_.vsync);
  SDL_StartTextInput();
}

void SdlWindow::ChooseRenderer(bool vsync) {
  const Uint32 sync = vsync ? SDL_RENDERER_PRESENTVSYNC : 0;
  SDL_RendererInfo info{};
  std::string why;
#ifdef __linux__
  if (NoGraphicsDevice()) why = "no graphics device in /dev/dri";
#endif
  if (why.empty()) renderer_ = SDL_CreateRenderer(window_, -1, SDL_RENDERER_ACCELERATED | sync);
  if (!why.empty()) {
    // decided without a renderer
  } else if (renderer_ && SDL_GetRendererInfo(renderer_, &info) == 0) {
    const std::string gl = GlRendererName(info);
    // A GPU renderer that is only a rasteriser on the CPU would copy and scale every frame a
    // second time; the window's surface takes the picture directly.
    if (IsSoftwareRasteriser(gl)) why = "the GL renderer is the software rasteriser " + gl;
    else if (info.flags & SDL_RENDERER_SOFTWARE) why = std::string("the renderer is SDL's own software one");
  } else {
    why = "there is no accelerated renderer";
  }
  // SDL would otherwise back the window surface with a GL texture on some systems, which is
  // exactly the copy this path avoids.
  if (!why.empty() && !SDL_GetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION)) SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
  if (!why.empty() && SDL_GetWindowSurface(window_)) {
    if (renderer_) SDL_DestroyRenderer(renderer_);
    renderer_ = nullptr;
    vsync_ = false;  // the frame cap keeps the pace
    engine_.log().Log("Window: frames go straight to the window surface (" + why + ")");
    return;
  }
  if (!renderer_) renderer_ = SDL_CreateRenderer(window_, -1, 0);
  if (!renderer_) {
    std::string error = SDL_GetError();
    SDL_DestroyWindow(window_);
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
    throw std::runtime_error("cannot draw in the window: " + error);
  }
  vsync_ = SDL_GetRendererInfo(renderer_, &info) == 0 && (info.flags & SDL_RENDERER_PRESENTVSYNC) != 0;
  engine_.log().Log(std::string("Window: frames go through the renderer ") + (info.name ? info.name : "?"));
}

void SdlWindow::OutputSize(int& w, int& h) const {
  w = h = 0;
  if (renderer_) {
    SDL_GetRendererOutputSize(renderer_, &w, &h);
  } else if (SDL_Surface* surface = SDL_GetWindowSurface(window_)) {
    w = surface->w;
    h = surface->h;
  }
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
  OutputSize(w, h);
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
  OutputSize(dw, dh);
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
  if (e.type == SDL_WINDOWEVENT) refreshAll_ = true;  // resized, exposed, shown: the picture is needed whole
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
        // Back from the app that took the screen (a link, the store, an ad's page), else the
        // person leaves or comes back as they choose.
        if (auto* device = engine_.FindService<sim::Device>(); device && device->ReturnToApp()) {
          focused_ = true;
        } else {
          focused_ = !focused_;
          engine_.SetFocus(focused_);
        }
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
  // A scene brought in at the end of this frame has not had its first frame: the window
  // keeps the last picture until it has, so that no frame shows it half made.
  if (engine_.sceneUnstarted()) return;
  SoftwareRenderer& renderer = engine_.Service<SoftwareRenderer>();
  const Framebuffer& frame = renderer.Render();
  std::vector<PixelRect> rects = renderer.damage();
  const int pw = frame.width(), ph = frame.height();
  PixelRect reach{};
  if (!overlays_.empty()) {
    std::string state;
    for (auto& overlay : overlays_) {
      state += overlay.state ? overlay.state() + '\n' : std::string("\n");
      reach = reach.Union(overlay.reach ? overlay.reach(pw, ph) : frame.bounds());
    }
    // What the overlays showed and show now changes only where they reach, then and now.
    if (state != overlayState_) rects.push_back(reach.Union(overlayReach_));
    if (picture_.width() != pw || picture_.height() != ph) rects = {frame.bounds()};
    overlayState_ = std::move(state);
    overlayReach_ = reach;
  }
  const Letterbox box = letterbox();
  const bool moved = box.x != shownBox_.x || box.y != shownBox_.y || box.width != shownBox_.width ||
                     box.height != shownBox_.height || shownWidth_ != pw || shownHeight_ != ph;
  const bool whole = refreshAll_ || moved;
  if (rects.empty() && !whole) return;  // nothing new to show
  if (whole) rects = {frame.bounds()};
  refreshAll_ = false;
  shownBox_ = box;
  shownWidth_ = pw, shownHeight_ = ph;
  ++framesShown_;
  const bool scaled = box.width != pw || box.height != ph;
  const std::vector<Part> parts = Compose(frame, rects, reach, scaled);
  if (renderer_) ShowWithRenderer(parts, whole);
  else ShowOnSurface(parts, whole);
}

std::vector<SdlWindow::Part> SdlWindow::Compose(const Framebuffer& frame, const std::vector<PixelRect>& rects,
                                                PixelRect reach, bool scaled) {
  std::vector<Part> parts;
  std::vector<PixelRect> sides;
  if (picture_.width() != frame.width() || picture_.height() != frame.height()) composedAround_ = {};
  picture_.Resize(frame.width(), frame.height());
  auto copy = [&](PixelRect r) {
    const size_t bytes = static_cast<size_t>(r.x1 - r.x0) * sizeof(Color32);
    for (int y = r.y0; y < r.y1; ++y) std::memcpy(static_cast<void*>(picture_.row(y) + r.x0), frame.row(y) + r.x0, bytes);
  };
  composedReach_ = {};
  if (!overlays_.empty() && scaled && !renderer_) {
    // A scaled window pixel weighs picture pixels on both sides of a part's edge: the ones
    // that read the reach take all their pixels from the composed picture, which is kept up to
    // date a pixel around it; the rest show the game's picture as it is.
    const PixelRect around = PixelRect{reach.x0 - 1, reach.y0 - 1, reach.x1 + 1, reach.y1 + 1}.Intersect(frame.bounds());
    if (!(around == composedAround_)) {
      copy(around);
      for (auto& overlay : overlays_) overlay.draw(picture_, reach);
      composedAround_ = around;
      if (!reach.empty()) parts.push_back({reach, &frame});
    } else {
      for (const PixelRect& r : rects) {
        if (const PixelRect fresh = r.Intersect(around); !fresh.empty()) copy(fresh);
        if (const PixelRect mixed = r.Intersect(reach); !mixed.empty()) {
          for (auto& overlay : overlays_) overlay.draw(picture_, mixed);
        }
      }
    }
    composedReach_ = reach;
    for (const PixelRect& r : rects) parts.push_back({r, &frame});
    return parts;
  }
  composedAround_ = {};
  for (const PixelRect& r : rects) {
    const PixelRect mixed = r.Intersect(reach);
    if (mixed.empty()) {
      parts.push_back({r, &frame});  // no overlay draws there
      continue;
    }
    // Around the overlays' reach, the game's picture as it is.
    sides.clear();
    SubtractRect(r, mixed, sides);
    for (const PixelRect& side : sides) parts.push_back({side, &frame});
    // Within it, the game's pixels again, then the overlays over them.
    copy(mixed);
    for (auto& overlay : overlays_) overlay.draw(picture_, mixed);
    parts.push_back({mixed, &picture_});
  }
  return parts;
}

void SdlWindow::ShowWithRenderer(const std::vector<Part>& parts, bool whole) {
  if (parts.empty()) return;
  const int pw = parts.front().from->width(), ph = parts.front().from->height();
  const bool newTexture = !texture_ || textureWidth_ != pw || textureHeight_ != ph;
  if (newTexture) {
    if (texture_) SDL_DestroyTexture(texture_);
    texture_ = SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_RGBA32, SDL_TEXTUREACCESS_STREAMING, pw, ph);
    textureWidth_ = pw;
    textureHeight_ = ph;
  }
  if (!texture_) return;
  // A new texture is drawn whole (a whole refresh comes as one part of the whole picture).
  for (const Part& part : parts) {
    const PixelRect r = part.rect;
    // Texture rows run from the top, like the picture's bytes.
    const SDL_Rect area{r.x0, ph - r.y1, r.x1 - r.x0, r.y1 - r.y0};
    SDL_UpdateTexture(texture_, &area, part.from->row(r.y1 - 1) + r.x0, pw * 4);
  }
  (void)whole;  // the renderer draws the whole window each time
  SDL_SetRenderDrawColor(renderer_, kBarR, kBarG, kBarB, 255);
  SDL_RenderClear(renderer_);
  const SDL_Rect dst{shownBox_.x, shownBox_.y, shownBox_.width, shownBox_.height};
  SDL_RenderCopy(renderer_, texture_, nullptr, &dst);
  SDL_RenderPresent(renderer_);
}

void SdlWindow::ShowOnSurface(const std::vector<Part>& parts, bool whole) {
  SDL_Surface* surface = SDL_GetWindowSurface(window_);
  if (!surface || parts.empty()) return;
  const Letterbox& box = shownBox_;
  const int pw = parts.front().from->width(), ph = parts.front().from->height();
  if (pw <= 0 || ph <= 0) return;
  if (surface->format->BytesPerPixel != 4) {
    // An unusual surface: SDL converts and scales the whole picture (a whole refresh is one part).
    const Framebuffer& picture = *parts.front().from;
    SDL_Surface* source = SDL_CreateRGBSurfaceWithFormatFrom(const_cast<uint8_t*>(picture.bytes()), pw, ph, 32, pw * 4,
                                                             SDL_PIXELFORMAT_RGBA32);
    if (!source) return;
    SDL_FillRect(surface, nullptr, SDL_MapRGB(surface->format, kBarR, kBarG, kBarB));
    SDL_Rect dst{box.x, box.y, box.width, box.height};
    SDL_BlitScaled(source, nullptr, surface, &dst);
    SDL_FreeSurface(source);
    SDL_UpdateWindowSurface(window_);
    return;
  }
  // At the picture's own size each window pixel shows its picture pixel; scaled, it weighs
  // the picture pixels around the point it shows. Either way a window pixel depends only on
  // picture pixels near it, so any part of the picture can be shown again alone and comes out
  // as in a copy of the whole.
  const bool scaled = box.width != pw || box.height != ph;
  // The format in locals: stores into the surface could otherwise alias it, and it would be
  // read again for every pixel.
  const SDL_PixelFormat& f = *surface->format;
  const Uint32 rs = f.Rshift, gs = f.Gshift, bs = f.Bshift, amask = f.Amask;
  // The usual desktop surface holds 0x00RRGGBB words: a picture pixel (bytes r, g, b, a) only
  // swaps its red and blue.
  const bool xrgb = rs == 16 && gs == 8 && bs == 0;
  if (scaled && (whole || !scalerReady_)) {
    scaler_.Prepare(pw, ph, box.width, box.height, {rs, gs, bs, amask});
    scalerReady_ = true;
  }
  if (whole) {
    // The bars around the picture (the picture covers the rest).
    const Uint32 bar = SDL_MapRGB(surface->format, kBarR, kBarG, kBarB);
    const int right = box.x + box.width, bottom = box.y + box.height;
    const SDL_Rect bars[4] = {{0, 0, surface->w, std::max(0, box.y)},
                              {0, bottom, surface->w, std::max(0, surface->h - bottom)},
                              {0, box.y, std::max(0, box.x), box.height},
                              {right, box.y, std::max(0, surface->w - right), box.height}};
    for (const SDL_Rect& r : bars) {
      if (r.w > 0 && r.h > 0) SDL_FillRect(surface, &r, bar);
    }
  }
  SDL_LockSurface(surface);
  auto surfaceRow = [&](int y) {
    return reinterpret_cast<Uint32*>(static_cast<uint8_t*>(surface->pixels) + static_cast<size_t>(y) * static_cast<size_t>(surface->pitch));
  };
  // Window pixels (letterbox positions) that read the overlays' reach, which come from the
  // composed picture.
  PixelRect readsReach{};
  if (scaled && !composedReach_.empty()) {
    std::tie(readsReach.x0, readsReach.x1) = TapsReading(scaler_.columnTaps(), composedReach_.x0, composedReach_.x1);
    std::tie(readsReach.y0, readsReach.y1) = TapsReading(scaler_.rowTaps(), ph - composedReach_.y1, ph - composedReach_.y0);
  }
  std::vector<PixelRect> pieces;
  std::vector<SDL_Rect> updated;
  for (const Part& part : parts) {  // rects in picture pixels, origin lower left
    const PixelRect r = part.rect;
    const int top = ph - r.y1, bottom = ph - r.y0;  // picture rows from the top
    int x0 = r.x0, x1 = r.x1, y0 = top, y1 = bottom;  // window positions in the letterbox
    if (scaled) {
      std::tie(x0, x1) = TapsReading(scaler_.columnTaps(), r.x0, r.x1);
      std::tie(y0, y1) = TapsReading(scaler_.rowTaps(), top, bottom);
    }
    // Within the surface.
    const PixelRect shown = PixelRect{x0, y0, x1, y1}.Intersect({-box.x, -box.y, surface->w - box.x, surface->h - box.y});
    if (shown.empty()) continue;
    if (!scaled) {
      const Color32* pixels = reinterpret_cast<const Color32*>(part.from->bytes());
      for (int y = shown.y0; y < shown.y1; ++y) {
        const Color32* src = pixels + static_cast<size_t>(y) * static_cast<size_t>(pw);
        ConvertRow(src, surfaceRow(box.y + y), box.x + shown.x0, box.x + shown.x1, box.x, xrgb, rs, gs, bs, amask);
      }
    } else {
      auto scale = [&](const Framebuffer& from, PixelRect w) {
        scaler_.Scale(reinterpret_cast<const Color32*>(from.bytes()), w.x0, w.x1, w.y0, w.y1,
                      surfaceRow(box.y + w.y0) + box.x + w.x0, surface->pitch);
      };
      const PixelRect mixed = shown.Intersect(readsReach);
      if (mixed.empty()) {
        scale(*part.from, shown);
      } else {
        pieces.clear();
        SubtractRect(shown, mixed, pieces);
        for (const PixelRect& piece : pieces) scale(*part.from, piece);
        scale(picture_, mixed);
      }
    }
    updated.push_back({box.x + shown.x0, box.y + shown.y0, shown.x1 - shown.x0, shown.y1 - shown.y0});
  }
  SDL_UnlockSurface(surface);
  if (whole) SDL_UpdateWindowSurface(window_);
  else if (!updated.empty()) SDL_UpdateWindowSurfaceRects(window_, updated.data(), static_cast<int>(updated.size()));
}

void SdlWindow::Run() {
  const double frequency = static_cast<double>(SDL_GetPerformanceFrequency());
  Uint64 last = SDL_GetPerformanceCounter();
  double dt = 1.0 / 60.0;
  // Paced frames leave time to spare: drawing on one thread costs the least CPU (bands on
  // other cores each walk the draw list again and have to be woken).
  if (options_.frameCap > 0) engine_.Service<SoftwareRenderer>().SetMaxThreads(1);
  int resting = 0;  // frames in a row that showed nothing new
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
    const uint64_t shown = framesShown_;
    if (!hidden()) Present();
    resting = framesShown_ != shown ? 0 : resting + 1;
    if (options_.frameCap > 0) {
      // Without vsync (or with a display faster than the cap) the cap keeps the pace; a
      // picture at rest waits longer, for an event as much as for the time.
      const double budget = FrameBudget(options_.frameCap, resting);
      const double spent = static_cast<double>(SDL_GetPerformanceCounter() - start) / frequency;
      if (spent + 0.001 < budget) {
        const auto wait = static_cast<Uint32>((budget - spent) * 1000.0);
        SDL_Event e;
        if (resting < kRestAfterFrames) SDL_Delay(wait);
        else if (SDL_WaitEventTimeout(&e, static_cast<int>(wait))) HandleEvent(e, true), resting = 0;
      }
    }
    const Uint64 now = SDL_GetPerformanceCounter();
    dt = ClampFrameDuration(static_cast<double>(now - last) / frequency);
    last = now;
  }
}

}  // namespace engine
