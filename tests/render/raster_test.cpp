// Quads and lines from the rasteriser against a plain, pixel-by-pixel rendition of the same rules:
// texel positions stepped in 16.16 fixed point, bilinear steps rounded down (or the nearest
// texel), the tint and a radial fill's coverage as multipliers out of 256, source-over
// rounded to the nearest level, or for light a saturating sum. However the rasteriser gets
// there, every byte must agree: textures with clear borders, empty rows and opaque parts,
// mirrored and clamped texture coordinates, shrunken sprites, clips, odd widths and
// see-through backgrounds.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <random>
#include <vector>

#include "platform/render/framebuffer.h"
#include "platform/render/raster.h"

namespace {

using engine::Color;
using engine::Color32;
using engine::Framebuffer;
using engine::PixelRect;
using engine::PreparedTexture;
using engine::Quad;
using engine::RadialFill;
using engine::TextureLevel;

// Holds a colour as plain ints, so that products, sums and shifts keep their full value until the
// blend functions narrow them to bytes. Over and Add take the colour channels as already
// multiplied by alpha.
struct Channels {
  int r = 0, g = 0, b = 0, a = 0;
};

// Clamps to 0..1, scales, then rounds to the nearest whole number. A scale of 255 gives byte
// levels; 256 gives multipliers, where 1.0 becomes 256 and a later shift by 8 leaves a value
// unchanged.
int Unit(float v, float scale) { return static_cast<int>(std::lround(std::clamp(v, 0.0f, 1.0f) * scale)); }
// Works on doubled numbers so that integer division rounds to nearest: 127 gives 509 / 510 = 0 and
// 128 gives 511 / 510 = 1. It needs x to be non-negative, as integer division truncates towards
// zero.
int Div255(int x) { return (2 * x + 255) / 510; }  // x / 255 rounded, halves up

Channels Texel(const TextureLevel& level, int x, int y) {
  const Color32 c = level.pixels[static_cast<size_t>(y) * static_cast<size_t>(level.width) + static_cast<size_t>(x)];
  return {c.r, c.g, c.b, c.a};
}

// Blends p towards q by w out of 256, rounding down. With w = 0 the result is exactly p; going
// from 10 to 11 with w = 255 gives 2815 >> 8 = 10, not 11. That loss is part of the rule and must
// not be rounded away.
Channels Lerp(Channels p, Channels q, int w) {
  auto one = [w](int a, int b) { return (a * (256 - w) + b * w) >> 8; };
  return {one(p.r, q.r), one(p.g, q.g), one(p.b, q.b), one(p.a, q.a)};
}

// A multiplier of 256 keeps the value and smaller ones round down: 255 by 128 is 32640 >> 8 = 127.
Channels Scale(Channels p, int m) { return {p.r * m >> 8, p.g * m >> 8, p.b * m >> 8, p.a * m >> 8}; }

void Over(Color32& d, Channels s) {
  // Only a shortcut: with an all-zero source keep is 255, and Div255(d * 255) gives back d
  // exactly. A source with zero alpha but some colour still goes on to be added.
  if (s.r == 0 && s.g == 0 && s.b == 0 && s.a == 0) return;
  const int keep = 255 - s.a;
  // The sum fits a byte as long as no source channel exceeds the source alpha, since the
  // background adds at most 255 - s.a. For example, source 100 with alpha 128 over 200 gives 100 +
  // Div255(200 * 127) = 100 + 100 = 200.
  d = {static_cast<uint8_t>(s.r + Div255(d.r * keep)), static_cast<uint8_t>(s.g + Div255(d.g * keep)),
       static_cast<uint8_t>(s.b + Div255(d.b * keep)), static_cast<uint8_t>(s.a + Div255(d.a * keep))};
}

// Additive: the colour channels add up, saturating; the alpha stays.
void Add(Color32& d, Channels s) {
  d = {static_cast<uint8_t>(std::min(255, d.r + s.r)), static_cast<uint8_t>(std::min(255, d.g + s.g)),
       static_cast<uint8_t>(std::min(255, d.b + s.b)), d.a};
}

// The wedge of a radial fill, 0..256 at a pixel centre, softened over a pixel at its edges.
int Coverage(const RadialFill& f, float px, float py) {
  constexpr float kTwoPi = 6.28318530718f;
  // A full fill has to leave early: its two edges would meet at the origin angle, and the
  // softening below would draw a half-covered seam there.
  if (f.amount >= 1) return 256;
  if (f.amount <= 0) return 0;
  const float w = f.x1 - f.x0, h = f.y1 - f.y0;
  // The offset from the centre is kept in pixels for the radius, but divided by the rectangle's
  // size for the angle. In a rectangle that is not square, an eighth of a turn therefore still
  // points at a corner.
  const float dx = px - (f.x0 + w / 2), dy = py - (f.y0 + h / 2);
  static constexpr float kOriginAngle[4] = {-kTwoPi / 4, 0, kTwoPi / 4, kTwoPi / 2};
  // Measured from the origin's angle towards decreasing atan2 angles, so a is how far the sweep
  // must turn to reach this pixel.
  float a = kOriginAngle[std::clamp(f.origin, 0, 3)] - std::atan2(dy / h, dx / w);
  // fmod keeps the sign of its argument, so negative angles are lifted into 0..2 pi. With origin 1
  // and a pixel at +pi/2, a is -pi/2 and becomes 3 pi/2; a half fill sweeps only pi, so that pixel
  // is outside.
  a = std::fmod(a, kTwoPi);
  if (a < 0) a += kTwoPi;
  const float sweep = f.amount * kTwoPi;
  const float radius = std::sqrt(dx * dx + dy * dy);
  // The angle to the nearer of the wedge's two edges, times the radius, is an arc length in
  // pixels: positive inside the wedge, negative outside.
  const float dist = a < sweep ? std::min(a, sweep - a) * radius : -std::min(a - sweep, kTwoPi - a) * radius;
  // Half a pixel inside an edge or further gives 256, on the edge 128, and half a pixel outside or
  // further 0.
  return Unit(dist + 0.5f, 256);
}

// Paints one quad by the rules DrawQuad is held to. The pixel area is fixed first, then a plain
// colour or a sampled texel is tinted, scaled by the fill's coverage and blended. The order of the
// roundings decides the bytes, so steps cannot be merged or swapped.
void ReferenceQuad(Framebuffer& fb, PixelRect clip, const Quad& q, const PreparedTexture* texture,
                   const RadialFill* radial) {
  // Written as negated comparisons so that a NaN edge is turned away along with empty and reversed
  // quads.
  if (!(q.x1 > q.x0) || !(q.y1 > q.y0) || q.tint.a <= 0) return;
  if (radial && radial->amount <= 0) return;
  // Finds the first pixel whose centre lies at or beyond v: 2.5 gives 2 and 2.6 gives 3. Used for
  // both ends it makes a half-open range, so 2.5 to 5.5 covers pixels 2, 3 and 4, and two quads
  // sharing an edge neither overlap nor leave a gap.
  auto first = [](float v) { return static_cast<int>(std::ceil(v - 0.5f)); };
  const PixelRect area = PixelRect{first(q.x0), first(q.y0), first(q.x1), first(q.y1)}.Intersect(clip).Intersect(fb.bounds());
  if (area.empty()) return;
  auto cover = [&](int x, int y) {
    return radial ? Coverage(*radial, static_cast<float>(x) + 0.5f, static_cast<float>(y) + 0.5f) : 256;
  };

  if (!texture) {
    const int a = Unit(q.tint.a, 255);
    // Colours are multiplied by alpha before rounding, then capped at the rounded alpha. Without
    // the cap a tint above 1 could push the sum in Over past 255.
    const Channels c{std::min(a, Unit(q.tint.r * q.tint.a, 255)), std::min(a, Unit(q.tint.g * q.tint.a, 255)),
                     std::min(a, Unit(q.tint.b * q.tint.a, 255)), a};
    for (int y = area.y0; y < area.y1; ++y) {
      for (int x = area.x0; x < area.x1; ++x) {
        const int cov = cover(x, y);
        if (!cov) continue;
        if (q.additive) Add(fb.row(y)[x], Scale(c, cov));
        else Over(fb.row(y)[x], Scale(c, cov));
      }
    }
    return;
  }

  // The tint's alpha is multiplied into its colour multipliers too, because Over does not weigh a
  // source colour by its alpha.
  const Channels tint{Unit(q.tint.r * q.tint.a, 256), Unit(q.tint.g * q.tint.a, 256), Unit(q.tint.b * q.tint.a, 256),
                      Unit(q.tint.a, 256)};
  // Texels of the largest level per screen pixel, without sign so that mirrored quads count the
  // same. A width of 64 texels drawn over 16 pixels gives 4; the more strongly shrunken axis picks
  // the level for both.
  const float texelsX = std::abs(q.u1 - q.u0) * static_cast<float>(texture->levels[0].width) / (q.x1 - q.x0);
  const float texelsY = std::abs(q.v1 - q.v0) * static_cast<float>(texture->levels[0].height) / (q.y1 - q.y0);
  const TextureLevel& level = texture->LevelFor(std::max(texelsX, texelsY));
  const int tw = level.width, th = level.height;
  // From here on positions are in texels of the chosen level. The steps keep their sign, so a
  // mirrored quad walks backwards through the texture.
  const float du = (q.u1 - q.u0) / (q.x1 - q.x0) * static_cast<float>(tw);
  const float dv = (q.v1 - q.v0) / (q.y1 - q.y0) * static_cast<float>(th);
  // Adding 0.5 takes the pixel's centre, and taking 0.5 away makes whole numbers fall on texel
  // centres. Four texels drawn over four pixels from 0 start at exactly 0 and step by 1, so no
  // neighbour is mixed in.
  const float fy0 = q.v0 * static_cast<float>(th) + (static_cast<float>(area.y0) + 0.5f - q.y0) * dv - 0.5f;
  const float fx0 = q.u0 * static_cast<float>(tw) + (static_cast<float>(area.x0) + 0.5f - q.x0) * du - 0.5f;
  // The step is rounded once and then multiplied by the column's distance from area.x0, so its
  // error grows along the row. The clipped left edge is therefore part of the result: a different
  // origin can change the low bits of a weight.
  const auto stepX = static_cast<int32_t>(std::lround(du * 65536.0f));
  const auto startX = static_cast<int32_t>(std::lround(fx0 * 65536.0f));

  for (int y = area.y0; y < area.y1; ++y) {
    // Unlike columns, rows are worked out afresh in floating point and only then turned into fixed
    // point, rounding down.
    const float fy = fy0 + static_cast<float>(y - area.y0) * dv;
    int iy, wy = 0;
    if (texture->point) {
      iy = std::clamp(static_cast<int>(std::floor(fy + 0.5f)), 0, th - 1);
    } else {
      const auto fixed = static_cast<int32_t>(std::floor(fy * 65536.0f));
      // The whole part picks the row and the top eight fraction bits are the weight of the row
      // after it: 2.75 is 180224, giving row 2 and weight 192. The shift rounds negative positions
      // down, so -0.25 becomes row -1 and is clamped below.
      iy = fixed >> 16;
      wy = (fixed >> 8) & 0xFF;
      if (iy < 0) iy = 0, wy = 0;
      // Clearing the weight as well as clamping the row keeps iy + 1 from being read beyond the
      // last row, also in a texture one texel high.
      if (iy >= th - 1) iy = th - 1, wy = 0;
    }
    for (int x = area.x0; x < area.x1; ++x) {
      const int32_t fx = startX + (x - area.x0) * stepX;
      Channels p;
      if (texture->point) {
        // 0x8000 is half a texel in 16.16, so the shift rounds to the nearest texel, as the row
        // does with its 0.5.
        p = Texel(level, std::clamp((fx + 0x8000) >> 16, 0, tw - 1), iy);
      } else {
        int ix = fx >> 16, wx = (fx >> 8) & 0xFF;
        if (ix < 0) ix = 0, wx = 0;
        if (ix >= tw - 1) ix = tw - 1, wx = 0;
        // With no weight the neighbour is the texel itself, so the last column does not read past
        // the row's end.
        const int next = wx ? ix + 1 : ix;
        // Columns are mixed before rows, with a rounding down after each mix; doing the rows first
        // could give other bytes.
        const Channels top = Lerp(Texel(level, ix, iy), Texel(level, next, iy), wx);
        const Channels bottom = wy ? Lerp(Texel(level, ix, iy + 1), Texel(level, next, iy + 1), wx) : top;
        p = Lerp(top, bottom, wy);
      }
      // A sample whose alpha comes to zero paints nothing, for light as well as for ordinary
      // blending.
      if (p.a == 0) continue;
      // Tint and coverage are applied one after the other, each rounding down. A value of 2 with
      // both at 192 goes to 1 and then 0, whereas one combined multiplier of 144 would give 1.
      p = {p.r * tint.r >> 8, p.g * tint.g >> 8, p.b * tint.b >> 8, p.a * tint.a >> 8};
      const int cov = cover(x, y);
      if (cov == 0) continue;
      if (q.additive) Add(fb.row(y)[x], Scale(p, cov));
      else Over(fb.row(y)[x], Scale(p, cov));
    }
  }
}

// A polyline: every pixel takes the strongest core, glow and white-hot middle of all segments
// (however far), coloured where along the line the strongest of them was; the glow is added,
// the core blended over it.
void ReferencePolyline(Framebuffer& fb, PixelRect clip, const std::vector<engine::Vec2>& points,
                       const engine::LineStyle& style) {
  if (points.size() < 2) return;
  const size_t n = points.size();
  // Distance travelled up to each point, so that colour and width change evenly with length and
  // not with the number of points.
  std::vector<float> along(n, 0);
  for (size_t i = 1; i < n; ++i) {
    const engine::Vec2 d = points[i] - points[i - 1];
    along[i] = along[i - 1] + std::sqrt(d.x * d.x + d.y * d.y);
  }
  // When all points coincide the length is zero; dividing by 1 instead leaves t at 0, the start of
  // the line.
  const float total = along.back() > 0 ? along.back() : 1;
  const float maxHalf = std::max(style.startWidth, style.endWidth) / 2;
  const float glowReach = style.glow > 0 ? maxHalf * 4 + 3 : 0;
  // The strongest core, hot and glow at one pixel may come from different segments; t is the
  // single position along the line that colours them.
  struct Cell {
    float core = 0, hot = 0, glow = 0, t = 0;
  };
  const PixelRect area = clip.Intersect(fb.bounds());
  if (area.empty()) return;
  std::vector<Cell> cells(static_cast<size_t>(fb.width()) * static_cast<size_t>(fb.height()));
  for (size_t i = 0; i + 1 < n; ++i) {
    const engine::Vec2 a = points[i], d = points[i + 1] - a;
    const float len2 = d.x * d.x + d.y * d.y, len = std::sqrt(len2);
    for (int y = area.y0; y < area.y1; ++y) {
      for (int x = area.x0; x < area.x1; ++x) {
        const float px = static_cast<float>(x) + 0.5f, py = static_cast<float>(y) + 0.5f;
        // The nearest point on the segment. Clamping to its ends gives round caps and joints, and
        // a segment of no length counts as its first point.
        const float s = std::clamp(len2 > 0 ? ((px - a.x) * d.x + (py - a.y) * d.y) / len2 : 0.0f, 0.0f, 1.0f);
        const float qx = a.x + d.x * s - px, qy = a.y + d.y * s - py;
        const float t = (along[i] + s * len) / total;
        const float half = (style.startWidth + (style.endWidth - style.startWidth) * t) / 2;
        const float reachAll = half + glowReach + 0.5f, dist2 = qx * qx + qy * qy;
        if (dist2 > reachAll * reachAll) continue;
        const float dist = std::sqrt(dist2);
        // From one pixel of width up, the edge is a ramp one pixel wide: with half = 2, distance
        // 1.5 gives 1, 2 gives 0.5 and 2.5 gives 0. Thinner lines keep a fixed one-pixel falloff
        // and fade with their width instead. At half = 0.5 both formulas give 1 - dist, so a
        // tapering line has no jump.
        const float core = half >= 0.5f ? std::clamp(half - dist + 0.5f, 0.0f, 1.0f)
                                        : std::clamp(1 - dist, 0.0f, 1.0f) * half * 2;
        Cell& cell = cells[static_cast<size_t>(y) * static_cast<size_t>(fb.width()) + static_cast<size_t>(x)];
        // Strictly greater, so on a tie the earlier segment keeps its position, and with it the
        // colour.
        if (core > cell.core) cell.core = core, cell.t = t;
        if (style.glow > 0) {
          const float reach = half * 4 + 3;
          // Falls off with the square: half = 2 reaches 11 pixels, and at 5.5 a quarter of the
          // glow is left.
          const float g = dist < reach ? (1 - dist / reach) * (1 - dist / reach) * style.glow : 0;
          if (g > cell.glow) {
            cell.glow = g;
            // The glow decides the position only while no core has touched the pixel; a later core
            // overwrites it.
            if (cell.core == 0) cell.t = t;
          }
          // Full on the centre line and gone at 0.6 of the half width. It is gathered only for
          // glowing lines, so others keep their plain colour.
          cell.hot = std::max(cell.hot, half > 0 ? std::clamp(1 - dist / (half * 0.6f), 0.0f, 1.0f) : 0.0f);
        }
      }
    }
  }
  auto lerp = [](float p, float q, float t) { return p + (q - p) * t; };
  for (int y = area.y0; y < area.y1; ++y) {
    for (int x = area.x0; x < area.x1; ++x) {
      const Cell& cell = cells[static_cast<size_t>(y) * static_cast<size_t>(fb.width()) + static_cast<size_t>(x)];
      if (cell.core <= 0 && cell.glow <= 0) continue;
      const Color c{lerp(style.startColor.r, style.endColor.r, cell.t), lerp(style.startColor.g, style.endColor.g, cell.t),
                    lerp(style.startColor.b, style.endColor.b, cell.t), lerp(style.startColor.a, style.endColor.a, cell.t)};
      Color32& d = fb.row(y)[x];
      // The glow goes in before the core, so that a blended core covers it. It is added whatever
      // style.additive says and leaves the background's alpha alone.
      if (cell.glow > 0) {
        const float k = cell.glow * c.a;
        d.r = static_cast<uint8_t>(std::min(255, d.r + Unit(c.r * k, 255)));
        d.g = static_cast<uint8_t>(std::min(255, d.g + Unit(c.g * k, 255)));
        d.b = static_cast<uint8_t>(std::min(255, d.b + Unit(c.b * k, 255)));
      }
      if (cell.core > 0) {
        // At most 85% of the way to white, on the colours only; the alpha is not raised by the hot
        // middle.
        const float w = cell.hot * 0.85f, a = c.a * cell.core;
        const int alpha = Unit(a, 255);
        const Channels core{std::min(alpha, Unit(lerp(c.r, 1, w) * a, 255)), std::min(alpha, Unit(lerp(c.g, 1, w) * a, 255)),
                            std::min(alpha, Unit(lerp(c.b, 1, w) * a, 255)), alpha};
        if (style.additive) Add(d, core);
        else Over(d, core);
      }
    }
  }
}

// Random inputs from a fixed seed. Each test gets its own fixture and so starts the sequence
// afresh, which makes a failing round repeatable. Adding, removing or reordering a draw changes
// the cases that follow it.
class RasterTest : public ::testing::Test {
 protected:
  std::mt19937 random_{20240611};

  float Uniform(float lo, float hi) { return std::uniform_real_distribution<float>(lo, hi)(random_); }
  int Between(int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(random_); }
  bool OneIn(int n) { return Between(1, n) == 1; }
  uint8_t Byte() { return static_cast<uint8_t>(Between(0, 255)); }
  // Mostly the extremes and their neighbours, which take their own ways through the rasteriser.
  uint8_t Alpha() {
    static constexpr uint8_t kEdges[] = {0, 255, 0, 255, 1, 254};
    // Six results in nine pick from the table, so 0 and 255 come up about twice in nine each, 1
    // and 254 once in nine, and a random byte in the remaining third.
    const int k = Between(0, 8);
    return k < 6 ? kEdges[k] : Byte();
  }

  // Straight-alpha texels with a see-through border, some empty rows and opaque stretches.
  std::vector<Color32> Texels(int w, int h) {
    std::vector<Color32> texels(static_cast<size_t>(w) * static_cast<size_t>(h));
    // Each pair is drawn from its own half, so left never passes right; when they are equal the
    // texture has no inside at all.
    const int left = Between(0, w / 2), right = Between(w / 2, w), bottom = Between(0, h / 2), top = Between(h / 2, h);
    const bool opaque = OneIn(4);
    const bool solidInside = OneIn(3);  // an opaque core in a clear border
    for (int y = 0; y < h; ++y) {
      const bool emptyRow = OneIn(6);
      for (int x = 0; x < w; ++x) {
        const bool inside = x >= left && x < right && y >= bottom && y < top && !emptyRow;
        // An opaque texture overrides the border and the empty rows.
        const uint8_t a = opaque ? 255 : inside ? (solidInside ? uint8_t{255} : Alpha()) : 0;
        texels[static_cast<size_t>(y) * static_cast<size_t>(w) + static_cast<size_t>(x)] = {Byte(), Byte(), Byte(), a};
      }
    }
    return texels;
  }

  Framebuffer Background(int w, int h) {
    Framebuffer fb(w, h);
    for (int y = 0; y < h; ++y) {
      // Colours are drawn independently of alpha and may exceed it. Over still fits a byte then,
      // as its bound rests on the source alone.
      for (int x = 0; x < w; ++x) fb.row(y)[x] = {Byte(), Byte(), Byte(), OneIn(2) ? uint8_t{255} : Byte()};
    }
    return fb;
  }

  // Half of the values are exactly 0 or 1; the rest may run past the texture and get clamped. A
  // first coordinate above the second mirrors the quad, and two equal ones stretch a single
  // position over it.
  float Coordinate() {
    const int k = Between(0, 3);
    return k == 0 ? 0.0f : k == 1 ? 1.0f : Uniform(-0.25f, 1.25f);
  }
};

// Stops at the first difference and fills where only then. The drawn picture goes first, as the
// message reads "a instead of b", and b must be at least as large as a.
bool Same(const Framebuffer& a, const Framebuffer& b, std::string* where) {
  for (int y = 0; y < a.height(); ++y) {
    for (int x = 0; x < a.width(); ++x) {
      const Color32 p = a.At(x, y), q = b.At(x, y);
      if (!(p == q)) {
        *where = "pixel " + std::to_string(x) + "," + std::to_string(y) + ": " + std::to_string(p.r) + " " +
                 std::to_string(p.g) + " " + std::to_string(p.b) + " " + std::to_string(p.a) + " instead of " +
                 std::to_string(q.r) + " " + std::to_string(q.g) + " " + std::to_string(q.b) + " " + std::to_string(q.a);
        return false;
      }
    }
  }
  return true;
}

TEST_F(RasterTest, TexturedQuadsMatchThePixelByPixelRulesToTheByte) {
  constexpr int kW = 47, kH = 33;
  for (int round = 0; round < 3000; ++round) {
    // One size in five is forced to 1, where the first and last texel are the same and both clamps
    // apply. Larger textures on small quads reach the shrunken levels.
    const int tw = OneIn(5) ? 1 : Between(1, OneIn(3) ? 70 : 20), th = OneIn(5) ? 1 : Between(1, OneIn(3) ? 70 : 20);
    const bool point = OneIn(4);
    const PreparedTexture texture = engine::PrepareTexture(Texels(tw, th), tw, th, point);

    Quad q;
    q.x0 = Uniform(-20, kW);
    q.y0 = Uniform(-20, kH);
    // The narrowest quads may miss every pixel centre, in which case nothing may be drawn.
    q.x1 = q.x0 + Uniform(0.2f, OneIn(4) ? 8.0f : 70.0f);
    q.y1 = q.y0 + Uniform(0.2f, OneIn(4) ? 8.0f : 50.0f);
    q.u0 = Coordinate(), q.u1 = Coordinate(), q.v0 = Coordinate(), q.v1 = Coordinate();
    if (OneIn(2)) q.u0 = 0, q.u1 = 1, q.v0 = 0, q.v1 = 1;
    if (OneIn(2)) q.tint = {Uniform(0, 1), Uniform(0, 1), Uniform(0, 1), OneIn(2) ? 1.0f : Uniform(0, 1)};
    RadialFill radial{q.x0, q.y0, q.x1, q.y1, Between(0, 3), Uniform(0.05f, 1)};
    const bool useRadial = OneIn(6);
    q.additive = OneIn(4);
    // The random clip may stick out of the framebuffer or have its ends reversed, which must count
    // as empty.
    const PixelRect clip = OneIn(2) ? PixelRect{0, 0, kW, kH}
                                    : PixelRect{Between(-5, kW), Between(-5, kH), Between(0, kW + 5), Between(0, kH + 5)};

    Framebuffer drawn = Background(kW, kH);
    // Copied, not generated again, since another call to Background would give different pixels.
    Framebuffer expected = drawn;
    engine::DrawQuad(drawn, clip, q, &texture, useRadial ? &radial : nullptr);
    ReferenceQuad(expected, clip, q, &texture, useRadial ? &radial : nullptr);
    std::string where;
    ASSERT_TRUE(Same(drawn, expected, &where))
        << "round " << round << ": " << tw << "x" << th << (point ? " point" : " bilinear") << ", quad " << q.x0 << ","
        << q.y0 << " - " << q.x1 << "," << q.y1 << ", uv " << q.u0 << "," << q.v0 << " - " << q.u1 << "," << q.v1
        << (useRadial ? ", radial" : "") << (q.additive ? ", additive" : "") << "; " << where;
  }
}

// What the renderer relies on to draw only part of the screen: a quad drawn in pieces
// through scissors is the quad drawn whole; it changes nothing outside QuadArea; and where
// QuadReplaces or QuadCover say so, what was beneath does not show at all.
TEST_F(RasterTest, QuadsDrawnInPiecesAreTheWholeQuadAndStayInsideTheirArea) {
  constexpr int kW = 41, kH = 37;
  int64_t covered = 0;
  for (int round = 0; round < 1500; ++round) {
    const bool textured = !OneIn(4);
    const int tw = Between(1, OneIn(3) ? 70 : 20), th = Between(1, OneIn(3) ? 70 : 20);
    const PreparedTexture texture = engine::PrepareTexture(Texels(tw, th), tw, th, OneIn(4));
    Quad q;
    q.x0 = Uniform(-20, kW);
    q.y0 = Uniform(-20, kH);
    q.x1 = q.x0 + Uniform(0.2f, 70.0f);
    q.y1 = q.y0 + Uniform(0.2f, 50.0f);
    q.u0 = Coordinate(), q.u1 = Coordinate(), q.v0 = Coordinate(), q.v1 = Coordinate();
    if (OneIn(2)) q.tint = {Uniform(0, 1), Uniform(0, 1), Uniform(0, 1), OneIn(2) ? 1.0f : Uniform(0, 1)};
    RadialFill radial{q.x0, q.y0, q.x1, q.y1, Between(0, 3), Uniform(0.05f, 1)};
    const RadialFill* fill = OneIn(6) ? &radial : nullptr;
    const PreparedTexture* tex = textured ? &texture : nullptr;
    const PixelRect clip = OneIn(2) ? PixelRect{0, 0, kW, kH}
                                    : PixelRect{Between(-5, kW), Between(-5, kH), Between(0, kW + 5), Between(0, kH + 5)};

    const Framebuffer background = Background(kW, kH);
    Framebuffer whole = background;
    engine::DrawQuad(whole, clip, q, tex, fill);
    // Four tiles split at a random point, each drawn through its own scissor.
    Framebuffer pieces = background;
    const int sx = Between(0, kW), sy = Between(0, kH);
    for (const PixelRect tile : {PixelRect{0, 0, sx, sy}, PixelRect{sx, 0, kW, sy}, PixelRect{0, sy, sx, kH},
                                 PixelRect{sx, sy, kW, kH}}) {
      engine::DrawQuad(pieces, clip, q, tex, fill, tile);
    }
    std::string where;
    ASSERT_TRUE(Same(pieces, whole, &where)) << "round " << round << ", split at " << sx << "," << sy << "; " << where;
    if (tex) {
      // Sampled once with another tint, then drawn in the same pieces from the samples.
      engine::QuadSamples samples;
      Quad other = q;
      other.tint = {Uniform(0, 1), Uniform(0, 1), Uniform(0, 1), Uniform(0, 1)};
      Framebuffer sampled = background;
      if (engine::SampleQuad(sampled, clip, other, *tex, samples)) {
        for (const PixelRect tile : {PixelRect{0, 0, sx, sy}, PixelRect{sx, 0, kW, sy}, PixelRect{0, sy, sx, kH},
                                     PixelRect{sx, sy, kW, kH}}) {
          engine::DrawSampledQuad(sampled, samples, q, fill, tile);
        }
      }
      ASSERT_TRUE(Same(sampled, whole, &where)) << "round " << round << ", from samples; " << where;
      // Over the background kept elsewhere, into a framebuffer holding something else.
      Framebuffer over = Background(kW, kH);
      if (!samples.pixels.empty()) {
        for (const PixelRect tile : {PixelRect{0, 0, sx, sy}, PixelRect{sx, 0, kW, sy}, PixelRect{0, sy, sx, kH},
                                     PixelRect{sx, sy, kW, kH}}) {
          engine::DrawSampledQuadOver(over, background, samples, q, fill, tile);
        }
        const PixelRect drawnArea = samples.area.Intersect(over.bounds());
        for (int y = drawnArea.y0; y < drawnArea.y1; ++y) {
          for (int x = drawnArea.x0; x < drawnArea.x1; ++x) {
            ASSERT_EQ(over.At(x, y), whole.At(x, y)) << "round " << round << ", over another framebuffer at " << x << "," << y;
          }
        }
        // Over one colour, as a fill under it and the quad drawn over that in the same pieces.
        const Color32 colour{static_cast<uint8_t>(Between(0, 255)), static_cast<uint8_t>(Between(0, 255)),
                             static_cast<uint8_t>(Between(0, 255)), 255};
        Framebuffer filled = background;
        filled.Fill(filled.bounds(), colour);
        engine::DrawQuad(filled, clip, q, tex, fill);
        Framebuffer onColour = Background(kW, kH);
        for (const PixelRect tile : {PixelRect{0, 0, sx, sy}, PixelRect{sx, 0, kW, sy}, PixelRect{0, sy, sx, kH},
                                     PixelRect{sx, sy, kW, kH}}) {
          engine::DrawSampledQuadOnColour(onColour, colour, samples, q, fill, tile);
        }
        for (int y = drawnArea.y0; y < drawnArea.y1; ++y) {
          for (int x = drawnArea.x0; x < drawnArea.x1; ++x) {
            ASSERT_EQ(onColour.At(x, y), filled.At(x, y)) << "round " << round << ", over one colour at " << x << "," << y;
          }
        }
      }
    }

    const PixelRect area = engine::QuadArea(whole, clip, q, fill);
    for (int y = 0; y < kH; ++y) {
      for (int x = 0; x < kW; ++x) {
        const bool inside = x >= area.x0 && x < area.x1 && y >= area.y0 && y < area.y1;
        if (!inside) {
          ASSERT_EQ(whole.At(x, y), background.At(x, y)) << "round " << round << " at " << x << "," << y;
        }
      }
    }
    const PixelRect cover = engine::QuadCover(whole, clip, q, tex, fill);
    ASSERT_TRUE(area.Contains(cover)) << "round " << round;
    if (engine::QuadReplaces(q, tex, fill)) {
      ASSERT_EQ(cover, area) << "round " << round;
    }
    if (!cover.empty()) {
      covered += cover.area();
      Framebuffer other = Background(kW, kH);
      engine::DrawQuad(other, clip, q, tex, fill);
      for (int y = cover.y0; y < cover.y1; ++y) {
        for (int x = cover.x0; x < cover.x1; ++x) {
          ASSERT_EQ(other.At(x, y), whole.At(x, y)) << "round " << round << ": the background shows at " << x << "," << y;
        }
      }
    }
  }
  EXPECT_GT(covered, 20000) << "too few quads were found to cover anything: the rule went untested";
}

TEST_F(RasterTest, PlainQuadsMatchThePixelByPixelRulesToTheByte) {
  constexpr int kW = 31, kH = 29;
  for (int round = 0; round < 500; ++round) {
    Quad q;
    q.x0 = Uniform(-10, kW);
    q.y0 = Uniform(-10, kH);
    q.x1 = q.x0 + Uniform(0.2f, 40);
    q.y1 = q.y0 + Uniform(0.2f, 40);
    q.tint = {Uniform(0, 1), Uniform(0, 1), Uniform(0, 1), OneIn(2) ? 1.0f : Uniform(0, 1)};
    RadialFill radial{q.x0, q.y0, q.x1, q.y1, Between(0, 3), Uniform(0.05f, 1)};
    const bool useRadial = OneIn(4);
    q.additive = OneIn(4);
    Framebuffer drawn = Background(kW, kH);
    Framebuffer expected = drawn;
    // With no texture the plain colour path is taken; the clip is simply the whole framebuffer,
    // and quads still start or end outside it.
    engine::DrawQuad(drawn, drawn.bounds(), q, nullptr, useRadial ? &radial : nullptr);
    ReferenceQuad(expected, expected.bounds(), q, nullptr, useRadial ? &radial : nullptr);
    std::string where;
    ASSERT_TRUE(Same(drawn, expected, &where)) << "round " << round << "; " << where;
  }
}

TEST_F(RasterTest, PolylinesMatchThePixelByPixelRulesToTheByte) {
  constexpr int kW = 61, kH = 47;
  const bool wide = engine::WideLanes();
  for (int round = 0; round < 3000; ++round) {
    // Half of the rounds with the widest lanes the processor has, half with four.
    engine::SetWideLanes(round % 2 == 0);
    std::vector<engine::Vec2> points;
    engine::Vec2 p{Uniform(-20, kW + 20), Uniform(-20, kH + 20)};
    for (int i = Between(0, 12); i > 0; --i) {
      points.push_back(p);
      if (!OneIn(6)) p = p + engine::Vec2{Uniform(-15, 15), Uniform(-15, 15)};  // now and then a point twice
    }
    engine::LineStyle style;
    style.startColor = {Uniform(0, 1), Uniform(0, 1), Uniform(0, 1), Uniform(0, 1)};
    style.endColor = {Uniform(0, 1), Uniform(0, 1), Uniform(0, 1), OneIn(2) ? 1.0f : Uniform(0, 1)};
    style.startWidth = OneIn(4) ? Uniform(0, 1) : Uniform(0, 10);
    style.endWidth = OneIn(4) ? 0.0f : Uniform(0, 10);
    style.glow = OneIn(2) ? 0.8f : OneIn(2) ? 0.0f : Uniform(0, 1);
    style.additive = OneIn(3);
    const PixelRect clip = OneIn(2) ? PixelRect{0, 0, kW, kH}
                                    : PixelRect{Between(-5, kW), Between(-5, kH), Between(0, kW + 5), Between(0, kH + 5)};
    Framebuffer drawn = Background(kW, kH);
    Framebuffer expected = drawn;
    engine::DrawPolyline(drawn, clip, points, style);
    ReferencePolyline(expected, clip, points, style);
    std::string where;
    ASSERT_TRUE(Same(drawn, expected, &where))
        << "round " << round << ", " << points.size() << " points, wide lanes " << engine::WideLanes() << "; " << where;
  }
  engine::SetWideLanes(wide);
}

// A dot pixel by pixel: coverage (1 - r^2)^2 inside the radius, blended over as one colour.
void ReferenceDot(Framebuffer& fb, PixelRect clip, float cx, float cy, float radius, Color color) {
  const PixelRect area = engine::DotArea(fb, clip, cx, cy, radius, color);
  float scale = 1;
  if (radius < 0.75f) scale = radius * radius / (0.75f * 0.75f), radius = 0.75f;
  for (int y = area.y0; y < area.y1; ++y) {
    for (int x = area.x0; x < area.x1; ++x) {
      const float dx = static_cast<float>(x) + 0.5f - cx, dy = static_cast<float>(y) + 0.5f - cy;
      const float r2 = (dx * dx + dy * dy) * (1 / (radius * radius));
      if (r2 >= 1) continue;
      const float k = (1 - r2) * (1 - r2) * std::clamp(color.a, 0.0f, 1.0f) * scale;
      const int a = Unit(k, 255);
      Over(fb.row(y)[x], {std::min(a, Unit(color.r * k, 255)), std::min(a, Unit(color.g * k, 255)),
                         std::min(a, Unit(color.b * k, 255)), a});
    }
  }
}

TEST_F(RasterTest, DotsMatchThePixelByPixelRulesToTheByte) {
  constexpr int kW = 37, kH = 31;
  for (int round = 0; round < 2000; ++round) {
    const float cx = Uniform(-6, kW + 6), cy = Uniform(-6, kH + 6);
    const float radius = OneIn(4) ? Uniform(0, 0.75f) : Uniform(0, 14);
    const Color color{Uniform(0, 1), Uniform(0, 1), Uniform(0, 1), OneIn(3) ? 1.0f : Uniform(0, 1)};
    const PixelRect clip = OneIn(2) ? PixelRect{0, 0, kW, kH}
                                    : PixelRect{Between(-5, kW), Between(-5, kH), Between(0, kW + 5), Between(0, kH + 5)};
    Framebuffer drawn = Background(kW, kH);
    Framebuffer expected = drawn;
    engine::DrawDot(drawn, clip, cx, cy, radius, color);
    ReferenceDot(expected, clip, cx, cy, radius, color);
    std::string where;
    ASSERT_TRUE(Same(drawn, expected, &where)) << "round " << round << ", radius " << radius << "; " << where;
  }
}

TEST(FramebufferFill, ReplacesExactlyTheClippedRect) {
  Framebuffer fb(9, 7);
  const Color32 old{1, 2, 3, 4}, fill{200, 100, 50, 25};
  fb.Fill(fb.bounds(), old);
  // The rectangle runs past the left side and the last row, so it must be cut to columns 0 to 4
  // and rows 2 to 6. The fill's alpha of 25 shows that the bytes are replaced and not blended.
  fb.Fill({-3, 2, 5, 99}, fill);
  for (int y = 0; y < fb.height(); ++y) {
    for (int x = 0; x < fb.width(); ++x) {
      ASSERT_TRUE(fb.At(x, y) == (x < 5 && y >= 2 ? fill : old)) << x << "," << y;
    }
  }
}

}  // namespace
