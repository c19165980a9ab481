#include "platform/render/raster.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdio>
#include <cstdlib>

namespace engine {

namespace {

constexpr float kTwoPi = 6.28318530718f;

// x / 255, rounded, for x in 0..65535.
inline uint32_t Div255(uint32_t x) {
  x += 128;
  return (x + (x >> 8)) >> 8;
}

static_assert(std::endian::native == std::endian::little, "pixel words assume R in the low byte");

// Pixels as one 32-bit word, R in the low byte, so that two channels at a time fit in the
// 16-bit lanes of 0x00FF00FF masks.
inline uint32_t Load(const Color32& c) { return std::bit_cast<uint32_t>(c); }
inline void Store(Color32& c, uint32_t v) { c = std::bit_cast<Color32>(v); }
inline uint32_t Pack(uint32_t r, uint32_t g, uint32_t b, uint32_t a) { return r | (g << 8) | (b << 16) | (a << 24); }

// p + (q - p) * w / 256 in every channel; w in 0..256.
inline uint32_t LerpPixel(uint32_t p, uint32_t q, uint32_t w) {
  const uint32_t iw = 256 - w;
  const uint32_t rb = (((p & 0x00FF00FF) * iw + (q & 0x00FF00FF) * w) >> 8) & 0x00FF00FF;
  const uint32_t ga = (((p >> 8) & 0x00FF00FF) * iw + ((q >> 8) & 0x00FF00FF) * w) & 0xFF00FF00;
  return rb | ga;
}

// Every channel times m / 256; m in 0..256.
inline uint32_t ScalePixel(uint32_t p, uint32_t m) {
  return ((((p & 0x00FF00FF) * m) >> 8) & 0x00FF00FF) | ((((p >> 8) & 0x00FF00FF) * m) & 0xFF00FF00);
}

// Source-over with a premultiplied source (no channel above its alpha).
inline void BlendPacked(Color32& d, uint32_t s) {
  const uint32_t a = s >> 24;
  if (a == 0) {
    if (s == 0) return;
  } else if (a == 255) {
    Store(d, s);
    return;
  }
  const uint32_t inv = 255 - a, v = Load(d);
  // Both lanes of each word divided by 255, rounded.
  uint32_t rb = (v & 0x00FF00FF) * inv + 0x00800080;
  rb = ((rb + ((rb >> 8) & 0x00FF00FF)) >> 8) & 0x00FF00FF;
  uint32_t ga = ((v >> 8) & 0x00FF00FF) * inv + 0x00800080;
  ga = (ga + ((ga >> 8) & 0x00FF00FF)) & 0xFF00FF00;
  Store(d, s + (rb | ga));
}

// The same from separate channels, kept premultiplied so that no channel spills over.
inline void BlendOver(Color32& d, uint32_t r, uint32_t g, uint32_t b, uint32_t a) {
  a = std::min<uint32_t>(a, 255);
  BlendPacked(d, Pack(std::min(r, a), std::min(g, a), std::min(b, a), a));
}

inline void BlendAdd(Color32& d, uint32_t r, uint32_t g, uint32_t b) {
  d.r = static_cast<uint8_t>(std::min<uint32_t>(255, d.r + r));
  d.g = static_cast<uint8_t>(std::min<uint32_t>(255, d.g + g));
  d.b = static_cast<uint8_t>(std::min<uint32_t>(255, d.b + b));
}

inline uint32_t Unit8(float v) { return static_cast<uint32_t>(std::lround(std::clamp(v, 0.0f, 1.0f) * 255.0f)); }
inline uint32_t Unit256(float v) { return static_cast<uint32_t>(std::lround(std::clamp(v, 0.0f, 1.0f) * 256.0f)); }

// The first and one-past-last pixel whose centre lies in [lo, hi).
inline int FirstPixel(float lo) { return static_cast<int>(std::ceil(lo - 0.5f)); }

// A tint as premultiplied multipliers in 0..256.
struct Tint {
  uint32_t r, g, b, a;
  explicit Tint(Color c)
      : r(Unit256(c.r * c.a)), g(Unit256(c.g * c.a)), b(Unit256(c.b * c.a)), a(Unit256(c.a)) {}
  bool opaqueWhite() const { return r == 256 && g == 256 && b == 256 && a == 256; }
};

// Coverage of a radial fill at a pixel centre, 0..256.
uint32_t RadialCoverage(const RadialFill& f, float px, float py) {
  if (f.amount >= 1) return 256;
  if (f.amount <= 0) return 0;
  const float w = f.x1 - f.x0, h = f.y1 - f.y0;
  const float dx = px - (f.x0 + w / 2), dy = py - (f.y0 + h / 2);
  static constexpr float kOriginAngle[4] = {-kTwoPi / 4, 0, kTwoPi / 4, kTwoPi / 2};
  // Angles are taken in the rectangle's own unit square, so a stretched image sweeps evenly.
  float a = kOriginAngle[std::clamp(f.origin, 0, 3)] - std::atan2(dy / h, dx / w);
  a = std::fmod(a, kTwoPi);
  if (a < 0) a += kTwoPi;
  const float sweep = f.amount * kTwoPi;
  const float radius = std::sqrt(dx * dx + dy * dy);
  // Distance in pixels to the nearer edge of the wedge, positive inside.
  const float dist = a < sweep ? std::min(a, sweep - a) * radius : -std::min(a - sweep, kTwoPi - a) * radius;
  return Unit256(dist + 0.5f);
}

TextureLevel HalfSize(const TextureLevel& src) {
  TextureLevel dst;
  dst.width = std::max(1, src.width / 2);
  dst.height = std::max(1, src.height / 2);
  dst.pixels.resize(static_cast<size_t>(dst.width) * static_cast<size_t>(dst.height));
  auto at = [&](int x, int y) -> const Color32& {
    x = std::min(x, src.width - 1);
    y = std::min(y, src.height - 1);
    return src.pixels[static_cast<size_t>(y) * static_cast<size_t>(src.width) + static_cast<size_t>(x)];
  };
  for (int y = 0; y < dst.height; ++y) {
    for (int x = 0; x < dst.width; ++x) {
      const Color32 &a = at(2 * x, 2 * y), &b = at(2 * x + 1, 2 * y), &c = at(2 * x, 2 * y + 1), &d = at(2 * x + 1, 2 * y + 1);
      dst.pixels[static_cast<size_t>(y) * static_cast<size_t>(dst.width) + static_cast<size_t>(x)] = {
          static_cast<uint8_t>((a.r + b.r + c.r + d.r + 2) / 4), static_cast<uint8_t>((a.g + b.g + c.g + d.g + 2) / 4),
          static_cast<uint8_t>((a.b + b.b + c.b + d.b + 2) / 4), static_cast<uint8_t>((a.a + b.a + c.a + d.a + 2) / 4)};
    }
  }
  return dst;
}

// What a textured quad needs per pixel.
struct TexturedSpan {
  const TextureLevel* level;
  const Tint* tint;
  const RadialFill* radial;
  PixelRect area;
  float fy0, dv;           // texel row (centres at .5) of the first pixel row, and its step
  int32_t startX, stepX;   // texel column of the first pixel, and its step, in 16.16
};

template <bool kPoint, bool kTinted, bool kRadial>
void DrawTextured(Framebuffer& fb, const TexturedSpan& s) {
  const int tw = s.level->width, th = s.level->height;
  const Color32* texels = s.level->pixels.data();
  const Tint& tint = *s.tint;
  for (int y = s.area.y0; y < s.area.y1; ++y) {
    Color32* row = fb.row(y);
    const float fy = s.fy0 + static_cast<float>(y - s.area.y0) * s.dv;
    int iy;
    uint32_t wy;
    if constexpr (kPoint) {
      iy = std::clamp(static_cast<int>(std::floor(fy + 0.5f)), 0, th - 1);
      wy = 0;
    } else {
      const auto fixed = static_cast<int32_t>(std::floor(fy * 65536.0f));
      iy = fixed >> 16;
      wy = static_cast<uint32_t>(fixed >> 8) & 0xFF;
      if (iy < 0) iy = 0, wy = 0;
      if (iy >= th - 1) iy = th - 1, wy = 0;
    }
    const Color32* r0 = texels + static_cast<size_t>(iy) * static_cast<size_t>(tw);
    const Color32* r1 = wy ? r0 + tw : r0;
    int32_t fx = s.startX;
    for (int x = s.area.x0; x < s.area.x1; ++x, fx += s.stepX) {
      uint32_t p;
      if constexpr (kPoint) {
        p = Load(r0[std::clamp((fx + 0x8000) >> 16, 0, tw - 1)]);
      } else {
        int ix = fx >> 16;
        uint32_t wx = static_cast<uint32_t>(fx >> 8) & 0xFF;
        if (ix < 0) ix = 0, wx = 0;
        if (ix >= tw - 1) ix = tw - 1, wx = 0;
        if ((wx | wy) == 0) {
          p = Load(r0[ix]);
        } else {
          const uint32_t top = LerpPixel(Load(r0[ix]), Load(r0[ix + (wx ? 1 : 0)]), wx);
          const uint32_t bottom = LerpPixel(Load(r1[ix]), Load(r1[ix + (wx ? 1 : 0)]), wx);
          p = LerpPixel(top, bottom, wy);
        }
      }
      if ((p >> 24) == 0) continue;  // premultiplied: nothing to add
      if constexpr (kTinted) {
        p = Pack(((p & 0xFF) * tint.r) >> 8, (((p >> 8) & 0xFF) * tint.g) >> 8, (((p >> 16) & 0xFF) * tint.b) >> 8,
                 ((p >> 24) * tint.a) >> 8);
      }
      if constexpr (kRadial) {
        const uint32_t cov = RadialCoverage(*s.radial, static_cast<float>(x) + 0.5f, static_cast<float>(y) + 0.5f);
        if (cov == 0) continue;
        p = ScalePixel(p, cov);
      }
      BlendPacked(row[x], p);
    }
  }
}

}  // namespace

const TextureLevel& PreparedTexture::LevelFor(float texelsPerPixel) const {
  if (point || levels.size() == 1 || !(texelsPerPixel > 1.4f)) return levels.front();
  const int level = static_cast<int>(std::floor(std::log2(texelsPerPixel) + 0.5f));
  return levels[static_cast<size_t>(std::clamp(level, 0, static_cast<int>(levels.size()) - 1))];
}

PreparedTexture PrepareTexture(const std::vector<Color32>& straight, int width, int height, bool point) {
  PreparedTexture t;
  t.point = point;
  TextureLevel base;
  base.width = width;
  base.height = height;
  base.pixels.resize(straight.size());
  for (size_t i = 0; i < straight.size(); ++i) {
    const Color32 s = straight[i];
    base.pixels[i] = {static_cast<uint8_t>(Div255(s.r * s.a)), static_cast<uint8_t>(Div255(s.g * s.a)),
                      static_cast<uint8_t>(Div255(s.b * s.a)), s.a};
  }
  t.levels.push_back(std::move(base));
  if (!point) {
    while (t.levels.back().width > 1 && t.levels.back().height > 1) t.levels.push_back(HalfSize(t.levels.back()));
  }
  return t;
}

void DrawQuad(Framebuffer& fb, PixelRect clip, const Quad& q, const PreparedTexture* texture, const RadialFill* radial) {
  if (!(q.x1 > q.x0) || !(q.y1 > q.y0) || q.tint.a <= 0) return;
  if (radial && radial->amount <= 0) return;
  PixelRect area{FirstPixel(q.x0), FirstPixel(q.y0), FirstPixel(q.x1), FirstPixel(q.y1)};
  area = area.Intersect(clip).Intersect(fb.bounds());
  if (area.empty()) return;
  const Tint tint(q.tint);
  if (getenv("DQ_TRACE")) fprintf(stderr, "DQ q=(%.2f,%.2f)-(%.2f,%.2f) uv=(%.3f,%.3f)-(%.3f,%.3f) tint=(%.2f,%.2f,%.2f,%.2f) area=(%d,%d)-(%d,%d) tex=%dx%d point=%d radial=%d\n", q.x0,q.y0,q.x1,q.y1,q.u0,q.v0,q.u1,q.v1,q.tint.r,q.tint.g,q.tint.b,q.tint.a,area.x0,area.y0,area.x1,area.y1, texture?texture->levels[0].width:0, texture?texture->levels[0].height:0, texture?texture->point:0, radial?1:0);

  if (!texture) {
    // A plain colour: the tint alone, premultiplied.
    const uint32_t a = Unit8(q.tint.a);
    const uint32_t colour = Pack(std::min(a, Unit8(q.tint.r * q.tint.a)), std::min(a, Unit8(q.tint.g * q.tint.a)),
                                 std::min(a, Unit8(q.tint.b * q.tint.a)), a);
    for (int y = area.y0; y < area.y1; ++y) {
      Color32* row = fb.row(y);
      if (!radial) {
        for (int x = area.x0; x < area.x1; ++x) BlendPacked(row[x], colour);
        continue;
      }
      for (int x = area.x0; x < area.x1; ++x) {
        const uint32_t cov = RadialCoverage(*radial, static_cast<float>(x) + 0.5f, static_cast<float>(y) + 0.5f);
        if (cov) BlendPacked(row[x], ScalePixel(colour, cov));
      }
    }
    return;
  }

  const float texelsX = std::abs(q.u1 - q.u0) * static_cast<float>(texture->levels[0].width) / (q.x1 - q.x0);
  const float texelsY = std::abs(q.v1 - q.v0) * static_cast<float>(texture->levels[0].height) / (q.y1 - q.y0);
  const TextureLevel& level = texture->LevelFor(std::max(texelsX, texelsY));

  TexturedSpan span;
  span.level = &level;
  span.tint = &tint;
  span.radial = radial;
  span.area = area;
  // Texel coordinates (texel centres at .5) in 16.16 fixed point, stepping once per pixel.
  const float du = (q.u1 - q.u0) / (q.x1 - q.x0) * static_cast<float>(level.width);
  span.dv = (q.v1 - q.v0) / (q.y1 - q.y0) * static_cast<float>(level.height);
  span.fy0 = q.v0 * static_cast<float>(level.height) + (static_cast<float>(area.y0) + 0.5f - q.y0) * span.dv - 0.5f;
  const float fx0 = q.u0 * static_cast<float>(level.width) + (static_cast<float>(area.x0) + 0.5f - q.x0) * du - 0.5f;
  span.stepX = static_cast<int32_t>(std::lround(du * 65536.0f));
  span.startX = static_cast<int32_t>(std::lround(fx0 * 65536.0f));

  // One loop per combination, so that the per-pixel work has no decisions it does not need.
  const bool tinted = !tint.opaqueWhite();
  if (texture->point) {
    if (radial) DrawTextured<true, true, true>(fb, span);
    else if (tinted) DrawTextured<true, true, false>(fb, span);
    else DrawTextured<true, false, false>(fb, span);
  } else {
    if (radial) DrawTextured<false, true, true>(fb, span);
    else if (tinted) DrawTextured<false, true, false>(fb, span);
    else DrawTextured<false, false, false>(fb, span);
  }
}

void DrawMask(Framebuffer& fb, PixelRect clip, int left, int top, int width, int height, const uint8_t* alpha,
              Color tint) {
  if (tint.a <= 0) return;
  PixelRect area{left, top - height, left + width, top};
  area = area.Intersect(clip).Intersect(fb.bounds());
  if (area.empty()) return;
  const uint32_t r = Unit8(tint.r * tint.a), g = Unit8(tint.g * tint.a), b = Unit8(tint.b * tint.a), a = Unit8(tint.a);
  for (int y = area.y0; y < area.y1; ++y) {
    Color32* row = fb.row(y);
    const uint8_t* src = alpha + static_cast<size_t>(top - 1 - y) * static_cast<size_t>(width);
    for (int x = area.x0; x < area.x1; ++x) {
      const uint32_t m = src[x - left];
      if (m == 0) continue;
      BlendOver(row[x], Div255(r * m), Div255(g * m), Div255(b * m), Div255(a * m));
    }
  }
}

void DrawPolyline(Framebuffer& fb, PixelRect clip, const std::vector<Vec2>& points, const LineStyle& style) {
  if (points.size() < 2) return;
  const size_t n = points.size();
  std::vector<float> along(n, 0);
  for (size_t i = 1; i < n; ++i) {
    const Vec2 d = points[i] - points[i - 1];
    along[i] = along[i - 1] + std::sqrt(d.x * d.x + d.y * d.y);
  }
  const float total = along.back() > 0 ? along.back() : 1;
  const float maxHalf = std::max(style.startWidth, style.endWidth) / 2;
  const float glowReach = style.glow > 0 ? maxHalf * 4 + 3 : 0;
  const float pad = maxHalf + glowReach + 1;

  float minX = points[0].x, maxX = minX, minY = points[0].y, maxY = minY;
  for (const Vec2& p : points) {
    minX = std::min(minX, p.x), maxX = std::max(maxX, p.x);
    minY = std::min(minY, p.y), maxY = std::max(maxY, p.y);
  }
  PixelRect box{static_cast<int>(std::floor(minX - pad)), static_cast<int>(std::floor(minY - pad)),
                static_cast<int>(std::ceil(maxX + pad)) + 1, static_cast<int>(std::ceil(maxY + pad)) + 1};
  box = box.Intersect(clip).Intersect(fb.bounds());
  if (box.empty()) return;
  const int bw = box.x1 - box.x0, bh = box.y1 - box.y0;

  // Each pixel keeps the strongest of the segments near it, so joints do not draw twice.
  struct Cell {
    float core = 0, hot = 0, glow = 0, t = 0;
  };
  std::vector<Cell> cells(static_cast<size_t>(bw) * static_cast<size_t>(bh));

  for (size_t i = 0; i + 1 < n; ++i) {
    const Vec2 a = points[i], b = points[i + 1];
    const Vec2 d = b - a;
    const float len2 = d.x * d.x + d.y * d.y;
    const float len = std::sqrt(len2);
    PixelRect seg{static_cast<int>(std::floor(std::min(a.x, b.x) - pad)), static_cast<int>(std::floor(std::min(a.y, b.y) - pad)),
                  static_cast<int>(std::ceil(std::max(a.x, b.x) + pad)) + 1,
                  static_cast<int>(std::ceil(std::max(a.y, b.y) + pad)) + 1};
    seg = seg.Intersect(box);
    for (int y = seg.y0; y < seg.y1; ++y) {
      Cell* cellRow = cells.data() + static_cast<size_t>(y - box.y0) * static_cast<size_t>(bw);
      const float py = static_cast<float>(y) + 0.5f;
      for (int x = seg.x0; x < seg.x1; ++x) {
        const float px = static_cast<float>(x) + 0.5f;
        float s = len2 > 0 ? ((px - a.x) * d.x + (py - a.y) * d.y) / len2 : 0;
        s = std::clamp(s, 0.0f, 1.0f);
        const float qx = a.x + d.x * s - px, qy = a.y + d.y * s - py;
        const float t = (along[i] + s * len) / total;
        const float half = Lerp(style.startWidth, style.endWidth, t) / 2;
        const float reachAll = half + glowReach + 0.5f, dist2 = qx * qx + qy * qy;
        if (dist2 > reachAll * reachAll) continue;
        const float dist = std::sqrt(dist2);
        // Lines thinner than a pixel fade instead of breaking up.
        float core = half >= 0.5f ? std::clamp(half - dist + 0.5f, 0.0f, 1.0f)
                                  : std::clamp(1 - dist, 0.0f, 1.0f) * half * 2;
        Cell& cell = cellRow[x - box.x0];
        if (core > cell.core) {
          cell.core = core;
          cell.t = t;
        }
        if (style.glow > 0) {
          const float reach = half * 4 + 3;
          const float g = dist < reach ? (1 - dist / reach) * (1 - dist / reach) * style.glow : 0;
          if (g > cell.glow) {
            cell.glow = g;
            if (cell.core == 0) cell.t = t;
          }
          const float hot = half > 0 ? std::clamp(1 - dist / (half * 0.6f), 0.0f, 1.0f) : 0;
          cell.hot = std::max(cell.hot, hot);
        }
      }
    }
  }

  for (int y = box.y0; y < box.y1; ++y) {
    Color32* row = fb.row(y);
    const Cell* cellRow = cells.data() + static_cast<size_t>(y - box.y0) * static_cast<size_t>(bw);
    for (int x = box.x0; x < box.x1; ++x) {
      const Cell& cell = cellRow[x - box.x0];
      if (cell.core <= 0 && cell.glow <= 0) continue;
      const Color c{Lerp(style.startColor.r, style.endColor.r, cell.t), Lerp(style.startColor.g, style.endColor.g, cell.t),
                    Lerp(style.startColor.b, style.endColor.b, cell.t), Lerp(style.startColor.a, style.endColor.a, cell.t)};
      if (cell.glow > 0) {
        const float k = cell.glow * c.a;
        BlendAdd(row[x], Unit8(c.r * k), Unit8(c.g * k), Unit8(c.b * k));
      }
      if (cell.core > 0) {
        // A glowing line is white-hot along its middle.
        const float w = cell.hot * 0.85f;
        const float r = Lerp(c.r, 1, w), g = Lerp(c.g, 1, w), b = Lerp(c.b, 1, w);
        const float a = c.a * cell.core;
        BlendOver(row[x], Unit8(r * a), Unit8(g * a), Unit8(b * a), Unit8(a));
      }
    }
  }
}

void DrawDot(Framebuffer& fb, PixelRect clip, float cx, float cy, float radius, Color color) {
  if (color.a <= 0 || !(radius > 0)) return;
  // A dot smaller than a pixel keeps a pixel's size and loses brightness instead.
  float alphaScale = 1;
  if (radius < 0.75f) {
    alphaScale = (radius * radius) / (0.75f * 0.75f);
    radius = 0.75f;
  }
  PixelRect area{static_cast<int>(std::floor(cx - radius)), static_cast<int>(std::floor(cy - radius)),
                 static_cast<int>(std::ceil(cx + radius)) + 1, static_cast<int>(std::ceil(cy + radius)) + 1};
  area = area.Intersect(clip).Intersect(fb.bounds());
  if (area.empty()) return;
  const float inv = 1 / (radius * radius);
  const float a = std::clamp(color.a, 0.0f, 1.0f) * alphaScale;
  for (int y = area.y0; y < area.y1; ++y) {
    Color32* row = fb.row(y);
    const float dy = static_cast<float>(y) + 0.5f - cy;
    for (int x = area.x0; x < area.x1; ++x) {
      const float dx = static_cast<float>(x) + 0.5f - cx;
      const float r2 = (dx * dx + dy * dy) * inv;
      if (r2 >= 1) continue;
      const float k = (1 - r2) * (1 - r2) * a;
      BlendOver(row[x], Unit8(color.r * k), Unit8(color.g * k), Unit8(color.b * k), Unit8(k));
    }
  }
}

}  // namespace engine
