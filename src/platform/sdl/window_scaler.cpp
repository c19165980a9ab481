#include "platform/sdl/window_scaler.h"

#include <immintrin.h>

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstring>

namespace engine {

std::vector<WindowTap> WindowTaps(int pictureSize, int windowSize) {
  std::vector<WindowTap> taps(static_cast<size_t>(std::max(0, windowSize)));
  for (int i = 0; i < windowSize; ++i) {
    // The picture position at the window pixel's centre, pixel centres at .5.
    const double at = (i + 0.5) * pictureSize / windowSize - 0.5;
    const double below = std::floor(at);
    int first = static_cast<int>(below);
    int weight = static_cast<int>(std::lround((at - below) * 256));
    if (weight >= 256) ++first, weight = 0;
    if (first < 0) first = 0, weight = 0;
    if (first >= pictureSize - 1) first = std::max(0, pictureSize - 1), weight = 0;
    taps[static_cast<size_t>(i)] = {first, weight ? first + 1 : first, weight};
  }
  return taps;
}

namespace {

uint32_t* RowAt(uint32_t* dst, ptrdiff_t pitch, int y) {
  return reinterpret_cast<uint32_t*>(reinterpret_cast<uint8_t*>(dst) + pitch * y);
}

// ---- General: two passes in 16-bit lanes. Each picture row a window row needs is first
// weighed across, for the window's columns, into 16-bit lanes (a channel each); then each
// window row weighs its two such rows down. A picture row weighed across serves every window
// row that reads it.
using Lanes8 = uint16_t __attribute__((vector_size(16)));  // two pixels, a channel a lane
using Bytes16 = uint8_t __attribute__((vector_size(16)));
using Words2 = uint64_t __attribute__((vector_size(16)));
using Words4 = uint32_t __attribute__((vector_size(16)));

// Two adjacent pixels (or one and nothing, at the row's end) in 16-bit lanes.
inline Lanes8 Widen2(const Color32* p, bool pair) {
  uint64_t bits = 0;
  std::memcpy(&bits, p, pair ? 8 : 4);  // never past the row's last pixel
  const auto b = std::bit_cast<Bytes16>(Words2{bits, 0});
  return std::bit_cast<Lanes8>(__builtin_shufflevector(b, Bytes16{}, 0, 16, 1, 17, 2, 18, 3, 19, 4, 20, 5, 21, 6, 22, 7, 23));
}
// Four adjacent pixels in 16-bit lanes: the first two, then the last two.
inline void Widen4(const Color32* p, Lanes8& lo, Lanes8& hi) {
  Bytes16 b;
  std::memcpy(&b, p, sizeof b);
  lo = std::bit_cast<Lanes8>(__builtin_shufflevector(b, Bytes16{}, 0, 16, 1, 17, 2, 18, 3, 19, 4, 20, 5, 21, 6, 22, 7, 23));
  hi = std::bit_cast<Lanes8>(
      __builtin_shufflevector(b, Bytes16{}, 8, 16, 9, 17, 10, 18, 11, 19, 12, 20, 13, 21, 14, 22, 15, 23));
}

// Window columns [x0, x1) (letterbox positions) of one picture row weighed across: 4 lanes a
// column from `out[0]` on, each (first * (256 - weight) + second * weight) >> 8. `keep` and
// `take` hold each column's 256 - weight and weight, 4 lanes a column.
void AcrossRow(const Color32* src, const WindowTap* columns, const uint16_t* keep, const uint16_t* take, int x0, int x1,
               bool twice, int pictureWidth, uint16_t* out) {
  auto one = [&](int x) {
    const WindowTap& t = columns[x];
    const auto w = static_cast<uint16_t>(t.weight), k = static_cast<uint16_t>(256 - t.weight);
    const Lanes8 a = Widen2(src + t.first, t.second != t.first) * Lanes8{k, k, k, k, w, w, w, w};
    const Lanes8 sum = (a + __builtin_shufflevector(a, a, 4, 5, 6, 7, 0, 1, 2, 3)) >> 8;
    std::memcpy(out + 4 * (x - x0), &sum, 4 * sizeof(uint16_t));
  };
  int x = x0;
  if (twice) {
    // Twice the picture's size: window columns 2k and 2k + 1 show picture column k a quarter
    // of the way towards its left and its right neighbour (weights 192 and 64). Eight window
    // columns from four picture pixels at a time, as long as their neighbours are in the row.
    while (x < x1 && (x < 2 || (x & 1))) one(x++);
    const Lanes8 q1{64, 64, 64, 64, 64, 64, 64, 64}, q3{192, 192, 192, 192, 192, 192, 192, 192};
    for (; x + 8 <= x1 && x / 2 + 4 < pictureWidth; x += 8) {
      const Color32* p = src + x / 2;
      Lanes8 a0, a1, b0, b1, c0, c1;  // pixels k - 1.., k.., k + 1.. (two a vector)
      Widen4(p - 1, a0, a1);
      Widen4(p, b0, b1);
      Widen4(p + 1, c0, c1);
      const Lanes8 even0 = (a0 * q1 + b0 * q3) >> 8, odd0 = (b0 * q3 + c0 * q1) >> 8;
      const Lanes8 even1 = (a1 * q1 + b1 * q3) >> 8, odd1 = (b1 * q3 + c1 * q1) >> 8;
      const Lanes8 o[4] = {__builtin_shufflevector(even0, odd0, 0, 1, 2, 3, 8, 9, 10, 11),
                           __builtin_shufflevector(even0, odd0, 4, 5, 6, 7, 12, 13, 14, 15),
                           __builtin_shufflevector(even1, odd1, 0, 1, 2, 3, 8, 9, 10, 11),
                           __builtin_shufflevector(even1, odd1, 4, 5, 6, 7, 12, 13, 14, 15)};
      std::memcpy(out + 4 * (x - x0), o, sizeof o);
    }
  }
  // Two columns at a time: their first pixels in one vector, their second in another.
  const __m128i zero = _mm_setzero_si128();
  auto word = [src](int i) { return _mm_cvtsi32_si128(static_cast<int>(std::bit_cast<uint32_t>(src[i]))); };
  for (; x + 2 <= x1; x += 2) {
    const WindowTap &t0 = columns[x], &t1 = columns[x + 1];
    const __m128i a = _mm_unpacklo_epi8(_mm_unpacklo_epi32(word(t0.first), word(t1.first)), zero);
    const __m128i b = _mm_unpacklo_epi8(_mm_unpacklo_epi32(word(t0.second), word(t1.second)), zero);
    const __m128i k = _mm_loadu_si128(reinterpret_cast<const __m128i*>(keep + 4 * x));
    const __m128i w = _mm_loadu_si128(reinterpret_cast<const __m128i*>(take + 4 * x));
    const __m128i sum = _mm_srli_epi16(_mm_add_epi16(_mm_mullo_epi16(a, k), _mm_mullo_epi16(b, w)), 8);
    _mm_storeu_si128(reinterpret_cast<__m128i*>(out + 4 * (x - x0)), sum);
  }
  for (; x < x1; ++x) one(x);
}

// Four pixels of two rows weighed across, weighed down: (a * up + b * down) >> 8 a lane.
__attribute__((target("avx2"))) inline __m256i WeighDownAvx2(const uint16_t* a, const uint16_t* b, __m256i up, __m256i down) {
  const __m256i x = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(a));
  const __m256i y = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(b));
  return _mm256_srli_epi16(_mm256_add_epi16(_mm256_mullo_epi16(x, up), _mm256_mullo_epi16(y, down)), 8);
}

// The first whole eights of DownRow's pixels for a 0x00RRGGBB surface, with AVX2; the pixels done.
__attribute__((target("avx2"))) int DownXrgbAvx2(const uint16_t* upper, const uint16_t* lower, int wy, uint32_t* dst, int n,
                                                 uint32_t amask) {
  const __m256i down = _mm256_set1_epi16(static_cast<int16_t>(wy)), up = _mm256_set1_epi16(static_cast<int16_t>(256 - wy));
  // Bytes b, g, r and none of each pixel, from r, g, b, a.
  const __m256i order = _mm256_setr_epi8(2, 1, 0, -1, 6, 5, 4, -1, 10, 9, 8, -1, 14, 13, 12, -1, 2, 1, 0, -1, 6, 5, 4, -1,
                                         10, 9, 8, -1, 14, 13, 12, -1);
  const __m256i alpha = _mm256_set1_epi32(static_cast<int>(amask));
  int i = 0;
  for (; i + 8 <= n; i += 8) {
    const __m256i m0 = WeighDownAvx2(upper + 4 * i, lower + 4 * i, up, down);
    const __m256i m1 = WeighDownAvx2(upper + 4 * i + 16, lower + 4 * i + 16, up, down);
    // Packed within each half (pixels 0 1 4 5 | 2 3 6 7), then in order.
    const __m256i packed = _mm256_permute4x64_epi64(_mm256_packus_epi16(m0, m1), 0xD8);
    _mm256_storeu_si256(reinterpret_cast<__m256i*>(dst + i), _mm256_or_si256(_mm256_shuffle_epi8(packed, order), alpha));
  }
  return i;
}

// One window row of `n` pixels from two picture rows weighed across (`upper`, `lower`, 4
// lanes a column), `wy`/256 of the way down: (upper * (256 - wy) + lower * wy) >> 8.
void DownRow(const uint16_t* upper, const uint16_t* lower, int wy, uint32_t* dst, int n, bool xrgb, bool avx2,
             const SurfaceFormat& f) {
  const auto d = static_cast<uint16_t>(wy), u = static_cast<uint16_t>(256 - wy);
  const Lanes8 down{d, d, d, d, d, d, d, d}, up{u, u, u, u, u, u, u, u};
  int i = 0;
  if (xrgb && avx2) i = DownXrgbAvx2(upper, lower, wy, dst, n, f.amask);
  if (xrgb) {
    const uint32_t amask = f.amask;
    const Words4 keep{0xFFFFFFu, 0xFFFFFFu, 0xFFFFFFu, 0xFFFFFFu}, alpha{amask, amask, amask, amask};
    for (; i + 4 <= n; i += 4) {
      Lanes8 a[2], b[2];
      std::memcpy(a, upper + 4 * i, sizeof a);
      std::memcpy(b, lower + 4 * i, sizeof b);
      // Red and blue change places: the surface word is 0x00RRGGBB, its bytes b, g, r.
      const Lanes8 m0 = (a[0] * up + b[0] * down) >> 8, m1 = (a[1] * up + b[1] * down) >> 8;
      const Lanes8 s0 = __builtin_shufflevector(m0, m0, 2, 1, 0, 3, 6, 5, 4, 7);
      const Lanes8 s1 = __builtin_shufflevector(m1, m1, 2, 1, 0, 3, 6, 5, 4, 7);
      // Each lane holds a byte's value: the low bytes of both, in order.
      const Bytes16 packed = __builtin_shufflevector(std::bit_cast<Bytes16>(s0), std::bit_cast<Bytes16>(s1), 0, 2, 4, 6, 8,
                                                     10, 12, 14, 16, 18, 20, 22, 24, 26, 28, 30);
      const Words4 words = (std::bit_cast<Words4>(packed) & keep) | alpha;
      std::memcpy(dst + i, &words, sizeof words);
    }
  }
  for (; i < n; ++i) {
    uint32_t c[4];
    for (int j = 0; j < 4; ++j) c[j] = (static_cast<uint32_t>(upper[4 * i + j]) * u + static_cast<uint32_t>(lower[4 * i + j]) * d) >> 8;
    dst[i] = (c[0] << f.rshift) | (c[1] << f.gshift) | (c[2] << f.bshift) | f.amask;
  }
}

// ---- Twice: at twice the picture's size the taps are 0, 1/4 and 3/4 of the way, so
// (a * 64 + b * 192) >> 8 = floor((a + 3b) / 4) = floor((floor((a + b) / 2) + b) / 2): two
// averages rounded down, a byte each. Rounded down is rounded up on inverted bytes
// (255 - x), which is what pavgb does; so the picture goes in inverted and the window
// comes out inverted back. Window columns 2j - 1 and 2j both read picture columns j - 1 and
// j (clamped to the picture, which gives the edge taps' weight 0 exactly), and share their
// average m: column 2j - 1 is avg(m, P[j - 1]), column 2j avg(m, P[j]). Rows likewise.

// The rounded-up average of each byte of two words.
inline uint32_t AverageUp(uint32_t x, uint32_t y) { return (x | y) - (((x ^ y) >> 1) & 0x7F7F7F7Fu); }

// Picture pixels as inverted surface words.
inline uint32_t InvertedWord(Color32 c, const SurfaceFormat& f) {
  return ~((uint32_t{c.r} << f.rshift) | (uint32_t{c.g} << f.gshift) | (uint32_t{c.b} << f.bshift) | f.amask);
}

// Picture pixels [0, count) of a row as inverted 0x00RRGGBB words (plus amask): 0xAABBGGRR read
// as a word, red and blue change places and the alpha byte becomes amask's. The pixels done.
int InvertXrgbSse2(const Color32* src, int count, uint32_t amask, uint32_t* out) {
  const __m128i green = _mm_set1_epi32(0xFF00), low = _mm_set1_epi32(0xFF), high = _mm_set1_epi32(0xFF0000);
  const __m128i alpha = _mm_set1_epi32(static_cast<int>(amask)), ones = _mm_set1_epi32(-1);
  int i = 0;
  for (; i + 4 <= count; i += 4) {
    const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(src + i));
    const __m128i w = _mm_or_si128(_mm_or_si128(_mm_and_si128(v, green), _mm_and_si128(_mm_srli_epi32(v, 16), low)),
                                   _mm_or_si128(_mm_and_si128(_mm_slli_epi32(v, 16), high), alpha));
    _mm_storeu_si128(reinterpret_cast<__m128i*>(out + i), _mm_xor_si128(w, ones));
  }
  return i;
}

__attribute__((target("avx2"))) int InvertXrgbAvx2(const Color32* src, int count, uint32_t amask, uint32_t* out) {
  // Bytes b, g, r and none of each word, from r, g, b, a.
  const __m256i order = _mm256_setr_epi8(2, 1, 0, -1, 6, 5, 4, -1, 10, 9, 8, -1, 14, 13, 12, -1, 2, 1, 0, -1, 6, 5, 4, -1,
                                         10, 9, 8, -1, 14, 13, 12, -1);
  const __m256i alpha = _mm256_set1_epi32(static_cast<int>(amask)), ones = _mm256_set1_epi32(-1);
  int i = 0;
  for (; i + 8 <= count; i += 8) {
    const __m256i v = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(src + i));
    const __m256i w = _mm256_or_si256(_mm256_shuffle_epi8(v, order), alpha);
    _mm256_storeu_si256(reinterpret_cast<__m256i*>(out + i), _mm256_xor_si256(w, ones));
  }
  return i;
}

// `count` words for picture columns from `first` on (any of them outside the row take its
// nearest pixel).
void InvertedRow(const Color32* src, int width, int first, int count, bool xrgb, bool avx2, const SurfaceFormat& f,
                 uint32_t* out) {
  int i = 0;
  for (; i < count && first + i < 0; ++i) out[i] = InvertedWord(src[0], f);
  const int inside = std::min(count, width - first);
  if (xrgb && i < inside) {
    i += (avx2 ? InvertXrgbAvx2 : InvertXrgbSse2)(src + first + i, inside - i, f.amask, out + i);
  }
  for (; i < inside; ++i) out[i] = InvertedWord(src[first + i], f);
  for (; i < count; ++i) out[i] = InvertedWord(src[width - 1], f);
}

// The rows and columns of one twice-scaled window rectangle, and the vector width's kernels.
struct TwiceKernels {
  // Pairs [0, pairs) from inverted picture words q (pairs + 1 of them, readable to a whole
  // vector beyond): out[2i] = avg(m, q[i]), out[2i + 1] = avg(m, q[i + 1]), m = avg(q[i], q[i + 1]).
  void (*across)(const uint32_t* q, int pairs, uint32_t* out);
  // Window rows from two rows weighed across: the one 1/4 of the way down (`first`, or
  // null) and the one 3/4 of the way (`second`, or null), `n` pixels each, inverted back.
  void (*down)(const uint32_t* upper, const uint32_t* lower, int n, uint32_t* first, uint32_t* second);
  int width;  // pixels a vector
};

void AcrossSse2(const uint32_t* q, int pairs, uint32_t* out) {
  for (int i = 0; i < pairs; i += 4) {
    const __m128i p = _mm_loadu_si128(reinterpret_cast<const __m128i*>(q + i));
    const __m128i n = _mm_loadu_si128(reinterpret_cast<const __m128i*>(q + i + 1));
    const __m128i m = _mm_avg_epu8(p, n);
    const __m128i odd = _mm_avg_epu8(m, p), even = _mm_avg_epu8(m, n);
    _mm_storeu_si128(reinterpret_cast<__m128i*>(out + 2 * i), _mm_unpacklo_epi32(odd, even));
    _mm_storeu_si128(reinterpret_cast<__m128i*>(out + 2 * i + 4), _mm_unpackhi_epi32(odd, even));
  }
}

void DownSse2(const uint32_t* upper, const uint32_t* lower, int n, uint32_t* first, uint32_t* second) {
  const __m128i ones = _mm_set1_epi32(-1);
  int i = 0;
  for (; i + 4 <= n; i += 4) {
    const __m128i u = _mm_loadu_si128(reinterpret_cast<const __m128i*>(upper + i));
    const __m128i l = _mm_loadu_si128(reinterpret_cast<const __m128i*>(lower + i));
    const __m128i m = _mm_avg_epu8(u, l);
    if (first) _mm_storeu_si128(reinterpret_cast<__m128i*>(first + i), _mm_xor_si128(_mm_avg_epu8(m, u), ones));
    if (second) _mm_storeu_si128(reinterpret_cast<__m128i*>(second + i), _mm_xor_si128(_mm_avg_epu8(m, l), ones));
  }
  for (; i < n; ++i) {
    const uint32_t m = AverageUp(upper[i], lower[i]);
    if (first) first[i] = ~AverageUp(m, upper[i]);
    if (second) second[i] = ~AverageUp(m, lower[i]);
  }
}

__attribute__((target("avx2"))) void AcrossAvx2(const uint32_t* q, int pairs, uint32_t* out) {
  for (int i = 0; i < pairs; i += 8) {
    const __m256i p = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(q + i));
    const __m256i n = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(q + i + 1));
    const __m256i m = _mm256_avg_epu8(p, n);
    const __m256i odd = _mm256_avg_epu8(m, p), even = _mm256_avg_epu8(m, n);
    // Interleaved within each 128-bit half, then the halves in order.
    const __m256i lo = _mm256_unpacklo_epi32(odd, even), hi = _mm256_unpackhi_epi32(odd, even);
    _mm256_storeu_si256(reinterpret_cast<__m256i*>(out + 2 * i), _mm256_permute2x128_si256(lo, hi, 0x20));
    _mm256_storeu_si256(reinterpret_cast<__m256i*>(out + 2 * i + 8), _mm256_permute2x128_si256(lo, hi, 0x31));
  }
}

__attribute__((target("avx2"))) void DownAvx2(const uint32_t* upper, const uint32_t* lower, int n, uint32_t* first,
                                              uint32_t* second) {
  const __m256i ones = _mm256_set1_epi32(-1);
  int i = 0;
  for (; i + 8 <= n; i += 8) {
    const __m256i u = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(upper + i));
    const __m256i l = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(lower + i));
    const __m256i m = _mm256_avg_epu8(u, l);
    if (first) _mm256_storeu_si256(reinterpret_cast<__m256i*>(first + i), _mm256_xor_si256(_mm256_avg_epu8(m, u), ones));
    if (second) _mm256_storeu_si256(reinterpret_cast<__m256i*>(second + i), _mm256_xor_si256(_mm256_avg_epu8(m, l), ones));
  }
  for (; i < n; ++i) {
    const uint32_t m = AverageUp(upper[i], lower[i]);
    if (first) first[i] = ~AverageUp(m, upper[i]);
    if (second) second[i] = ~AverageUp(m, lower[i]);
  }
}

constexpr TwiceKernels kSse2{AcrossSse2, DownSse2, 4};
constexpr TwiceKernels kAvx2{AcrossAvx2, DownAvx2, 8};

}  // namespace

bool WindowScaler::HasAvx2() {
  __builtin_cpu_init();
  return __builtin_cpu_supports("avx2");
}

void WindowScaler::Prepare(int pictureWidth, int pictureHeight, int boxWidth, int boxHeight, SurfaceFormat format) {
  pictureWidth_ = pictureWidth, pictureHeight_ = pictureHeight, boxWidth_ = boxWidth, boxHeight_ = boxHeight;
  format_ = format;
  xrgb_ = format.rshift == 16 && format.gshift == 8 && format.bshift == 0 && (format.amask & 0xFFFFFFu) == 0;
  // Byte averages need each channel, and the alpha bits, to be whole bytes of the word.
  auto wholeByte = [](uint32_t shift) { return shift % 8 == 0 && shift <= 24; };
  bool bytes = wholeByte(format.rshift) && wholeByte(format.gshift) && wholeByte(format.bshift) &&
               format.rshift != format.gshift && format.gshift != format.bshift && format.rshift != format.bshift;
  for (uint32_t shift = 0; shift < 32; shift += 8) {
    const uint32_t byte = (format.amask >> shift) & 0xFFu;
    bytes = bytes && (byte == 0 || byte == 0xFFu) && !(byte && (shift == format.rshift || shift == format.gshift || shift == format.bshift));
  }
  bytewise_ = bytes;
  twice_ = pictureWidth > 0 && pictureHeight > 0 && boxWidth == 2 * pictureWidth && boxHeight == 2 * pictureHeight;
  path_ = Path::General;
  for (Path fastest : {Path::TwiceAvx2, Path::TwiceSse2, Path::GeneralAvx2}) {
    if (path_ == Path::General && Allows(fastest)) path_ = fastest;
  }
  if (pictureWidth == tapsFor_[0] && pictureHeight == tapsFor_[1] && boxWidth == tapsFor_[2] && boxHeight == tapsFor_[3]) return;
  tapsFor_[0] = pictureWidth, tapsFor_[1] = pictureHeight, tapsFor_[2] = boxWidth, tapsFor_[3] = boxHeight;
  columnTaps_ = WindowTaps(pictureWidth, boxWidth);
  rowTaps_ = WindowTaps(pictureHeight, boxHeight);
  keep_.assign(4 * columnTaps_.size(), 0);
  take_.assign(4 * columnTaps_.size(), 0);
  for (size_t x = 0; x < columnTaps_.size(); ++x) {
    for (size_t lane = 0; lane < 4; ++lane) {
      keep_[4 * x + lane] = static_cast<uint16_t>(256 - columnTaps_[x].weight);
      take_[4 * x + lane] = static_cast<uint16_t>(columnTaps_[x].weight);
    }
  }
  // Twice the picture's width: inside the outer two columns on each side, the taps follow
  // one pattern the general path takes eight columns at a time.
  columnsTwice_ = boxWidth == 2 * pictureWidth && pictureWidth >= 4;
  for (int x = 2; columnsTwice_ && x < boxWidth - 2; ++x) {
    const WindowTap& t = columnTaps_[static_cast<size_t>(x)];
    const WindowTap want = x & 1 ? WindowTap{x / 2, x / 2 + 1, 64} : WindowTap{x / 2 - 1, x / 2, 192};
    columnsTwice_ = t.first == want.first && t.second == want.second && t.weight == want.weight;
  }
}

bool WindowScaler::Allows(Path path) const {
  switch (path) {
    case Path::General: return true;
    case Path::GeneralAvx2: return HasAvx2();
    case Path::TwiceSse2: return twice_ && bytewise_;
    case Path::TwiceAvx2: return twice_ && bytewise_ && HasAvx2();
  }
  return false;
}

bool WindowScaler::ForcePath(Path path) {
  if (!Allows(path)) return false;
  path_ = path;
  return true;
}

void WindowScaler::Scale(const Color32* pixels, int x0, int x1, int y0, int y1, uint32_t* dst, ptrdiff_t pitch) {
  x0 = std::max(x0, 0), y0 = std::max(y0, 0), x1 = std::min(x1, boxWidth_), y1 = std::min(y1, boxHeight_);
  if (x0 >= x1 || y0 >= y1 || pictureWidth_ <= 0 || pictureHeight_ <= 0) return;
  if (path_ == Path::General || path_ == Path::GeneralAvx2) ScaleGeneral(pixels, x0, x1, y0, y1, dst, pitch);
  else ScaleTwice(pixels, x0, x1, y0, y1, dst, pitch);
}

void WindowScaler::ScaleGeneral(const Color32* pixels, int x0, int x1, int y0, int y1, uint32_t* dst, ptrdiff_t pitch) {
  const int pw = pictureWidth_;
  const size_t lanes = 4 * static_cast<size_t>(x1 - x0);
  for (auto& row : across_) row.resize(lanes);
  // The two picture rows last weighed across, and which rows they are.
  int held[2] = {-1, -1};
  // Picture row `row` weighed across, keeping the row `keep` if it is held.
  auto across = [&](int row, int keep) -> const uint16_t* {
    for (size_t i = 0; i < 2; ++i) {
      if (held[i] == row) return across_[i].data();
    }
    const size_t slot = held[0] == keep ? 1 : 0;
    AcrossRow(pixels + static_cast<size_t>(row) * static_cast<size_t>(pw), columnTaps_.data(), keep_.data(), take_.data(),
              x0, x1, columnsTwice_, pw, across_[slot].data());
    held[slot] = row;
    return across_[slot].data();
  };
  for (int y = y0; y < y1; ++y) {
    const WindowTap& t = rowTaps_[static_cast<size_t>(y)];
    const uint16_t* upper = across(t.first, t.second);
    const uint16_t* lower = across(t.second, t.first);
    DownRow(upper, lower, t.weight, RowAt(dst, pitch, y - y0), x1 - x0, xrgb_, path_ == Path::GeneralAvx2, format_);
  }
}

void WindowScaler::ScaleTwice(const Color32* pixels, int x0, int x1, int y0, int y1, uint32_t* dst, ptrdiff_t pitch) {
  const TwiceKernels& k = path_ == Path::TwiceAvx2 ? kAvx2 : kSse2;
  const int pw = pictureWidth_, ph = pictureHeight_;
  // Column pairs j0..j1: pair j is window columns 2j - 1 and 2j, from picture columns j - 1 and j.
  const int j0 = (x0 + 1) / 2, j1 = x1 / 2;
  const int pairs = j1 - j0 + 1;
  const int rounded = (pairs + k.width - 1) / k.width * k.width;  // whole vectors, the rest unused
  source_.resize(static_cast<size_t>(rounded + k.width + 1));
  for (auto& row : weighed_) row.resize(2 * static_cast<size_t>(rounded));
  const int skip = x0 - (2 * j0 - 1);  // window column x0 in a weighed row
  const int n = x1 - x0;
  int held[2] = {-2, -2};
  // Picture row `row` (clamped) weighed across, keeping the row `keep` if it is held.
  auto weighed = [&](int row, int keep) -> const uint32_t* {
    row = std::clamp(row, 0, ph - 1);
    for (size_t i = 0; i < 2; ++i) {
      if (held[i] == row) return weighed_[i].data() + skip;
    }
    const size_t slot = held[0] == std::clamp(keep, 0, ph - 1) ? 1 : 0;
    InvertedRow(pixels + static_cast<size_t>(row) * static_cast<size_t>(pw), pw, j0 - 1,
                static_cast<int>(source_.size()), xrgb_, path_ == Path::TwiceAvx2, format_, source_.data());
    k.across(source_.data(), rounded, weighed_[slot].data());
    held[slot] = row;
    return weighed_[slot].data() + skip;
  };
  // Row pairs likewise: pair r is window rows 2r - 1 and 2r, from picture rows r - 1 and r.
  for (int r = (y0 + 1) / 2; 2 * r - 1 < y1; ++r) {
    const uint32_t* upper = weighed(r - 1, r);
    const uint32_t* lower = weighed(r, r - 1);
    uint32_t* first = 2 * r - 1 >= y0 ? RowAt(dst, pitch, 2 * r - 1 - y0) : nullptr;
    uint32_t* second = 2 * r < y1 ? RowAt(dst, pitch, 2 * r - y0) : nullptr;
    k.down(upper, lower, n, first, second);
  }
}

}  // namespace engine
