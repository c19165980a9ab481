#include "platform/render/raster.h"

#include <algorithm>
#include <array>
#include <atomic>
#include <bit>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <vector>

#include <xmmintrin.h>


namespace engine {

namespace {

constexpr float kTwoPi = 6.28318530718f;

bool HasAvx2() {
  static const bool has = __builtin_cpu_supports("avx2");
  return has;
}
// Off with SHOCKER_NO_AVX2 set, for comparisons.
std::atomic<bool> wideLanes{HasAvx2() && !std::getenv("SHOCKER_NO_AVX2")};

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

// std::lround for x in [0, 256], halves away from zero, without a call into the maths
// library (x minus its whole part is exact in float, so the comparison decides as lround does).
inline uint32_t RoundSmall(float x) {
  const auto whole = static_cast<uint32_t>(x);
  return whole + (x - static_cast<float>(whole) >= 0.5f ? 1 : 0);
}
// v clamped to 0..1 and scaled to 0..255 or 0..256, rounded; NaN counts as 0.
inline uint32_t Unit8(float v) { return v > 0 ? RoundSmall(std::min(v, 1.0f) * 255.0f) : 0; }
inline uint32_t Unit256(float v) { return v > 0 ? RoundSmall(std::min(v, 1.0f) * 256.0f) : 0; }

// The first and one-past-last pixel whose centre lies in [lo, hi).
inline int FirstPixel(float lo) { return static_cast<int>(std::ceil(lo - 0.5f)); }

// A tint as premultiplied multipliers in 0..256. No colour multiplier exceeds the alpha one
// (as from a colour above 1), so tinted texels stay premultiplied and blends cannot overflow.
struct Tint {
  uint32_t r, g, b, a;
  explicit Tint(Color c)
      : r(std::min(Unit256(c.r * c.a), Unit256(c.a))), g(std::min(Unit256(c.g * c.a), Unit256(c.a))),
        b(std::min(Unit256(c.b * c.a), Unit256(c.a))), a(Unit256(c.a)) {}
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

// A level of the given size, its texels still to be written, and the spare one after them
// transparent. (Allocated once at its full size: growing the vector later would double it.)
TextureLevel MakeLevel(int width, int height) {
  TextureLevel level;
  level.width = width;
  level.height = height;
  const size_t count = static_cast<size_t>(width) * static_cast<size_t>(height);
  level.pixels.resize(count + 1);
  level.pixels[count] = Color32{0, 0, 0, 0};
  return level;
}

TextureLevel HalfSize(const TextureLevel& src) {
  TextureLevel dst = MakeLevel(std::max(1, src.width / 2), std::max(1, src.height / 2));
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

// Two pixels with every channel widened to a 16-bit lane of its own: R, G, B, A, R, G, B, A.
// A channel of up to 255 times a weight of up to 256 still fits a lane, so one vector
// multiply weighs two whole pixels. GCC and Clang compile these to SSE2 or NEON. The integer
// steps are those of the packed-word helpers above, lane by lane, so they give the same bytes.
using Lanes8 = uint16_t __attribute__((vector_size(16)));
using Bytes16 = uint8_t __attribute__((vector_size(16)));
using Bytes8 = uint8_t __attribute__((vector_size(8)));
using Words2 = uint64_t __attribute__((vector_size(16)));

// 8 bytes of pixels, zero-extended to lanes (the bytes interleaved with zeros).
inline Lanes8 WidenBits(uint64_t bits) {
  const auto b = std::bit_cast<Bytes16>(Words2{bits, 0});
  return std::bit_cast<Lanes8>(
      __builtin_shufflevector(b, Bytes16{}, 0, 16, 1, 17, 2, 18, 3, 19, 4, 20, 5, 21, 6, 22, 7, 23));
}
inline Lanes8 WidenTwo(const Color32* p) {
  uint64_t bits;
  std::memcpy(&bits, p, sizeof bits);
  return WidenBits(bits);
}
inline Lanes8 WidenOne(Color32 p) { return WidenBits(Load(p)); }  // in the low half
inline uint64_t NarrowBits(Lanes8 v) { return std::bit_cast<uint64_t>(__builtin_convertvector(v, Bytes8)); }
inline void StoreTwo(Color32* p, Lanes8 v) {
  const uint64_t bits = NarrowBits(v);
  std::memcpy(static_cast<void*>(p), &bits, sizeof bits);
}
inline void StoreOne(Color32& p, Lanes8 v) { Store(p, static_cast<uint32_t>(NarrowBits(v))); }

// Weights for a pair of texels: 256 - w for the first one, w for the second.
constexpr std::array<Lanes8, 256> kPairWeights = [] {
  std::array<Lanes8, 256> t{};
  for (int w = 0; w < 256; ++w) {
    const auto a = static_cast<uint16_t>(256 - w), b = static_cast<uint16_t>(w);
    t[static_cast<size_t>(w)] = Lanes8{a, a, a, a, b, b, b, b};
  }
  return t;
}();

// The texel column a pixel starts from, clamped to the texture, and the weight of the next one.
struct Column {
  int ix;
  int wx;  // 0..255
};
template <bool kPoint>
inline Column ColumnAt(int32_t fx, int tw) {
  if constexpr (kPoint) return {std::clamp((fx + 0x8000) >> 16, 0, tw - 1), 0};
  const int ix = fx >> 16;
  if (ix < 0) return {0, 0};
  if (ix >= tw - 1) return {tw - 1, 0};
  return {ix, (fx >> 8) & 0xFF};
}

// Texels ix and ix + 1 of two rows, each pair weighed across by wx, (p * (256 - wx) + q * wx)
// / 256 rounded down: the top row's sample in the low half, the bottom row's in the high half.
// The second texel of a pair is read even when it weighs nothing (at the last column that
// is the next row's first texel, or the level's spare one).
inline Lanes8 Across(const Color32* top, const Color32* bottom, Column c) {
  const Lanes8 w = kPairWeights[static_cast<size_t>(c.wx)];
  const Lanes8 t = WidenTwo(top + c.ix) * w, b = WidenTwo(bottom + c.ix) * w;
  return (__builtin_shufflevector(t, b, 0, 1, 2, 3, 8, 9, 10, 11) +
          __builtin_shufflevector(t, b, 4, 5, 6, 7, 12, 13, 14, 15)) >> 8;
}

// Two pixels' row samples (from Across) weighed down by `down` (kPairWeights[wy]): the
// finished bilinear samples of both pixels, the first in the low half.
inline Lanes8 Down(Lanes8 first, Lanes8 second, Lanes8 down) {
  const Lanes8 a = first * down, b = second * down;
  return (__builtin_shufflevector(a, b, 0, 1, 2, 3, 8, 9, 10, 11) +
          __builtin_shufflevector(a, b, 4, 5, 6, 7, 12, 13, 14, 15)) >> 8;
}

// Source-over of premultiplied pixels under `s`, rounded as BlendPacked: d * (255 - a) / 255
// plus s. That leaves d as it is where s is all zero, and replaces it where s is opaque, so
// pairs that are wholly one or the other skip the arithmetic (and the read).
inline Lanes8 Under(Lanes8 d, Lanes8 s) {
  Lanes8 under = d * (255 - __builtin_shufflevector(s, s, 3, 3, 3, 3, 7, 7, 7, 7)) + 128;
  under = (under + (under >> 8)) >> 8;
  return s + under;
}
inline void BlendTwo(Color32* d, Lanes8 s) {
  const uint16_t a0 = s[3], a1 = s[7];
  if ((a0 | a1) == 0) return;
  if ((a0 & a1) == 255) return StoreTwo(d, s);
  StoreTwo(d, Under(WidenTwo(d), s));
}
inline void BlendOne(Color32& d, Lanes8 s) {
  const uint16_t a = s[3];
  if (a == 0) return;
  if (a == 255) return StoreOne(d, s);
  StoreOne(d, Under(WidenOne(d), s));
}

// Additive: the source's colour channels added to d, saturating; d's alpha stays.
inline Lanes8 Added(Lanes8 d, Lanes8 s) {
  const Lanes8 sum = d + (s & Lanes8{0xFF, 0xFF, 0xFF, 0, 0xFF, 0xFF, 0xFF, 0});
  return sum > 255 ? Lanes8{} + 255 : sum;
}
inline void AddTwo(Color32* d, Lanes8 s) { StoreTwo(d, Added(WidenTwo(d), s)); }
inline void AddOne(Color32& d, Lanes8 s) { StoreOne(d, Added(WidenOne(d), s)); }

// What a textured quad needs per pixel.
struct TexturedSpan {
  const TextureLevel* level;
  const Tint* tint;
  const RadialFill* radial;
  PixelRect area;          // the pixels to write
  int originY;             // the quad's first pixel row, where fy0 belongs
  float fy0, dv;           // texel row (centres at .5) of pixel row originY, and its step
  int32_t startX, stepX;   // texel column of the first pixel, and its step, in 16.16
};

// The first x in [lo, hi) at which `holds` is true, for a test that, once true, stays true
// up to hi; hi when it never is.
template <class Test>
int FirstWhere(int lo, int hi, Test holds) {
  while (lo < hi) {
    const int mid = lo + (hi - lo) / 2;
    if (holds(mid)) hi = mid;
    else lo = mid + 1;
  }
  return lo;
}

// Pixels of the row [x0, x1) whose texels (columns ix and ix + 1) all lie outside `visible`
// would add nothing. The column moves one way along the row, so they are a run at either end
// (found by halving): trims them off and returns the column position of the new x0.
template <bool kPoint>
int32_t TrimInvisible(int& x0, int& x1, int32_t fx0, int32_t stepX, int tw, TextureLevel::Span visible) {
  const int first = x0;
  auto column = [&](int x) { return ColumnAt<kPoint>(fx0 + (x - first) * stepX, tw).ix; };
  auto before = [&](int x) { return column(x) + 1 < visible.begin; };
  auto after = [&](int x) { return column(x) >= visible.end; };
  // Mostly both ends are visible already, and a look at each is enough.
  if (stepX >= 0) {
    if (x0 < x1 && before(x0)) x0 = FirstWhere(x0, x1, [&](int x) { return !before(x); });
    if (x0 < x1 && after(x1 - 1)) x1 = FirstWhere(x0, x1, after);
  } else {  // mirrored: the columns run backwards
    if (x0 < x1 && after(x0)) x0 = FirstWhere(x0, x1, [&](int x) { return !after(x); });
    if (x0 < x1 && before(x1 - 1)) x1 = FirstWhere(x0, x1, before);
  }
  return fx0 + (x0 - first) * stepX;
}

// Columns [begin, end) of either of two texel rows that hold anything visible.
TextureLevel::Span Union(TextureLevel::Span a, TextureLevel::Span b) {
  if (a.begin == a.end) return b;
  if (b.begin == b.end) return a;
  return {std::min(a.begin, b.begin), std::max(a.end, b.end)};
}

// The tint and the radial fill's coverage applied to pixels x and x + 1 of row y.
template <bool kTinted, bool kRadial>
inline Lanes8 Shade(Lanes8 p, const TexturedSpan& s, Lanes8 tint, int x, int y) {
  if constexpr (kTinted) p = (p * tint) >> 8;
  if constexpr (kRadial) {
    const float px = static_cast<float>(x) + 0.5f, py = static_cast<float>(y) + 0.5f;
    const auto c0 = static_cast<uint16_t>(RadialCoverage(*s.radial, px, py));
    const auto c1 = static_cast<uint16_t>(RadialCoverage(*s.radial, px + 1, py));
    p = (p * Lanes8{c0, c0, c0, c0, c1, c1, c1, c1}) >> 8;
  }
  return p;
}

inline bool Transparent(Lanes8 p) { return (p[3] | p[7]) == 0; }  // premultiplied: nothing to add

// With kStore, the samples go to `store` (rows of the span's area, from the bottom) instead
// of being shaded and blended; with kAdd they are added as light.
template <bool kPoint, bool kTinted, bool kRadial, bool kAdd = false, bool kStore = false>
void DrawTextured(Framebuffer& fb, const TexturedSpan& s, Color32* store = nullptr) {
  const int tw = s.level->width, th = s.level->height;
  const Color32* texels = s.level->pixels.data();
  const auto tr = static_cast<uint16_t>(s.tint->r), tg = static_cast<uint16_t>(s.tint->g),
             tb = static_cast<uint16_t>(s.tint->b), ta = static_cast<uint16_t>(s.tint->a);
  const Lanes8 tint{tr, tg, tb, ta, tr, tg, tb, ta};
  for (int y = s.area.y0; y < s.area.y1; ++y) {
    const float fy = s.fy0 + static_cast<float>(y - s.originY) * s.dv;
    int iy, wy;
    if constexpr (kPoint) {
      iy = std::clamp(static_cast<int>(std::floor(fy + 0.5f)), 0, th - 1);
      wy = 0;
    } else {
      const auto fixed = static_cast<int32_t>(std::floor(fy * 65536.0f));
      iy = fixed >> 16;
      wy = (fixed >> 8) & 0xFF;
      if (iy < 0) iy = 0, wy = 0;
      if (iy >= th - 1) iy = th - 1, wy = 0;
    }
    const int iy1 = wy ? iy + 1 : iy;
    const TextureLevel::Span visible = Union(s.level->visible[static_cast<size_t>(iy)],
                                             s.level->visible[static_cast<size_t>(iy1)]);
    if (visible.begin == visible.end) continue;
    int x0 = s.area.x0, x1 = s.area.x1;
    int32_t fx = TrimInvisible<kPoint>(x0, x1, s.startX, s.stepX, tw, visible);

    const Color32* r0 = texels + static_cast<size_t>(iy) * static_cast<size_t>(tw);
    const Color32* r1 = texels + static_cast<size_t>(iy1) * static_cast<size_t>(tw);
    const Lanes8 down = kPairWeights[static_cast<size_t>(wy)];
    // Where pixel x of this row goes: the framebuffer, or the store.
    Color32* row = kStore ? store + static_cast<size_t>(y - s.area.y0) * static_cast<size_t>(s.area.x1 - s.area.x0)
                          : fb.row(y) + s.area.x0;
    auto at = [&](int px) { return row + (px - s.area.x0); };
    int x = x0;
    for (; x + 1 < x1; x += 2, fx += 2 * s.stepX) {
      const Lanes8 p = Down(Across(r0, r1, ColumnAt<kPoint>(fx, tw)),
                            Across(r0, r1, ColumnAt<kPoint>(fx + s.stepX, tw)), down);
      if constexpr (kStore) {
        StoreTwo(at(x), p);
        continue;
      }
      if (Transparent(p)) continue;
      if constexpr (kAdd) AddTwo(at(x), Shade<kTinted, kRadial>(p, s, tint, x, y));
      else BlendTwo(at(x), Shade<kTinted, kRadial>(p, s, tint, x, y));
    }
    if (x < x1) {  // the last one of an odd count, doubled
      const Lanes8 across = Across(r0, r1, ColumnAt<kPoint>(fx, tw));
      const Lanes8 p = Down(across, across, down);
      if constexpr (kStore) {
        StoreOne(*at(x), p);
      } else if (!Transparent(p)) {
        if constexpr (kAdd) AddOne(*at(x), Shade<kTinted, kRadial>(p, s, tint, x, y));
        else BlendOne(*at(x), Shade<kTinted, kRadial>(p, s, tint, x, y));
      }
    }
  }
}

// The visible span of each row of a level (premultiplied: a texel of alpha 0 is all zero).
void FindVisibleSpans(TextureLevel& level) {
  level.visible.assign(static_cast<size_t>(level.height), {});
  for (int y = 0; y < level.height; ++y) {
    const Color32* row = level.pixels.data() + static_cast<size_t>(y) * static_cast<size_t>(level.width);
    int begin = 0, end = level.width;
    while (begin < end && row[begin].a == 0) ++begin;
    while (end > begin && row[end - 1].a == 0) --end;
    if (begin < end) level.visible[static_cast<size_t>(y)] = {begin, end};
  }
}

// The largest rectangle of fully opaque texels of a level (the largest rectangle under the
// histogram of opaque runs, row by row).
void FindOpaqueCore(TextureLevel& level) {
  const int w = level.width;
  std::vector<int> run(static_cast<size_t>(w) + 1, 0);  // opaque texels up to this row; a 0 sentinel
  std::vector<int> stack;
  int64_t best = 0;
  for (int y = 0; y < level.height; ++y) {
    const Color32* row = level.pixels.data() + static_cast<size_t>(y) * static_cast<size_t>(w);
    for (int x = 0; x < w; ++x) run[static_cast<size_t>(x)] = row[x].a == 255 ? run[static_cast<size_t>(x)] + 1 : 0;
    stack.clear();
    for (int x = 0; x <= w; ++x) {
      while (!stack.empty() && run[static_cast<size_t>(stack.back())] >= run[static_cast<size_t>(x)]) {
        const int height = run[static_cast<size_t>(stack.back())];
        stack.pop_back();
        const int left = stack.empty() ? 0 : stack.back() + 1;
        const int64_t area = int64_t{height} * (x - left);
        if (area > best) {
          best = area;
          level.opaqueCore = {left, y + 1 - height, x, y + 1};
        }
      }
      stack.push_back(x);
    }
  }
}

// The interval of [lo, hi) where `inside` holds, for a test that holds on one interval (it
// follows a monotone texel position) and holds at `probe`; empty when it does not.
template <class Test>
std::pair<int, int> IntervalAround(int lo, int hi, int probe, Test inside) {
  if (probe < lo || probe >= hi || !inside(probe)) return {0, 0};
  const int first = FirstWhere(lo, probe, [&](int v) { return inside(v); });
  const int end = FirstWhere(probe, hi, [&](int v) { return !inside(v); });
  return {first, end};
}

// Four floats, a pixel each, for the polyline's distances. Each lane does exactly the
// operations of one pixel done alone, in the same order (a division or square root rounds the
// same in a lane), so lines come out the same to the bit, only four pixels at a time.
using Floats4 = float __attribute__((vector_size(16)));
using Ints4 = int32_t __attribute__((vector_size(16)));

inline Floats4 Clamp01(Floats4 v) {  // as std::clamp(v, 0, 1), lane by lane
  v = v < 0.0f ? Floats4{} : v;
  return 1.0f < v ? Floats4{} + 1.0f : v;
}

// What a polyline leaves at its pixels: for each, the strongest core, glow and hot middle of
// the segments near it, so that joints do not draw twice, and where along the line it was;
// a plane per quantity, so that neighbouring pixels are kept several at once. Per row, the
// stretch any segment reached (nothing outside it was touched).
struct LineCells {
  static constexpr int kSpare = 8;  // cells past a row's end that a row's last lanes may reach
  int width = 0, height = 0;
  std::vector<float> core, hot, glow, t;
  std::vector<int> rowBegin, rowEnd;

  void Reset(int w, int h) {
    width = w, height = h;
    const size_t n = static_cast<size_t>(w) * static_cast<size_t>(h) + kSpare;
    for (std::vector<float>* plane : {&core, &hot, &glow, &t}) plane->assign(n, 0.0f);
    rowBegin.assign(static_cast<size_t>(h), w);
    rowEnd.assign(static_cast<size_t>(h), 0);
  }
  void Touch(int row, int x0, int x1) {
    rowBegin[static_cast<size_t>(row)] = std::min(rowBegin[static_cast<size_t>(row)], x0);
    rowEnd[static_cast<size_t>(row)] = std::max(rowEnd[static_cast<size_t>(row)], x1);
  }
};

// Each lane's square root, rounded as std::sqrt rounds it, four lanes to an instruction.
template <class Floats>
__attribute__((always_inline)) inline void SqrtLanes(const Floats& v, Floats& out) {
  for (size_t k = 0; k < sizeof(Floats) / sizeof(Floats4); ++k) {
    Floats4 part;
    std::memcpy(&part, reinterpret_cast<const char*>(&v) + k * sizeof part, sizeof part);
    part = _mm_sqrt_ps(part);
    std::memcpy(reinterpret_cast<char*>(&out) + k * sizeof part, &part, sizeof part);
  }
}

// Unit8 lane by lane: v clamped to 0..1, scaled to 0..255 and rounded half up (NaN counts as 0).
inline Ints4 Unit8Lanes(Floats4 v) {
  const Floats4 scaled = (1.0f < v ? Floats4{} + 1.0f : v) * 255.0f;
  const Ints4 whole = __builtin_convertvector(scaled, Ints4);
  const Ints4 rounded = whole + ((scaled - __builtin_convertvector(whole, Floats4)) >= 0.5f ? 1 : 0);
  return v > 0.0f ? rounded : Ints4{};
}

// As std::clamp(v, 0, 1), lane by lane.
template <class Floats>
__attribute__((always_inline)) inline void Clamp01To(const Floats& v, Floats& out) {
  const Floats zero{}, one = zero + 1.0f;
  const Floats low = v < 0.0f ? zero : v;
  out = 1.0f < low ? one : low;
}

// One segment of a polyline, as the rows see it.
struct LineSegment {
  Vec2 a, d;
  float len2, len, along, total;
};
struct LineShape {
  float startWidth, endWidth, glowReach, glowStrength;
  bool glowing;
};

// The segment's distances over the cells of a row's stretch [x0, x1) (box columns from
// `boxX0`), kept into `cells` from `rowStart`, F floats at a time (F the lanes of `Floats`).
// Lane by lane this is what one pixel alone does, in the same order of operations: a lane
// rounds as a lone float does, so the width of the vectors never changes a bit.
template <class Floats, class Ints, int F>
__attribute__((always_inline)) inline void KeepSegmentRow(LineCells& cells, size_t rowStart, int boxX0, int x0, int x1,
                                                          float py, const LineSegment& g, const LineShape& shape) {
  Ints lane{};
  for (int k = 0; k < F; ++k) lane[k] = k;
  const Floats zero{};
  for (int x = x0; x < x1; x += F) {
    const Floats px = __builtin_convertvector(lane + x, Floats) + 0.5f;
    Floats s{};
    if (g.len2 > 0) Clamp01To(((px - g.a.x) * g.d.x + (py - g.a.y) * g.d.y) / g.len2, s);
    const Floats qx = g.a.x + g.d.x * s - px, qy = g.a.y + g.d.y * s - py;
    const Floats t = (g.along + s * g.len) / g.total;
    const Floats half = (shape.startWidth + (shape.endWidth - shape.startWidth) * t) / 2;  // Lerp
    const Floats reachAll = half + shape.glowReach + 0.5f, dist2 = qx * qx + qy * qy;
    Ints near = ~(dist2 > reachAll * reachAll);
    if (x1 - x < F) near &= lane < (x1 - x);
    bool any = false;
    for (int k = 0; k < F; ++k) any |= near[k] != 0;
    if (!any) continue;
    Floats dist;
    SqrtLanes(dist2, dist);
    // Lines thinner than a pixel fade instead of breaking up.
    Floats wide, thin;
    Clamp01To(half - dist + 0.5f, wide);
    Clamp01To(1 - dist, thin);
    const Floats core = half >= 0.5f ? wide : thin * half * 2;
    // Kept: a stronger core takes its place and position; a stronger glow takes its place,
    // and the position too while there is no core; the hot middle is the strongest.
    const size_t i = rowStart + static_cast<size_t>(x - boxX0);
    Floats oldCore, oldT;
    std::memcpy(&oldCore, &cells.core[i], sizeof oldCore);
    std::memcpy(&oldT, &cells.t[i], sizeof oldT);
    const Ints stronger = near & (core > oldCore);
    const Floats newCore = stronger ? core : oldCore;
    Floats newT = stronger ? t : oldT;
    std::memcpy(&cells.core[i], &newCore, sizeof newCore);
    if (shape.glowing) {
      const Floats reach = half * 4 + 3, fade = 1 - dist / reach;
      const Floats glow = dist < reach ? fade * fade * shape.glowStrength : zero;
      Floats middle;
      Clamp01To(1 - dist / (half * 0.6f), middle);
      const Floats hot = half > 0 ? middle : zero;
      Floats oldGlow, oldHot;
      std::memcpy(&oldGlow, &cells.glow[i], sizeof oldGlow);
      std::memcpy(&oldHot, &cells.hot[i], sizeof oldHot);
      const Ints brighter = near & (glow > oldGlow);
      const Floats newGlow = brighter ? glow : oldGlow;
      newT = (brighter & (newCore == 0.0f)) ? t : newT;
      const Floats newHot = (near & (oldHot < hot)) ? hot : oldHot;
      std::memcpy(&cells.glow[i], &newGlow, sizeof newGlow);
      std::memcpy(&cells.hot[i], &newHot, sizeof newHot);
    }
    std::memcpy(&cells.t[i], &newT, sizeof newT);
  }
}


using Floats8 = float __attribute__((vector_size(32)));
using Ints8 = int32_t __attribute__((vector_size(32)));

void KeepSegmentRowSse(LineCells& cells, size_t rowStart, int boxX0, int x0, int x1, float py, const LineSegment& g,
                       const LineShape& shape) {
  KeepSegmentRow<Floats4, Ints4, 4>(cells, rowStart, boxX0, x0, x1, py, g, shape);
}
__attribute__((target("avx2"))) void KeepSegmentRowAvx2(LineCells& cells, size_t rowStart, int boxX0, int x0, int x1,
                                                        float py, const LineSegment& g, const LineShape& shape) {
  KeepSegmentRow<Floats8, Ints8, 8>(cells, rowStart, boxX0, x0, x1, py, g, shape);
}


}  // namespace

void SetWideLanes(bool on) { wideLanes = on && HasAvx2(); }
bool WideLanes() { return wideLanes; }

const TextureLevel& PreparedTexture::LevelFor(float texelsPerPixel) const {
  if (point || levels.size() == 1 || !(texelsPerPixel > 1.4f)) return levels.front();
  const int level = static_cast<int>(std::floor(std::log2(texelsPerPixel) + 0.5f));
  return levels[static_cast<size_t>(std::clamp(level, 0, static_cast<int>(levels.size()) - 1))];
}

PreparedTexture PrepareTexture(const std::vector<Color32>& straight, int width, int height, bool point) {
  PreparedTexture t;
  t.point = point;
  TextureLevel base = MakeLevel(width, height);
  const size_t count = std::min(straight.size(), base.pixels.size() - 1);
  for (size_t i = 0; i < count; ++i) {
    const Color32 s = straight[i];
    base.pixels[i] = {static_cast<uint8_t>(Div255(s.r * s.a)), static_cast<uint8_t>(Div255(s.g * s.a)),
                      static_cast<uint8_t>(Div255(s.b * s.a)), s.a};
  }
  t.levels.push_back(std::move(base));
  if (!point) {
    while (t.levels.back().width > 1 && t.levels.back().height > 1) t.levels.push_back(HalfSize(t.levels.back()));
  }
  const std::vector<Color32>& texels = t.levels.front().pixels;
  t.opaque = std::all_of(texels.begin(), texels.end() - 1, [](Color32 c) { return c.a == 255; });
  for (TextureLevel& level : t.levels) {
    FindVisibleSpans(level);
    // Every level of an opaque texture is opaque throughout (averages of opaque texels).
    if (t.opaque) level.opaqueCore = {0, 0, level.width, level.height};
    else FindOpaqueCore(level);
  }
  return t;
}

PixelRect QuadArea(const Framebuffer& fb, PixelRect clip, const Quad& q, const RadialFill* radial) {
  if (!(q.x1 > q.x0) || !(q.y1 > q.y0) || q.tint.a <= 0) return {};
  if (radial && radial->amount <= 0) return {};
  const PixelRect area{FirstPixel(q.x0), FirstPixel(q.y0), FirstPixel(q.x1), FirstPixel(q.y1)};
  const PixelRect r = area.Intersect(clip).Intersect(fb.bounds());
  return r.empty() ? PixelRect{} : r;
}

bool QuadReplaces(const Quad& q, const PreparedTexture* texture, const RadialFill* radial) {
  if (radial || q.additive) return false;
  // Opaque texels under a full-alpha tint come out at alpha 255 exactly (weights sum to 256),
  // and those are stored, not blended.
  if (texture) return texture->opaque && Unit256(q.tint.a) == 256;
  return Unit8(q.tint.a) == 255;
}

namespace {
TexturedSpan SpanOf(const Quad& q, const PreparedTexture& texture, PixelRect area, PixelRect drawn, const Tint& tint,
                    const RadialFill* radial);
}  // namespace

PixelRect QuadCover(const Framebuffer& fb, PixelRect clip, const Quad& q, const PreparedTexture* texture,
                    const RadialFill* radial) {
  const PixelRect area = QuadArea(fb, clip, q, radial);
  if (area.empty() || radial || q.additive) return {};
  if (QuadReplaces(q, texture, radial)) return area;
  if (!texture || texture->levels.empty() || Unit256(q.tint.a) != 256) return {};
  const Tint tint(q.tint);
  const TexturedSpan s = SpanOf(q, *texture, area, area, tint, nullptr);
  const PixelRect core = s.level->opaqueCore;
  if (core.empty()) return {};
  const int tw = s.level->width, th = s.level->height;
  // The texel rows and columns each pixel reads, worked out as DrawTextured does; a pixel is
  // covered when both texels it may read either way lie in the core (alpha 255 exactly after
  // weighing, and a full tint keeps it so: the pixel is stored, not blended).
  auto rowInside = [&](int y) {
    const float fy = s.fy0 + static_cast<float>(y - s.originY) * s.dv;
    int iy;
    if (texture->point) {
      iy = std::clamp(static_cast<int>(std::floor(fy + 0.5f)), 0, th - 1);
      return iy >= core.y0 && iy < core.y1;
    }
    iy = static_cast<int32_t>(std::floor(fy * 65536.0f)) >> 16;
    iy = std::clamp(iy, 0, th - 1);
    return iy >= core.y0 && iy + 1 < core.y1;
  };
  auto columnInside = [&](int x) {
    const int32_t fx = s.startX + (x - area.x0) * s.stepX;
    if (texture->point) {
      const int ix = ColumnAt<true>(fx, tw).ix;
      return ix >= core.x0 && ix < core.x1;
    }
    const int ix = std::clamp(fx >> 16, 0, tw - 1);
    return ix >= core.x0 && ix + 1 < core.x1;
  };
  // Probe at the pixel that reads the middle of the core.
  const float midRow = (static_cast<float>(core.y0 + core.y1) / 2 - s.fy0) / s.dv;
  const float midColumn = (static_cast<float>(core.x0 + core.x1) / 2 * 65536.0f - static_cast<float>(s.startX)) /
                          static_cast<float>(s.stepX);
  if (!std::isfinite(midRow) || !std::isfinite(midColumn)) return {};
  const auto rows = IntervalAround(area.y0, area.y1, s.originY + static_cast<int>(std::floor(midRow)), rowInside);
  const auto columns = IntervalAround(area.x0, area.x1, area.x0 + static_cast<int>(std::floor(midColumn)), columnInside);
  const PixelRect cover{columns.first, rows.first, columns.second, rows.second};
  return cover.empty() ? PixelRect{} : cover;
}

namespace {

// A textured quad's stepping over `drawn`, a part of its `area`.
TexturedSpan SpanOf(const Quad& q, const PreparedTexture& texture, PixelRect area, PixelRect drawn, const Tint& tint,
                    const RadialFill* radial) {
  const float texelsX = std::abs(q.u1 - q.u0) * static_cast<float>(texture.levels[0].width) / (q.x1 - q.x0);
  const float texelsY = std::abs(q.v1 - q.v0) * static_cast<float>(texture.levels[0].height) / (q.y1 - q.y0);
  const TextureLevel& level = texture.LevelFor(std::max(texelsX, texelsY));

  TexturedSpan span;
  span.level = &level;
  span.tint = &tint;
  span.radial = radial;
  span.area = drawn;
  span.originY = area.y0;
  // Texel coordinates (texel centres at .5) in 16.16 fixed point, stepping once per pixel
  // from the quad's first pixel, so that where the scissor starts changes nothing.
  const float du = (q.u1 - q.u0) / (q.x1 - q.x0) * static_cast<float>(level.width);
  span.dv = (q.v1 - q.v0) / (q.y1 - q.y0) * static_cast<float>(level.height);
  span.fy0 = q.v0 * static_cast<float>(level.height) + (static_cast<float>(area.y0) + 0.5f - q.y0) * span.dv - 0.5f;
  const float fx0 = q.u0 * static_cast<float>(level.width) + (static_cast<float>(area.x0) + 0.5f - q.x0) * du - 0.5f;
  span.stepX = static_cast<int32_t>(std::lround(du * 65536.0f));
  span.startX = static_cast<int32_t>(std::lround(fx0 * 65536.0f));
  span.startX += (drawn.x0 - area.x0) * span.stepX;
  return span;
}

using Lanes16 = uint16_t __attribute__((vector_size(32)));

// Four pixels at a time of a run of BlendSamples' rows with AVX2: samples `src` (tinted by
// `tint` when kTinted) over `from` into `row`, with the same arithmetic lane by lane as the
// pairs below. Returns how many pixels it did (a multiple of four); the caller does the rest.
template <bool kTinted>
__attribute__((target("avx2"))) int BlendRunAvx2(Color32* row, const Color32* from, const Color32* src, int count,
                                                 const uint16_t (&tint)[4]) {
  const Lanes16 t{tint[0], tint[1], tint[2], tint[3], tint[0], tint[1], tint[2], tint[3],
                  tint[0], tint[1], tint[2], tint[3], tint[0], tint[1], tint[2], tint[3]};
  int x = 0;
  for (; x + 4 <= count; x += 4) {
    Bytes16 sb, db;
    std::memcpy(&sb, src + x, sizeof sb);
    std::memcpy(&db, from + x, sizeof db);
    Lanes16 p = __builtin_convertvector(sb, Lanes16);
    if constexpr (kTinted) p = (p * t) >> 8;
    const Lanes16 d = __builtin_convertvector(db, Lanes16);
    const Lanes16 alpha = __builtin_shufflevector(p, p, 3, 3, 3, 3, 7, 7, 7, 7, 11, 11, 11, 11, 15, 15, 15, 15);
    Lanes16 under = d * (255 - alpha) + 128;
    under = (under + (under >> 8)) >> 8;
    const Bytes16 out = __builtin_convertvector(p + under, Bytes16);
    std::memcpy(static_cast<void*>(row + x), &out, sizeof out);
  }
  return x;
}

// Shades and blends stored samples (with kAdd, adds them as light), as DrawTextured does with
// fresh ones, over the pixels of `under` (the same framebuffer, or another of the same size
// to copy from).
template <bool kTinted, bool kRadial, class UnderRow, bool kAdd = false>
void BlendSamples(Framebuffer& fb, UnderRow underRow, bool copying, const QuadSamples& samples, const TexturedSpan& s) {
  const auto tr = static_cast<uint16_t>(s.tint->r), tg = static_cast<uint16_t>(s.tint->g),
             tb = static_cast<uint16_t>(s.tint->b), ta = static_cast<uint16_t>(s.tint->a);
  const Lanes8 tint{tr, tg, tb, ta, tr, tg, tb, ta};
  const uint16_t wideTint[4] = {tr, tg, tb, ta};
  const bool wide = wideLanes;
  const PixelRect& all = samples.area;
  const size_t width = static_cast<size_t>(all.x1 - all.x0);
  for (int y = s.area.y0; y < s.area.y1; ++y) {
    const Color32* src = samples.pixels.data() + static_cast<size_t>(y - all.y0) * width;
    Color32* row = fb.row(y);
    const Color32* from = underRow(y);
    // Only the visible run of the row blends; the rest is what lies under it.
    const TextureLevel::Span seen = samples.visible[static_cast<size_t>(y - all.y0)];
    const int v0 = std::clamp(seen.begin, s.area.x0, s.area.x1), v1 = std::clamp(seen.end, v0, s.area.x1);
    if (copying) {
      std::memcpy(static_cast<void*>(row + s.area.x0), from + s.area.x0, static_cast<size_t>(v0 - s.area.x0) * sizeof(Color32));
      std::memcpy(static_cast<void*>(row + v1), from + v1, static_cast<size_t>(s.area.x1 - v1) * sizeof(Color32));
    }
    // Within the run, every pair goes through Under without looking at its alpha: samples
    // and tint are premultiplied, so a clear one is all zero and leaves what is under it to
    // the byte, and an opaque one replaces it to the byte, as BlendTwo's shortcuts do; the
    // same arithmetic for every pixel keeps the loop free of guesses.
    int x = v0;
    if constexpr (kAdd) {
      // Light adds to what is there, whatever its alpha (adding nothing changes nothing).
      if (copying) std::memcpy(static_cast<void*>(row + v0), from + v0, static_cast<size_t>(std::max(0, v1 - v0)) * sizeof(Color32));
      for (; x + 1 < v1; x += 2) AddTwo(row + x, Shade<kTinted, kRadial>(WidenTwo(src + (x - all.x0)), s, tint, x, y));
      if (x < v1) AddOne(row[x], Shade<kTinted, kRadial>(WidenOne(src[x - all.x0]), s, tint, x, y));
      continue;
    }
    if constexpr (!kRadial) {
      if (wide && v1 > v0) x += BlendRunAvx2<kTinted>(row + v0, from + v0, src + (v0 - all.x0), v1 - v0, wideTint);
    }
    for (; x + 1 < v1; x += 2) {
      const Lanes8 shaded = Shade<kTinted, kRadial>(WidenTwo(src + (x - all.x0)), s, tint, x, y);
      StoreTwo(row + x, Under(WidenTwo(from + x), shaded));
    }
    if (x < v1) {
      const Lanes8 shaded = Shade<kTinted, kRadial>(WidenOne(src[x - all.x0]), s, tint, x, y);
      StoreOne(row[x], Under(WidenOne(from[x]), shaded));
    }
  }
}

}  // namespace

bool SampleQuad(const Framebuffer& fb, PixelRect clip, const Quad& q, const PreparedTexture& texture, QuadSamples& out) {
  // The tint only decides whether anything is drawn; the samples do not depend on it.
  Quad untinted = q;
  untinted.tint = {1, 1, 1, 1};
  const PixelRect area = QuadArea(fb, clip, untinted, nullptr);
  if (area.empty()) return false;
  const Tint tint(untinted.tint);
  const TexturedSpan span = SpanOf(q, texture, area, area, tint, nullptr);
  out.area = area;
  out.pixels.assign(static_cast<size_t>(area.area()), Color32{0, 0, 0, 0});
  Framebuffer none;
  if (texture.point) DrawTextured<true, false, false, false, true>(none, span, out.pixels.data());
  else DrawTextured<false, false, false, false, true>(none, span, out.pixels.data());
  const int width = area.x1 - area.x0;
  out.visible.assign(static_cast<size_t>(area.y1 - area.y0), {});
  out.visibleBands.clear();
  out.opaqueBands.clear();
  PixelRect shows{}, opaque{};  // the band being gathered
  auto endBand = [&]() {
    if (!shows.empty()) out.visibleBands.push_back(shows);
    if (opaque.empty()) return;
    if (!out.opaqueBands.empty()) {
      PixelRect& above = out.opaqueBands.back();
      if (above.x0 == opaque.x0 && above.x1 == opaque.x1 && above.y1 == opaque.y0) {
        above.y1 = opaque.y1;
        return;
      }
    }
    out.opaqueBands.push_back(opaque);
  };
  for (int y = 0; y < area.y1 - area.y0; ++y) {
    const int sy = area.y0 + y;
    if (y == 0 || sy % kSampleBandRows == 0) {
      if (y > 0) endBand();
      // Visible columns grow from nothing; opaque ones shrink from the whole row.
      shows = {area.x1, sy, area.x0, sy};
      opaque = {area.x0, sy, area.x1, sy};
    }
    const Color32* row = out.pixels.data() + static_cast<size_t>(y) * static_cast<size_t>(width);
    int begin = 0, end = width;
    while (begin < end && row[begin].a == 0) ++begin;
    while (end > begin && row[end - 1].a == 0) --end;
    if (begin < end) {
      out.visible[static_cast<size_t>(y)] = {area.x0 + begin, area.x0 + end};
      shows = {std::min(shows.x0, area.x0 + begin), shows.y0, std::max(shows.x1, area.x0 + end), sy + 1};
    } else {
      shows.y1 = sy + 1;
    }
    TextureLevel::Span longest;
    for (int x = begin; x < end;) {
      if (row[x].a != 255) {
        ++x;
        continue;
      }
      const int from = x;
      while (x < end && row[x].a == 255) ++x;
      if (x - from > longest.end - longest.begin) longest = {area.x0 + from, area.x0 + x};
    }
    opaque = {std::max(opaque.x0, longest.begin), opaque.y0, std::min(opaque.x1, longest.end), sy + 1};
  }
  endBand();
  return true;
}

bool SamplesCover(const Quad& q, const RadialFill* radial) {
  // An opaque sample under a full tint comes out opaque: it is stored, not blended.
  return !radial && !q.additive && Unit256(q.tint.a) == 256;
}

namespace {
// `underRow(y)` gives row y of what lies under the quad, in screen columns; `copying` when that
// is not `fb`'s own row, so that the parts of the rows the quad leaves clear are copied.
template <class UnderRow>
void BlendSampledQuad(Framebuffer& fb, UnderRow underRow, bool copying, const QuadSamples& samples, const Quad& q,
                      const RadialFill* radial, PixelRect scissor) {
  const PixelRect drawn = samples.area.Intersect(scissor).Intersect(fb.bounds());
  if (drawn.empty()) return;
  if (q.tint.a <= 0 || (radial && radial->amount <= 0)) {
    if (!copying) return;
    const size_t bytes = static_cast<size_t>(drawn.x1 - drawn.x0) * sizeof(Color32);
    for (int y = drawn.y0; y < drawn.y1; ++y) std::memcpy(static_cast<void*>(fb.row(y) + drawn.x0), underRow(y) + drawn.x0, bytes);
    return;
  }
  const Tint tint(q.tint);
  TexturedSpan span{};
  span.tint = &tint;
  span.radial = radial;
  span.area = drawn;
  using Under = decltype(underRow);
  if (q.additive) {
    if (radial) BlendSamples<true, true, Under, true>(fb, underRow, copying, samples, span);
    else if (!tint.opaqueWhite()) BlendSamples<true, false, Under, true>(fb, underRow, copying, samples, span);
    else BlendSamples<false, false, Under, true>(fb, underRow, copying, samples, span);
  } else if (radial) {
    BlendSamples<true, true>(fb, underRow, copying, samples, span);
  } else if (!tint.opaqueWhite()) {
    BlendSamples<true, false>(fb, underRow, copying, samples, span);
  } else {
    BlendSamples<false, false>(fb, underRow, copying, samples, span);
  }
}
}  // namespace

void DrawSampledQuad(Framebuffer& fb, const QuadSamples& samples, const Quad& q, const RadialFill* radial,
                     PixelRect scissor) {
  BlendSampledQuad(fb, [&fb](int y) -> const Color32* { return fb.row(y); }, false, samples, q, radial, scissor);
}

void DrawSampledQuadOver(Framebuffer& fb, const Framebuffer& under, const QuadSamples& samples, const Quad& q,
                         const RadialFill* radial, PixelRect scissor) {
  BlendSampledQuad(fb, [&under](int y) { return under.row(y); }, &under != &fb, samples, q, radial, scissor);
}

void DrawSampledQuadOnColour(Framebuffer& fb, Color32 under, const QuadSamples& samples, const Quad& q,
                             const RadialFill* radial, PixelRect scissor) {
  // One row of the colour, indexed by screen column, stands for every row under the quad.
  const PixelRect drawn = samples.area.Intersect(scissor).Intersect(fb.bounds());
  if (drawn.empty()) return;
  static thread_local std::vector<Color32> row;
  row.assign(static_cast<size_t>(drawn.x1), under);
  BlendSampledQuad(fb, [](int) -> const Color32* { return row.data(); }, true, samples, q, radial, drawn);
}

namespace {
// A plain quad's colour: its tint alone, premultiplied.
uint32_t PlainColour(const Quad& q) {
  const uint32_t a = Unit8(q.tint.a);
  return Pack(std::min(a, Unit8(q.tint.r * q.tint.a)), std::min(a, Unit8(q.tint.g * q.tint.a)),
              std::min(a, Unit8(q.tint.b * q.tint.a)), a);
}
}  // namespace

bool PlainOpaqueColour(const Quad& q, const PreparedTexture* texture, const RadialFill* radial, Color32& colour) {
  if (texture || radial || q.additive) return false;
  const uint32_t plain = PlainColour(q);
  if (plain >> 24 != 255) return false;
  colour = std::bit_cast<Color32>(plain);
  return true;
}

void DrawQuad(Framebuffer& fb, PixelRect clip, const Quad& q, const PreparedTexture* texture, const RadialFill* radial,
              PixelRect scissor) {
  const PixelRect area = QuadArea(fb, clip, q, radial);
  if (area.empty()) return;
  const PixelRect drawn = area.Intersect(scissor);
  if (drawn.empty()) return;
  const Tint tint(q.tint);

  if (Color32 opaque; PlainOpaqueColour(q, texture, radial, opaque)) {
    // Opaque: what is underneath does not show, so blending would only store the colour.
    fb.Fill(drawn, opaque);
    return;
  }
  if (!texture) {
    const uint32_t colour = PlainColour(q);
    auto put = [&q](Color32& d, uint32_t s) {
      if (q.additive) BlendAdd(d, s & 0xFF, (s >> 8) & 0xFF, (s >> 16) & 0xFF);
      else BlendPacked(d, s);
    };
    const Lanes8 pair = WidenBits(uint64_t{colour} | (uint64_t{colour} << 32));
    for (int y = drawn.y0; y < drawn.y1; ++y) {
      Color32* row = fb.row(y);
      if (!radial) {
        int x = drawn.x0;
        if (q.additive) {
          for (; x < drawn.x1; ++x) put(row[x], colour);
          continue;
        }
        // Two pixels at a time, rounded as BlendPacked rounds one.
        for (; x + 1 < drawn.x1; x += 2) BlendTwo(row + x, pair);
        if (x < drawn.x1) BlendPacked(row[x], colour);
        continue;
      }
      for (int x = drawn.x0; x < drawn.x1; ++x) {
        const uint32_t cov = RadialCoverage(*radial, static_cast<float>(x) + 0.5f, static_cast<float>(y) + 0.5f);
        if (cov) put(row[x], ScalePixel(colour, cov));
      }
    }
    return;
  }

  const TexturedSpan span = SpanOf(q, *texture, area, drawn, tint, radial);

  // One loop per combination, so that the per-pixel work has no decisions it does not need.
  const bool tinted = !tint.opaqueWhite();
  if (q.additive) {  // light, drawn rarely: one loop that does every step
    if (texture->point) radial ? DrawTextured<true, true, true, true>(fb, span) : DrawTextured<true, true, false, true>(fb, span);
    else radial ? DrawTextured<false, true, true, true>(fb, span) : DrawTextured<false, true, false, true>(fb, span);
    return;
  }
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

namespace {
// How far from the line's centre a polyline can reach, in pixels, padded by one.
float PolylinePad(const LineStyle& style) {
  const float maxHalf = std::max(style.startWidth, style.endWidth) / 2;
  const float glowReach = style.glow > 0 ? maxHalf * 4 + 3 : 0;
  return maxHalf + glowReach + 1;
}
}  // namespace

PixelRect PolylineArea(const Framebuffer& fb, PixelRect clip, const std::vector<Vec2>& points, const LineStyle& style) {
  if (points.size() < 2) return {};
  const float pad = PolylinePad(style);
  float minX = points[0].x, maxX = minX, minY = points[0].y, maxY = minY;
  for (const Vec2& p : points) {
    minX = std::min(minX, p.x), maxX = std::max(maxX, p.x);
    minY = std::min(minY, p.y), maxY = std::max(maxY, p.y);
  }
  PixelRect box{static_cast<int>(std::floor(minX - pad)), static_cast<int>(std::floor(minY - pad)),
                static_cast<int>(std::ceil(maxX + pad)) + 1, static_cast<int>(std::ceil(maxY + pad)) + 1};
  box = box.Intersect(clip).Intersect(fb.bounds());
  return box.empty() ? PixelRect{} : box;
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
  const float pad = PolylinePad(style);
  const PixelRect box = PolylineArea(fb, clip, points, style);
  if (box.empty()) return;
  const int bw = box.x1 - box.x0, bh = box.y1 - box.y0;

  // Kept from call to call: a wide arc's cells would otherwise come as fresh pages each time.
  static thread_local LineCells cells;
  cells.Reset(bw, bh);

  const bool glowing = style.glow > 0;

  const LineShape shape{style.startWidth, style.endWidth, glowReach, style.glow, glowing};
  auto* keepRow = WideLanes() ? &KeepSegmentRowAvx2 : &KeepSegmentRowSse;
  for (size_t i = 0; i + 1 < n; ++i) {
    const Vec2 a = points[i], b = points[i + 1];
    const Vec2 d = b - a;
    const float len2 = d.x * d.x + d.y * d.y;
    const float len = std::sqrt(len2);
    const LineSegment segment{a, d, len2, len, along[i], total};
    PixelRect seg{static_cast<int>(std::floor(std::min(a.x, b.x) - pad)), static_cast<int>(std::floor(std::min(a.y, b.y) - pad)),
                  static_cast<int>(std::ceil(std::max(a.x, b.x) + pad)) + 1,
                  static_cast<int>(std::ceil(std::max(a.y, b.y) + pad)) + 1};
    seg = seg.Intersect(box);
    for (int y = seg.y0; y < seg.y1; ++y) {
      const size_t rowStart = static_cast<size_t>(y - box.y0) * static_cast<size_t>(bw);
      const float py = static_cast<float>(y) + 0.5f;
      // Only the stretch of the row that the segment can reach: where its points within `pad`
      // of the row lie, widened by `pad` and a pixel (more than the test below ever keeps).
      int x0 = seg.x0, x1 = seg.x1;
      float lo = 0, hi = 1;
      if (d.y != 0) {
        const float s0 = (py - pad - a.y) / d.y, s1 = (py + pad - a.y) / d.y;
        lo = std::max(0.0f, std::min(s0, s1));
        hi = std::min(1.0f, std::max(s0, s1));
      }
      if (lo <= hi) {
        const float xa = a.x + d.x * lo, xb = a.x + d.x * hi;
        x0 = std::max(x0, static_cast<int>(std::floor(std::min(xa, xb) - pad)) - 1);
        x1 = std::min(x1, static_cast<int>(std::ceil(std::max(xa, xb) + pad)) + 2);
      }
      if (x0 >= x1) continue;
      cells.Touch(y - box.y0, x0 - box.x0, x1 - box.x0);
      keepRow(cells, rowStart, box.x0, x0, x1, py, segment, shape);
    }
  }

  // Four pixels at a time, each lane as one pixel alone: the glow added, then the core blended
  // over (or added); a lane with nothing kept changes nothing (its colours come out zero).
  const Floats4 r0 = Floats4{} + style.startColor.r, g0 = Floats4{} + style.startColor.g,
                b0 = Floats4{} + style.startColor.b, a0 = Floats4{} + style.startColor.a;
  for (int y = box.y0; y < box.y1; ++y) {
    const size_t r = static_cast<size_t>(y - box.y0);
    if (cells.rowBegin[r] >= cells.rowEnd[r]) continue;
    Color32* row = fb.row(y);
    const size_t rowStart = r * static_cast<size_t>(bw);
    const int end = box.x0 + std::min(cells.rowEnd[r], bw);
    for (int x = box.x0 + cells.rowBegin[r]; x < end; x += 4) {
      const size_t at = rowStart + static_cast<size_t>(x - box.x0);
      Floats4 cellCore, cellGlow, cellT, cellHot;
      std::memcpy(&cellCore, &cells.core[at], sizeof cellCore);
      std::memcpy(&cellGlow, &cells.glow[at], sizeof cellGlow);
      const Ints4 inRow = Ints4{x, x + 1, x + 2, x + 3} < end;
      const Ints4 hasGlow = inRow & (cellGlow > 0.0f), hasCore = inRow & (cellCore > 0.0f);
      if (!((hasGlow[0] | hasGlow[1] | hasGlow[2] | hasGlow[3]) | (hasCore[0] | hasCore[1] | hasCore[2] | hasCore[3]))) continue;
      std::memcpy(&cellT, &cells.t[at], sizeof cellT);
      std::memcpy(&cellHot, &cells.hot[at], sizeof cellHot);
      const Floats4 cr = r0 + (style.endColor.r - r0) * cellT, cg = g0 + (style.endColor.g - g0) * cellT;  // Lerp
      const Floats4 cb = b0 + (style.endColor.b - b0) * cellT, ca = a0 + (style.endColor.a - a0) * cellT;
      const Floats4 k = hasGlow ? cellGlow * ca : Floats4{};
      const Ints4 glowR = Unit8Lanes(cr * k), glowG = Unit8Lanes(cg * k), glowB = Unit8Lanes(cb * k);
      // A glowing line is white-hot along its middle.
      const Floats4 w = cellHot * 0.85f;
      const Floats4 hr = cr + (1 - cr) * w, hg = cg + (1 - cg) * w, hb = cb + (1 - cb) * w;
      const Floats4 coreA = hasCore ? ca * cellCore : Floats4{};
      const Ints4 coreR = Unit8Lanes(hr * coreA), coreG = Unit8Lanes(hg * coreA), coreB = Unit8Lanes(hb * coreA);
      const Ints4 alpha = Unit8Lanes(coreA);
      const int lanes = std::min(4, end - x);
      for (int l = 0; l < lanes; ++l) {
        Color32& d = row[x + l];
        if (hasGlow[l]) {
          BlendAdd(d, static_cast<uint32_t>(glowR[l]), static_cast<uint32_t>(glowG[l]), static_cast<uint32_t>(glowB[l]));
        }
        if (!hasCore[l]) continue;
        const auto cr8 = static_cast<uint32_t>(coreR[l]), cg8 = static_cast<uint32_t>(coreG[l]),
                   cb8 = static_cast<uint32_t>(coreB[l]);
        if (style.additive) BlendAdd(d, cr8, cg8, cb8);
        else BlendOver(d, cr8, cg8, cb8, static_cast<uint32_t>(alpha[l]));
      }
    }
  }
}

PixelRect DotArea(const Framebuffer& fb, PixelRect clip, float cx, float cy, float radius, Color color) {
  if (color.a <= 0 || !(radius > 0)) return {};
  radius = std::max(radius, 0.75f);
  PixelRect area{static_cast<int>(std::floor(cx - radius)), static_cast<int>(std::floor(cy - radius)),
                 static_cast<int>(std::ceil(cx + radius)) + 1, static_cast<int>(std::ceil(cy + radius)) + 1};
  area = area.Intersect(clip).Intersect(fb.bounds());
  return area.empty() ? PixelRect{} : area;
}


void DrawDot(Framebuffer& fb, PixelRect clip, float cx, float cy, float radius, Color color) {
  const PixelRect area = DotArea(fb, clip, cx, cy, radius, color);
  if (area.empty()) return;
  // A dot smaller than a pixel keeps a pixel's size and loses brightness instead.
  float alphaScale = 1;
  if (radius < 0.75f) {
    alphaScale = (radius * radius) / (0.75f * 0.75f);
    radius = 0.75f;
  }
  const float inv = 1 / (radius * radius);
  const float a = std::clamp(color.a, 0.0f, 1.0f) * alphaScale;
  // Four pixels at a time: each lane is one pixel's BlendOver of its premultiplied colour
  // (a pixel outside the dot, or one that comes out clear, blends nothing, as Under leaves
  // what is under an all-zero colour to the byte).
  for (int y = area.y0; y < area.y1; ++y) {
    Color32* row = fb.row(y);
    const float dy = static_cast<float>(y) + 0.5f - cy;
    for (int x = area.x0; x < area.x1; x += 4) {
      const Floats4 dx = __builtin_convertvector((Ints4{x, x + 1, x + 2, x + 3}), Floats4) + 0.5f - cx;
      const Floats4 r2 = (dx * dx + dy * dy) * inv;
      const Ints4 inside = (r2 < 1.0f) & (Ints4{x, x + 1, x + 2, x + 3} < area.x1);
      if (!(inside[0] | inside[1] | inside[2] | inside[3])) continue;
      const Floats4 k = inside ? (1 - r2) * (1 - r2) * a : Floats4{};
      const Ints4 al = Unit8Lanes(k);
      const Ints4 r = Unit8Lanes(color.r * k), g = Unit8Lanes(color.g * k), b = Unit8Lanes(color.b * k);
      const Ints4 rc = r < al ? r : al, gc = g < al ? g : al, bc = b < al ? b : al;
      const int lanes = std::min(4, area.x1 - x);
      for (int l = 0; l + 1 < lanes; l += 2) {
        const Lanes8 src{static_cast<uint16_t>(rc[l]), static_cast<uint16_t>(gc[l]), static_cast<uint16_t>(bc[l]),
                         static_cast<uint16_t>(al[l]), static_cast<uint16_t>(rc[l + 1]), static_cast<uint16_t>(gc[l + 1]),
                         static_cast<uint16_t>(bc[l + 1]), static_cast<uint16_t>(al[l + 1])};
        BlendTwo(row + x + l, src);
      }
      if (lanes % 2) {
        const int l = lanes - 1;
        const Lanes8 src{static_cast<uint16_t>(rc[l]), static_cast<uint16_t>(gc[l]), static_cast<uint16_t>(bc[l]),
                         static_cast<uint16_t>(al[l]), 0, 0, 0, 0};
        BlendOne(row[x + l], src);
      }
    }
  }
}

}  // namespace engine
