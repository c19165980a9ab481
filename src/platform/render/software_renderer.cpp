#include "platform/render/software_renderer.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "platform/engine/engine.h"
#include "platform/ui/camera.h"
#include "platform/ui/canvas.h"
#include "platform/ui/display.h"
#include "platform/ui/graphic.h"
#include "platform/ui/texture.h"
#include "platform/ui/world.h"

namespace engine {

namespace {

constexpr uint64_t kKeepTextureFrames = 120;

// A camera's viewport in whole pixels.
PixelRect Viewport(const Camera& camera) {
  const Rect r = camera.pixelRect();
  return {static_cast<int>(std::lround(r.x)), static_cast<int>(std::lround(r.y)),
          static_cast<int>(std::lround(r.x + r.width)), static_cast<int>(std::lround(r.y + r.height))};
}

PixelRect ClipOf(const Framebuffer& fb, const engine::DrawItem& item) {
  return item.camera ? Viewport(*item.camera).Intersect(fb.bounds()) : fb.bounds();
}

Vec2 ToScreen(const Camera* camera, Vec2 p) {
  if (!camera) return p;
  const Vec3 s = camera->WorldToScreenPoint({p.x, p.y, 0});
  return {s.x, s.y};
}

// A quad given by two corners in the item's own space (world units, or screen pixels on a
// screen canvas), the first one where the texture's (u0, v0) goes. Corners in the wrong
// order mirror the picture, as a negative scale does.
Quad PlaceQuad(const Camera* camera, Vec2 a, Vec2 b, float u0, float v0, float u1, float v1, Color tint) {
  const Vec2 sa = ToScreen(camera, a), sb = ToScreen(camera, b);
  Quad q{sa.x, sa.y, sb.x, sb.y, u0, v0, u1, v1, tint};
  if (q.x0 > q.x1) std::swap(q.x0, q.x1), std::swap(q.u0, q.u1);
  if (q.y0 > q.y1) std::swap(q.y0, q.y1), std::swap(q.v0, q.v1);
  return q;
}

// Pixels per unit of an interface object's own rect, for sizing its text.
float UnitScale(const Transform& t, const Camera* camera) {
  return std::abs(t.lossyScale().y) * (camera ? camera->pixelsPerUnit() : 1.0f);
}

}  // namespace

SoftwareRenderer::SoftwareRenderer(Engine& engine) : engine_(engine), text_(engine.log()) {}

SoftwareRenderer::~SoftwareRenderer() = default;

const Framebuffer& SoftwareRenderer::Render() {
  Render(own_);
  return own_;
}

void SoftwareRenderer::Render(Framebuffer& target) {
  const Display& display = engine_.Service<Display>();
  target.Resize(display.width, display.height);
  LayoutCanvases(engine_);
  Camera* main = Camera::Main(engine_);
  const PixelRect view = main ? Viewport(*main).Intersect(target.bounds()) : PixelRect{};
  if (!(view == target.bounds())) target.Fill(target.bounds(), Color32{0, 0, 0, 255});  // around the viewport
  if (main) {
    Color32 background = ToColor32(main->backgroundColor);
    background.a = 255;
    target.Fill(view, background);
  }
  for (const engine::DrawItem& item : BuildDrawList(engine_)) DrawItem(target, item);

  ++frame_;
  text_.EndFrame();
  if (frame_ % 60 == 0) {
    std::erase_if(textures_, [&](const auto& entry) {
      return entry.second.source.expired() || entry.second.lastUsed + kKeepTextureFrames < frame_;
    });
  }
}

void SoftwareRenderer::DrawItem(Framebuffer& fb, const engine::DrawItem& item) {
  using Kind = engine::DrawItem::Kind;
  switch (item.kind) {
    case Kind::Image: DrawImage(fb, item); break;
    case Kind::RawImage: DrawRawImage(fb, item); break;
    case Kind::Text: DrawText(fb, item); break;
    case Kind::Sprite: DrawSprite(fb, item); break;
    case Kind::Line: DrawLine(fb, item); break;
    case Kind::Particles: DrawParticles(fb, item); break;
    case Kind::Collider: break;  // touches only
  }
}

const PreparedTexture* SoftwareRenderer::Prepare(const std::shared_ptr<Texture2D>& texture) {
  if (!texture) return nullptr;
  Prepared& entry = textures_[texture.get()];
  const bool current = entry.source.lock() == texture && entry.version == texture->version() &&
                       entry.point == texture->filterPoint && !entry.texture.levels.empty();
  if (!current) {
    entry.source = texture;
    entry.version = texture->version();
    entry.point = texture->filterPoint;
    entry.texture = PrepareTexture(texture->pixels(), texture->width(), texture->height(), texture->filterPoint);
  }
  entry.lastUsed = frame_;
  return &entry.texture;
}

void SoftwareRenderer::DrawImage(Framebuffer& fb, const engine::DrawItem& item) {
  auto& image = static_cast<Image&>(*item.component);
  const Transform& t = image.transform();
  Vec2 min = t.worldRectMin(), size = t.worldRectSize();
  const PreparedTexture* texture = image.sprite ? Prepare(image.sprite->texture()) : nullptr;

  if (image.sprite && image.preserveAspect && image.sprite->height() > 0 && size.x != 0 && size.y != 0) {
    // Fit the sprite's shape inside the rect, centred.
    const float aspect = image.sprite->width() / image.sprite->height();
    const float w = std::abs(size.x), h = std::abs(size.y);
    Vec2 fitted = w / h > aspect ? Vec2{h * aspect, h} : Vec2{w, w / aspect};
    fitted = {std::copysign(fitted.x, size.x), std::copysign(fitted.y, size.y)};
    min = min + (size - fitted) * 0.5f;
    size = fitted;
  }

  Vec2 a = min, b = min + size;
  float u0 = 0, v0 = 0, u1 = 1, v1 = 1;
  RadialFill radial;
  bool useRadial = false;
  if (image.type == Image::kFilled) {
    const float f = image.fillAmount();
    if (f <= 0) return;
    switch (image.fillMethod) {
      case Image::kHorizontal:
        if (image.fillOrigin == 1) a.x = b.x - size.x * f, u0 = 1 - f;
        else b.x = a.x + size.x * f, u1 = f;
        break;
      case Image::kVertical:
        if (image.fillOrigin == 1) a.y = b.y - size.y * f, v0 = 1 - f;
        else b.y = a.y + size.y * f, v1 = f;
        break;
      case Image::kRadial360: useRadial = f < 1; break;
      default: break;
    }
  }
  const Quad q = PlaceQuad(item.camera, a, b, u0, v0, u1, v1, image.color);
  if (useRadial) radial = {q.x0, q.y0, q.x1, q.y1, image.fillOrigin, image.fillAmount()};
  DrawQuad(fb, ClipOf(fb, item), q, texture, useRadial ? &radial : nullptr);
}

void SoftwareRenderer::DrawRawImage(Framebuffer& fb, const engine::DrawItem& item) {
  auto& raw = static_cast<RawImage&>(*item.component);
  const Transform& t = raw.transform();
  const Vec2 min = t.worldRectMin(), size = t.worldRectSize();
  const Quad q = PlaceQuad(item.camera, min, min + size, 0, 0, 1, 1, raw.color);
  DrawQuad(fb, ClipOf(fb, item), q, Prepare(raw.texture));
}

SoftwareRenderer::TextPlacement SoftwareRenderer::PlaceText(const Text& text, const std::string& shown,
                                                            const Camera* camera) {
  const Transform& t = text.transform();
  const Vec2 min = t.worldRectMin(), size = t.worldRectSize();
  const Quad box = PlaceQuad(camera, min, min + size, 0, 0, 1, 1, text.color);
  TextPlacement p{box.x0, box.y0, box.x1, box.y1};
  const float unit = UnitScale(t, camera);
  p.pixelSize = static_cast<int>(std::lround(static_cast<float>(text.fontSize) * unit));
  p.column = std::clamp(text.alignment, 0, 8) % 3;
  p.line = std::clamp(text.alignment, 0, 8) / 3;
  p.wrap = static_cast<int>(std::floor(box.x1 - box.x0));
  if (text.resizeTextForBestFit) {
    const int minSize = static_cast<int>(std::lround(static_cast<float>(text.resizeTextMinSize) * unit));
    p.pixelSize = text_.FitSize(shown, p.pixelSize, minSize, text.bold, p.wrap, static_cast<int>(std::floor(box.y1 - box.y0)));
  }
  return p;
}

void SoftwareRenderer::DrawText(Framebuffer& fb, const engine::DrawItem& item) {
  auto& text = static_cast<Text&>(*item.component);
  if (text.text.empty() || text.color.a <= 0) return;
  const TextPlacement p = PlaceText(text, text.text, item.camera);
  const TextRenderer::Run* run = text_.Layout(text.text, p.pixelSize, text.bold, p.wrap, p.column);
  if (!run) return;
  const float w = static_cast<float>(run->width), h = static_cast<float>(run->height);
  const float left = p.column == 0 ? p.x0 : p.column == 1 ? (p.x0 + p.x1 - w) / 2 : p.x1 - w;
  const float top = p.line == 0 ? p.y1 : p.line == 1 ? (p.y0 + p.y1 + h) / 2 : p.y0 + h;
  DrawMask(fb, ClipOf(fb, item), static_cast<int>(std::lround(left)), static_cast<int>(std::lround(top)), run->width,
           run->height, run->alpha.data(), text.color);
}

void SoftwareRenderer::DrawSprite(Framebuffer& fb, const engine::DrawItem& item) {
  auto& s = static_cast<SpriteRenderer&>(*item.component);
  if (!s.sprite) return;
  const Vec3 p = s.transform().position();
  const Vec2 size = s.worldSize();
  const Vec2 a{p.x - size.x / 2, p.y - size.y / 2}, b{p.x + size.x / 2, p.y + size.y / 2};
  float u0 = 0, u1 = 1, v0 = 0, v1 = 1;
  if (s.flipX) std::swap(u0, u1);
  if (s.flipY) std::swap(v0, v1);
  DrawQuad(fb, ClipOf(fb, item), PlaceQuad(item.camera, a, b, u0, v0, u1, v1, s.color), Prepare(s.sprite->texture()));
}

void SoftwareRenderer::DrawLine(Framebuffer& fb, const engine::DrawItem& item) {
  auto& line = static_cast<LineRenderer&>(*item.component);
  if (line.positions.size() < 2 || !item.camera) return;
  std::vector<Vec2> points;
  points.reserve(line.positions.size());
  for (size_t i = 0; i < line.positions.size(); ++i) {
    const Vec3 w = line.WorldPoint(i);
    points.push_back(ToScreen(item.camera, {w.x, w.y}));
  }
  const float ppu = item.camera->pixelsPerUnit();
  LineStyle style;
  style.startColor = line.startColor;
  style.endColor = line.endColor;
  style.startWidth = line.startWidth * ppu;
  style.endWidth = line.endWidth * ppu;
  // An electric arc glows; other lines are plain.
  style.glow = line.gameObject().GetComponent<LightningBolt>() ? 0.8f : 0.0f;
  DrawPolyline(fb, ClipOf(fb, item), points, style);
}

void SoftwareRenderer::DrawParticles(Framebuffer& fb, const engine::DrawItem& item) {
  auto& system = static_cast<ParticleSystem&>(*item.component);
  if (!item.camera) return;
  const float ppu = item.camera->pixelsPerUnit();
  const PixelRect clip = ClipOf(fb, item);
  for (const ParticleSystem::Particle& p : system.particles()) {
    const float life = p.lifetime > 0 ? std::clamp(1 - p.age / p.lifetime, 0.0f, 1.0f) : 0;
    if (life <= 0) continue;
    const Vec2 at = ToScreen(item.camera, {p.position.x, p.position.y});
    Color c = p.color;
    c.a *= life;
    DrawDot(fb, clip, at.x, at.y, p.size / 2 * ppu, c);
  }
}

}  // namespace engine
