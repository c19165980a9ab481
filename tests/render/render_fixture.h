#pragma once
// A small screen, a camera and a screen canvas whose units are pixels, with builders for
// images and sprites made in code, for pixel tests of the software renderer.

#include <gtest/gtest.h>

#include <functional>
#include <ostream>
#include <memory>
#include <string>

#include "platform/engine/engine.h"
#include "platform/render/software_renderer.h"
#include "platform/ui/camera.h"
#include "platform/ui/canvas.h"
#include "platform/ui/display.h"
#include "platform/ui/graphic.h"
#include "platform/ui/texture.h"
#include "platform/ui/world.h"

// The camera's background, as the framebuffer shows it.
inline constexpr engine::Color32 kBackground{0, 0, 51, 255};

class RenderTest : public ::testing::Test {
 protected:
  explicit RenderTest(int width = 40, int height = 40) {
    engine::EngineOptions o;
    o.seed = 3;
    o.log = &log_;
    log_.AddSink(capture_);
    engine_ = std::make_unique<engine::Engine>(o);
    auto& display = engine_->Service<engine::Display>();
    display.width = width;
    display.height = height;
    cameraObject_ = &engine_->CreateObject("Camera");
    camera_ = cameraObject_->AddComponent<engine::Camera>();
    camera_->backgroundColor = {0, 0, 0.2f, 1};
    camera_->orthographicSize = static_cast<float>(height) / 20;  // 10 pixels per world unit
    canvasObject_ = &engine_->CreateObject("Canvas");
    canvas_ = canvasObject_->AddComponent<engine::Canvas>();
    canvas_->referenceResolution = {static_cast<float>(width), static_cast<float>(height)};
    renderer_ = &engine_->Service<engine::SoftwareRenderer>();
  }

  // An interface object at (x, y) with size (w, h) in canvas units, lower-left anchored.
  engine::GameObject& Rect(const std::string& name, float x, float y, float w, float h, engine::GameObject* parent = nullptr) {
    engine::GameObject& o = engine_->CreateObject(name, parent ? parent : canvasObject_);
    o.transform().MakeRect();
    o.transform().rect() = engine::RectLayout::LowerLeft({x, y}, {w, h});
    return o;
  }
  engine::Image& Box(const std::string& name, float x, float y, float w, float h, engine::Color color,
                     engine::GameObject* parent = nullptr) {
    auto* image = Rect(name, x, y, w, h, parent).AddComponent<engine::Image>();
    image->color = color;
    return *image;
  }

  // A texture made in code; `pixel(x, y)` gives each texel, (0, 0) at the lower left.
  static std::shared_ptr<engine::Texture2D> MakeTexture(int w, int h, const std::function<engine::Color(int, int)>& pixel) {
    auto t = std::make_shared<engine::Texture2D>("made", w, h);
    for (int y = 0; y < h; ++y) {
      for (int x = 0; x < w; ++x) t->SetPixel(x, y, pixel(x, y));
    }
    t->Apply();
    return t;
  }
  static engine::SpritePtr MakeSprite(int w, int h, const std::function<engine::Color(int, int)>& pixel) {
    return std::make_shared<engine::Sprite>("made.png", MakeTexture(w, h, pixel), 100.0f);
  }
  static engine::SpritePtr Solid(int w, int h, engine::Color c) {
    return MakeSprite(w, h, [c](int, int) { return c; });
  }

  // A world sprite of w x h texels (100 per unit) at a world position.
  engine::SpriteRenderer& WorldSprite(const std::string& name, engine::Vec3 at, engine::SpritePtr sprite) {
    engine::GameObject& o = engine_->CreateObject(name);
    o.transform().SetLocalPosition(at);
    auto* s = o.AddComponent<engine::SpriteRenderer>();
    s->sprite = std::move(sprite);
    return *s;
  }

  const engine::Framebuffer& Draw() { return renderer_->Render(); }
  void Frame(double dt = 1.0 / 60) { engine_->RunFrame(dt); }

  // The bounding box of pixels that differ from the background (empty when none do).
  static engine::PixelRect Painted(const engine::Framebuffer& fb, engine::Color32 background = kBackground) {
    engine::PixelRect box{fb.width(), fb.height(), 0, 0};
    for (int y = 0; y < fb.height(); ++y) {
      for (int x = 0; x < fb.width(); ++x) {
        if (fb.At(x, y) == background) continue;
        box.x0 = std::min(box.x0, x), box.y0 = std::min(box.y0, y);
        box.x1 = std::max(box.x1, x + 1), box.y1 = std::max(box.y1, y + 1);
      }
    }
    return box.empty() ? engine::PixelRect{} : box;
  }

  engine::Logger log_;
  std::shared_ptr<engine::LogCapture> capture_ = std::make_shared<engine::LogCapture>();
  std::unique_ptr<engine::Engine> engine_;
  engine::GameObject* cameraObject_ = nullptr;
  engine::Camera* camera_ = nullptr;
  engine::GameObject* canvasObject_ = nullptr;
  engine::Canvas* canvas_ = nullptr;
  engine::SoftwareRenderer* renderer_ = nullptr;
};

namespace engine {
inline std::ostream& operator<<(std::ostream& os, PixelRect r) {
  return os << "[" << r.x0 << "," << r.y0 << " - " << r.x1 << "," << r.y1 << ")";
}
inline std::ostream& operator<<(std::ostream& os, Color32 c) {
  return os << "(" << int(c.r) << "," << int(c.g) << "," << int(c.b) << "," << int(c.a) << ")";
}
}  // namespace engine

// Channels within `tolerance` of each other.
inline bool Near(engine::Color32 a, engine::Color32 b, int tolerance = 2) {
  auto d = [](int p, int q) { return std::abs(p - q); };
  return d(a.r, b.r) <= tolerance && d(a.g, b.g) <= tolerance && d(a.b, b.b) <= tolerance && d(a.a, b.a) <= tolerance;
}
