#pragma once
// The renderer's drawing primitives, in screen pixels (origin lower left), each clipped to a
// rectangle: textured or plain quads (with the fills of interface images), alpha masks
// (text), thick polylines with a colour and width gradient, and soft round dots.
// Blending is source-over with premultiplied sources, or additive (light that adds up towards
// white and leaves the alpha as it is); everything runs in integer arithmetic per pixel,
// without calls through tables.

#include <cstdint>
#include <vector>

#include "platform/engine/math.h"
#include "platform/render/framebuffer.h"

namespace engine {

// A texture prepared for drawing: premultiplied alpha, rows from the bottom up like
// Texture2D, and a chain of half-size levels so that shrunken sprites do not shimmer.
struct TextureLevel {
  int width = 0, height = 0;
  // width * height texels, then one spare transparent texel, so that the last texel and the
  // one after it can be read as a pair (the second one weighs nothing there).
  std::vector<Color32> pixels;
  // Per row, the columns [begin, end) outside which every texel is fully transparent;
  // begin == end for a row with nothing in it.
  struct Span {
    int begin = 0, end = 0;
  };
  std::vector<Span> visible;
  // A large rectangle of texels (columns, rows from the bottom) that are all fully opaque;
  // empty when there is none.
  PixelRect opaqueCore;
};

struct PreparedTexture {
  std::vector<TextureLevel> levels;  // levels[0] is full size
  bool point = false;                // nearest texel instead of bilinear
  bool opaque = false;               // every texel fully opaque

  // The level to sample when one screen pixel spans this many texels of level 0.
  const TextureLevel& LevelFor(float texelsPerPixel) const;
};

PreparedTexture PrepareTexture(const std::vector<Color32>& straight, int width, int height, bool point);

struct Quad {
  float x0 = 0, y0 = 0, x1 = 0, y1 = 0;  // destination, x0 < x1 and y0 < y1
  float u0 = 0, v0 = 0, u1 = 1, v1 = 1;  // texture coordinates at (x0, y0) and (x1, y1); reversed ones mirror
  Color tint{1, 1, 1, 1};
  bool additive = false;
};

// Shows only the wedge swept clockwise from `origin` (0 bottom, 1 right, 2 top, 3 left) through
// `amount` of a full turn around the centre of the rectangle.
struct RadialFill {
  float x0 = 0, y0 = 0, x1 = 0, y1 = 0;
  int origin = 0;
  float amount = 1;
};

// Pixels whose centres fall inside the quad are drawn. `texture` may be null: a plain colour.
// `scissor` limits the pixels written without changing any of them: a quad drawn in pieces
// gives the same bytes as drawn whole (the clip, by contrast, is where the quad is cut).
void DrawQuad(Framebuffer& fb, PixelRect clip, const Quad& quad, const PreparedTexture* texture,
              const RadialFill* radial = nullptr, PixelRect scissor = kEverywhere);

// What a textured quad samples at each pixel of its area, before its tint and fill are
// applied: the first half of DrawQuad's work, kept so that a quad drawn again in the same
// place (with any tint) skips the sampling. Pixels are premultiplied, rows from the bottom.
struct QuadSamples {
  PixelRect area;
  std::vector<Color32> pixels;
  // Per row of the area, the columns (screen x) outside which every sample is transparent.
  std::vector<TextureLevel::Span> visible;
  // The same in bands of kSampleBandRows screen rows (bands start at its multiples): where
  // the samples show at all, and where they are opaque in every row of the band (the longest
  // run of each row; a band as wide as the one above continues it).
  std::vector<PixelRect> visibleBands, opaqueBands;
};
inline constexpr int kSampleBandRows = 16;
// Samples the whole area of a textured quad (false, and nothing kept, when it has none).
bool SampleQuad(const Framebuffer& fb, PixelRect clip, const Quad& quad, const PreparedTexture& texture,
                QuadSamples& out);
// Whether the quad drawn from samples with `quad`'s tint sets its pixels whatever is beneath
// where they are opaque (their opaqueBands): not when the tint is see-through, adds, or a
// fill cuts it.
bool SamplesCover(const Quad& quad, const RadialFill* radial);
// DrawQuad from the samples, to the byte: `quad` gives the tint (its place and texture
// coordinates must be those the samples were made with).
void DrawSampledQuad(Framebuffer& fb, const QuadSamples& samples, const Quad& quad, const RadialFill* radial,
                     PixelRect scissor = kEverywhere);
// The same drawn over the pixels of `under` instead of those already in `fb`: within the
// scissor and the samples' area, `fb` ends as `under` copied there and the quad drawn over it.
void DrawSampledQuadOver(Framebuffer& fb, const Framebuffer& under, const QuadSamples& samples, const Quad& quad,
                         const RadialFill* radial, PixelRect scissor = kEverywhere);

// The same drawn over pixels all of one colour, as if `fb` held `under` there: within the
// scissor and the samples' area, `fb` ends as that colour with the quad drawn over it.
void DrawSampledQuadOnColour(Framebuffer& fb, Color32 under, const QuadSamples& samples, const Quad& quad,
                             const RadialFill* radial, PixelRect scissor = kEverywhere);
// Whether DrawQuad draws `quad` as one opaque colour over all of its area, and which.
bool PlainOpaqueColour(const Quad& quad, const PreparedTexture* texture, const RadialFill* radial, Color32& colour);

// The pixels DrawQuad may change (empty when it draws nothing).
PixelRect QuadArea(const Framebuffer& fb, PixelRect clip, const Quad& quad, const RadialFill* radial);
// Whether DrawQuad replaces every pixel of its area, whatever was there before.
bool QuadReplaces(const Quad& quad, const PreparedTexture* texture, const RadialFill* radial);
// A rectangle of pixels (maybe empty) that DrawQuad sets whatever was there before: the
// whole area when it replaces it, else where every texel it reads lies in the texture's
// opaque core.
PixelRect QuadCover(const Framebuffer& fb, PixelRect clip, const Quad& quad, const PreparedTexture* texture,
                    const RadialFill* radial);

// An 8-bit coverage mask, row 0 at the top, with its upper-left corner at pixel (left, top - 1).
void DrawMask(Framebuffer& fb, PixelRect clip, int left, int top, int width, int height, const uint8_t* alpha,
              Color tint);

struct LineStyle {
  Color startColor{1, 1, 1, 1}, endColor{1, 1, 1, 1};
  float startWidth = 1, endWidth = 1;  // pixels
  float glow = 0;                      // 0: none; else the strength of an added halo and a hot core
  bool additive = false;               // the core is added too, not blended over
};

// Whether the widest vector lanes the processor has (AVX2) do the work that has a version for
// them; on by default where there are any, off with SHOCKER_NO_AVX2 set. Either way gives the
// same bytes: tests compare them.
void SetWideLanes(bool on);
bool WideLanes();

// A polyline through `points`; the colour and the width change along its length.
void DrawPolyline(Framebuffer& fb, PixelRect clip, const std::vector<Vec2>& points, const LineStyle& style);
// The pixels DrawPolyline may change.
PixelRect PolylineArea(const Framebuffer& fb, PixelRect clip, const std::vector<Vec2>& points, const LineStyle& style);

// A round dot with a soft edge that fades to nothing at `radius`.
void DrawDot(Framebuffer& fb, PixelRect clip, float cx, float cy, float radius, Color color);
PixelRect DotArea(const Framebuffer& fb, PixelRect clip, float cx, float cy, float radius, Color color);

}  // namespace engine
