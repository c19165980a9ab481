#pragma once
// The picture scaled to the window's letterbox, straight into a 32-bit window surface.
//
// Each window pixel weighs the 2x2 picture pixels around the point it shows (so that thin
// strokes stay visible when the picture is shrunk), in two steps that fix every byte: the
// two picture rows it reads are each weighed across, (first * (256 - wx) + second * wx) >> 8
// a channel, and the two results down, (upper * (256 - wy) + lower * wy) >> 8, with the taps
// of WindowTaps. Every way of computing it below gives these same bytes:
//
//   Twice    the letterbox twice the picture's size both ways (540x960 in 1080x1920): the
//            weights are only 1/4 and 3/4, which byte averages give exactly; one pass over
//            the window, with SSE2 or (where the processor has it) AVX2
//   General  any other size: 16-bit lanes across (SSE2), then down (SSE2, or AVX2 where
//            the processor has it)

#include <cstddef>
#include <cstdint>
#include <vector>

#include "platform/ui/color.h"

namespace engine {

// Where one window column (or row) of a scaled picture reads it: between picture pixels
// `first` and `second` (from the left, or from the top), `weight`/256 of the way.
struct WindowTap {
  int first = 0, second = 0, weight = 0;
};
std::vector<WindowTap> WindowTaps(int pictureSize, int windowSize);

// A 32-bit surface's pixel: each channel at its shift, `amask` set.
struct SurfaceFormat {
  uint32_t rshift = 16, gshift = 8, bshift = 0, amask = 0;
};

class WindowScaler {
 public:
  enum class Path { General, GeneralAvx2, TwiceSse2, TwiceAvx2 };

  // For a picture of the given size shown in a letterbox of the given size. Chooses the
  // fastest path that gives the rule's bytes for this size, format and processor.
  void Prepare(int pictureWidth, int pictureHeight, int boxWidth, int boxHeight, SurfaceFormat format);
  // Takes the given path from now on when it can (for comparisons); false when this size,
  // format or processor does not allow it.
  bool ForcePath(Path path);
  Path path() const { return path_; }
  static bool HasAvx2();

  // Window pixels [x0, x1) x [y0, y1) (letterbox positions, rows from the top) from the
  // picture `pixels` (rows from the top, `pictureWidth` a row); `dst` is the surface pixel of
  // (x0, y0), `pitch` the surface's bytes a row.
  void Scale(const Color32* pixels, int x0, int x1, int y0, int y1, uint32_t* dst, ptrdiff_t pitch);

  const std::vector<WindowTap>& columnTaps() const { return columnTaps_; }
  const std::vector<WindowTap>& rowTaps() const { return rowTaps_; }

 private:
  bool Allows(Path path) const;
  void ScaleGeneral(const Color32* pixels, int x0, int x1, int y0, int y1, uint32_t* dst, ptrdiff_t pitch);
  void ScaleTwice(const Color32* pixels, int x0, int x1, int y0, int y1, uint32_t* dst, ptrdiff_t pitch);

  int pictureWidth_ = 0, pictureHeight_ = 0, boxWidth_ = 0, boxHeight_ = 0;
  SurfaceFormat format_{};
  bool xrgb_ = true;          // the surface word is 0x00RRGGBB (plus amask)
  bool bytewise_ = true;      // every channel and the alpha mask fill whole bytes of the word
  bool twice_ = false;        // the letterbox is twice the picture both ways
  bool columnsTwice_ = false;  // the columns are twice the picture's, in one pattern
  Path path_ = Path::General;
  std::vector<WindowTap> columnTaps_, rowTaps_;
  int tapsFor_[4] = {-1, -1, -1, -1};  // the sizes the taps are for
  std::vector<uint16_t> keep_, take_;  // general: 256 - weight and weight of each column, 4 lanes each
  std::vector<uint16_t> across_[2];    // general: picture rows weighed across, 4 lanes a column
  std::vector<uint32_t> source_;     // twice: one picture row as the surface's words, inverted
  std::vector<uint32_t> weighed_[2];  // twice: picture rows weighed across, inverted
};

}  // namespace engine
