// The window's scaler: every way it computes a scaled picture gives the weighing rule's bytes,
// for the whole letterbox and for any rectangle of it alone, and writes nothing outside it.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "platform/sdl/window_scaler.h"

namespace {

using engine::Color32;
using engine::SurfaceFormat;
using engine::WindowScaler;
using engine::WindowTap;
using Path = WindowScaler::Path;

const char* Name(Path path) {
  switch (path) {
    case Path::General: return "general";
    case Path::GeneralAvx2: return "general/AVX2";
    case Path::TwiceSse2: return "twice/SSE2";
    case Path::TwiceAvx2: return "twice/AVX2";
  }
  return "?";
}

// A picture of random bytes, with a black row, a white row and a white column in it (the
// extremes, where a rounding fault shows).
std::vector<Color32> Picture(int width, int height, unsigned seed) {
  std::mt19937 random(seed);
  std::vector<Color32> p(static_cast<size_t>(width) * static_cast<size_t>(height));
  for (Color32& c : p) {
    const uint32_t bits = random();
    c = {static_cast<uint8_t>(bits), static_cast<uint8_t>(bits >> 8), static_cast<uint8_t>(bits >> 16),
         static_cast<uint8_t>(bits >> 24)};
  }
  for (int x = 0; x < width; ++x) {
    p[static_cast<size_t>(x)] = {0, 0, 0, 0};
    if (height > 2) p[static_cast<size_t>(height / 2) * static_cast<size_t>(width) + static_cast<size_t>(x)] = {255, 255, 255, 255};
  }
  for (int y = 0; y < height; ++y) p[static_cast<size_t>(y) * static_cast<size_t>(width) + static_cast<size_t>(width / 3)] = {255, 255, 255, 0};
  return p;
}

// The rule, straight from the taps: across each of the two rows, then down (red, green, blue).
Color32 Expected(const std::vector<Color32>& picture, int width, const std::vector<WindowTap>& columns,
                 const std::vector<WindowTap>& rows, int x, int y) {
  const WindowTap& tx = columns[static_cast<size_t>(x)];
  const WindowTap& ty = rows[static_cast<size_t>(y)];
  auto channel = [&](int row, int column, int ch) {
    const Color32& c = picture[static_cast<size_t>(row) * static_cast<size_t>(width) + static_cast<size_t>(column)];
    return static_cast<uint32_t>(ch == 0 ? c.r : ch == 1 ? c.g : c.b);
  };
  auto across = [&](int row, int ch) {
    return (channel(row, tx.first, ch) * static_cast<uint32_t>(256 - tx.weight) +
            channel(row, tx.second, ch) * static_cast<uint32_t>(tx.weight)) >> 8;
  };
  uint8_t c[3];
  for (int ch = 0; ch < 3; ++ch) {
    c[ch] = static_cast<uint8_t>(
        (across(ty.first, ch) * static_cast<uint32_t>(256 - ty.weight) + across(ty.second, ch) * static_cast<uint32_t>(ty.weight)) >> 8);
  }
  return {c[0], c[1], c[2], 255};
}

uint32_t Word(Color32 c, const SurfaceFormat& f) {
  return (uint32_t{c.r} << f.rshift) | (uint32_t{c.g} << f.gshift) | (uint32_t{c.b} << f.bshift) | f.amask;
}

struct Area {
  int x0, y0, x1, y1;  // -1 for x1 or y1: to the letterbox's edge
};

TEST(WindowScaler, EveryPathGivesTheRulesBytesForTheWholeAndAnyPartAlone) {
  struct Size {
    int pw, ph, bw, bh;
  } sizes[] = {
      {540, 960, 1080, 1920},  // the default picture in a 1080x1920 window
      {540, 960, 388, 691},    // shrunk
      {540, 960, 1083, 1923},  // a little more than twice
      {7, 5, 14, 10},          // odd picture, twice
      {13, 9, 26, 18},
      {4, 3, 8, 6},
      {1, 1, 2, 2},            // one pixel
      {9, 11, 18, 23},         // twice the width only
      {10, 6, 15, 9},          // one and a half
  };
  const SurfaceFormat formats[] = {
      {16, 8, 0, 0},            // 0x00RRGGBB, the usual desktop surface
      {16, 8, 0, 0xFF000000u},  // with alpha
      {0, 8, 16, 0xFF000000u},  // bytes r, g, b, a
      {24, 16, 8, 0},           // 0xRRGGBB00
  };
  const Area areas[] = {
      {0, 0, -1, -1},  // the whole letterbox
      {1, 3, -1, -1},  // from odd offsets to the edges
      {3, 1, 6, 4},    // a few pixels inside, odd start, even end
      {2, 2, 7, 9},    // even start, odd end
      {0, 5, 1, 6},    // a single pixel at the left edge
      {5, 0, 37, 1},   // the top row
  };
  constexpr uint32_t kUnwritten = 0x5A5A5A5Au;
  constexpr int kGuard = 16;  // surface pixels around the letterbox, never to be written
  for (const Size& s : sizes) {
    const std::vector<Color32> picture = Picture(s.pw, s.ph, static_cast<unsigned>(s.bw * 31 + s.bh));
    const bool twice = s.bw == 2 * s.pw && s.bh == 2 * s.ph;
    const std::vector<WindowTap> columns = engine::WindowTaps(s.pw, s.bw), rows = engine::WindowTaps(s.ph, s.bh);
    std::vector<Color32> expected(static_cast<size_t>(s.bw) * static_cast<size_t>(s.bh));
    for (int y = 0; y < s.bh; ++y) {
      for (int x = 0; x < s.bw; ++x) {
        expected[static_cast<size_t>(y) * static_cast<size_t>(s.bw) + static_cast<size_t>(x)] = Expected(picture, s.pw, columns, rows, x, y);
      }
    }
    for (const SurfaceFormat& f : formats) {
      WindowScaler scaler;
      scaler.Prepare(s.pw, s.ph, s.bw, s.bh, f);
      const Path chosen = scaler.path();
      // The choice: at twice the size the byte averages; AVX2 where there is AVX2.
      const bool avx2 = WindowScaler::HasAvx2();
      const Path want = twice ? (avx2 ? Path::TwiceAvx2 : Path::TwiceSse2) : avx2 ? Path::GeneralAvx2 : Path::General;
      EXPECT_EQ(chosen, want) << s.pw << "x" << s.ph << " in " << s.bw << "x" << s.bh;
      for (Path path : {Path::General, Path::GeneralAvx2, Path::TwiceSse2, Path::TwiceAvx2}) {
        if (!scaler.ForcePath(path)) {
          // Only where the size or the processor rules it out.
          const bool needsTwice = path == Path::TwiceSse2 || path == Path::TwiceAvx2;
          const bool needsAvx2 = path == Path::GeneralAvx2 || path == Path::TwiceAvx2;
          EXPECT_TRUE((needsTwice && !twice) || (needsAvx2 && !avx2)) << Name(path);
          continue;
        }
        EXPECT_EQ(scaler.path(), path);
        for (const Area& a : areas) {
          const int x0 = std::min(a.x0, s.bw - 1), y0 = std::min(a.y0, s.bh - 1);
          const int x1 = a.x1 < 0 ? s.bw : std::min(a.x1, s.bw), y1 = a.y1 < 0 ? s.bh : std::min(a.y1, s.bh);
          const int pitchPixels = s.bw + 2 * kGuard + 1;
          std::vector<uint32_t> surface(static_cast<size_t>(pitchPixels) * static_cast<size_t>(s.bh + 2 * kGuard), kUnwritten);
          auto at = [&](int x, int y) -> uint32_t& {
            return surface[static_cast<size_t>(y + kGuard) * static_cast<size_t>(pitchPixels) + static_cast<size_t>(x + kGuard)];
          };
          scaler.Scale(picture.data(), x0, x1, y0, y1, &at(x0, y0), static_cast<ptrdiff_t>(pitchPixels * 4));
          int wrong = 0, strayed = 0;
          std::ostringstream first;
          // The rectangle and a band around it as wide as the widest vector and more.
          for (int y = std::max(-kGuard, y0 - kGuard); y < std::min(s.bh + kGuard, y1 + kGuard); ++y) {
            for (int x = std::max(-kGuard, x0 - kGuard); x < std::min(s.bw + kGuard, x1 + kGuard); ++x) {
              const bool inside = x >= x0 && x < x1 && y >= y0 && y < y1;
              const uint32_t got = at(x, y);
              if (!inside) {
                strayed += got != kUnwritten;
                continue;
              }
              const uint32_t want = Word(expected[static_cast<size_t>(y) * static_cast<size_t>(s.bw) + static_cast<size_t>(x)], f);
              if (got != want && wrong++ == 0) first << " first at " << x << "," << y << ": " << std::hex << got << " not " << want;
            }
          }
          const std::string what = std::to_string(s.pw) + "x" + std::to_string(s.ph) + " in " + std::to_string(s.bw) + "x" +
                                   std::to_string(s.bh) + " by " + Name(path) + ", shifts " + std::to_string(f.rshift) +
                                   "/" + std::to_string(f.gshift) + "/" + std::to_string(f.bshift) + ", window [" +
                                   std::to_string(x0) + "," + std::to_string(x1) + ")x[" + std::to_string(y0) + "," +
                                   std::to_string(y1) + ")";
          EXPECT_EQ(wrong, 0) << what << first.str();
          EXPECT_EQ(strayed, 0) << what << ": pixels outside the rectangle were written";
        }
      }
    }
  }
}

// Byte averages need whole bytes: a surface whose channels are not (10 bits each here) is
// scaled by the general path even at twice the size.
TEST(WindowScaler, ASurfaceOfNonByteChannelsTakesTheGeneralPath) {
  WindowScaler scaler;
  scaler.Prepare(540, 960, 1080, 1920, {20, 10, 0, 0});
  EXPECT_TRUE(scaler.path() == Path::General || scaler.path() == Path::GeneralAvx2);
  EXPECT_FALSE(scaler.ForcePath(Path::TwiceSse2));
  EXPECT_FALSE(scaler.ForcePath(Path::TwiceAvx2));
  scaler.Prepare(540, 960, 1080, 1920, {16, 8, 0, 0x0000FF00u});  // an alpha mask over green
  EXPECT_TRUE(scaler.path() == Path::General || scaler.path() == Path::GeneralAvx2);
}

}  // namespace
