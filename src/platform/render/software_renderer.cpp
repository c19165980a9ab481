#include "platform/render/software_renderer.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <thread>
#include <type_traits>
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
// A label's best-fit size is forgotten once it has not been placed for this long.
constexpr uint64_t kKeepFitFrames = 120;
// Damage rectangles closer than this (in extra pixels drawn) are drawn as one.
constexpr int64_t kMergeSlack = 64 * 64;
constexpr size_t kMaxDamageRects = 96;
// More rectangles than this are gathered into a grid of this many cells a side before merging.
constexpr size_t kMaxMergeRects = 512;
constexpr int kGridCells = 16;
// Beyond this many changed operations on both sides, the changed run is not matched up.
constexpr size_t kMaxMatchCells = 1 << 16;
// A layer of unchanging operations is kept once it holds at least this many.
constexpr size_t kMinBaseOps = 3;

// The bytes of a plain value, appended to an operation's key. Whole structs go in as they
// are, so that a field added to one is part of the comparison without further ado.
// A key is made in one allocation: room for a whole operation's parts at the first one.
constexpr size_t kKeyRoom = 128;
template <class T>
void Put(std::string& key, const T& value) {
  static_assert(std::is_trivially_copyable_v<T>);
  if (key.capacity() - key.size() < sizeof value) key.reserve(std::max(kKeyRoom, 2 * (key.size() + sizeof value)));
  key.append(reinterpret_cast<const char*>(&value), sizeof value);
}
// Large changed areas are drawn in bands of rows on several cores (a band is a scissor, so
// the bytes are those of one pass). Fewer pixels than this are not worth the hand-over.
constexpr int64_t kParallelPixels = 96 * 1024;
constexpr int kMinBandRows = 24;
constexpr int64_t kBandsPerThread = 4;
constexpr unsigned kMaxThreads = 16;
// Samples are kept for quads of at least this many pixels seen again within a few frames,
// up to a few screens' worth in all.
constexpr int64_t kMinSampledPixels = 64 * 64;
constexpr uint64_t kKeepSamplesFrames = 6;
constexpr int64_t kSampleScreens = 6;

void PutBytes(std::string& key, const void* data, size_t size) {
  Put(key, size);
  if (key.capacity() - key.size() < size) key.reserve(key.size() + size + kKeyRoom);
  key.append(static_cast<const char*>(data), size);
}
// Structs that end in a flag have padding bytes of no defined value: they go in field by
// field, and the size checks catch a field added later without a place in the key.
void PutQuad(std::string& key, const Quad& q) {
  static_assert(sizeof(Quad) == 12 * sizeof(float) + sizeof(float), "a new field of Quad belongs in its key");
  for (float f : {q.x0, q.y0, q.x1, q.y1, q.u0, q.v0, q.u1, q.v1}) Put(key, f);
  Put(key, q.tint);
  Put(key, q.additive);
}
void PutStyle(std::string& key, const LineStyle& s) {
  static_assert(sizeof(LineStyle) == 11 * sizeof(float) + sizeof(float), "a new field of LineStyle belongs in its key");
  Put(key, s.startColor);
  Put(key, s.endColor);
  for (float f : {s.startWidth, s.endWidth, s.glow}) Put(key, f);
  Put(key, s.additive);
}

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

namespace {

using Op = SoftwareRenderer::Op;

// Keys are finished with the parts every operation has (at the end, a fixed size: keys of
// different kinds differ there).
void Seal(Op& op) {
  Put(op.key, op.kind);
  Put(op.key, op.clip);
  Put(op.key, op.area);
}

void Execute(Framebuffer& fb, const Op& op, PixelRect scissor) {
  const PixelRect clip = op.clip.Intersect(scissor);
  switch (op.kind) {
    case Op::Kind::Fill: fb.Fill(op.area.Intersect(scissor), op.fill); break;
    case Op::Kind::Quad:
      if (op.samples) DrawSampledQuad(fb, *op.samples, op.quad, op.radial ? &op.radialFill : nullptr, scissor);
      else DrawQuad(fb, op.clip, op.quad, op.texture, op.radial ? &op.radialFill : nullptr, scissor);
      break;
    case Op::Kind::Mask:
      DrawMask(fb, clip, op.left, op.top, op.run->width, op.run->height, op.run->alpha.data(), op.tint);
      break;
    case Op::Kind::Polyline: DrawPolyline(fb, clip, op.points, op.style); break;
    case Op::Kind::Dots:
      for (const Op::Dot& d : op.dots) DrawDot(fb, clip, d.x, d.y, d.radius, d.color);
      break;
  }
}

void CopyRect(Framebuffer& to, const Framebuffer& from, PixelRect r) {
  r = r.Intersect(to.bounds()).Intersect(from.bounds());
  if (r.empty()) return;
  const size_t bytes = static_cast<size_t>(r.x1 - r.x0) * sizeof(Color32);
  for (int y = r.y0; y < r.y1; ++y) std::memcpy(static_cast<void*>(to.row(y) + r.x0), from.row(y) + r.x0, bytes);
}

// How many opaque parts the drawing of a rectangle keeps at a time to leave out what they hide.
constexpr size_t kHolders = 16;

// Draws the operations inside `rect`, leaving out those that later opaque ones hide there;
// those below `baseCount` come from `base` when that saves drawing any.
void DrawRect(Framebuffer& fb, const std::vector<Op>& ops, const std::vector<size_t>& opaque, PixelRect rect,
              const Framebuffer* base, size_t baseCount) {
  size_t first = 0;
  for (size_t i = opaque.size(); i-- > 0;) {
    if (ops[opaque[i]].replaces.Contains(rect)) {
      first = opaque[i];
      break;
    }
  }
  auto hiddenIn = [&](size_t i, PixelRect part) {
    return std::any_of(std::upper_bound(opaque.begin(), opaque.end(), i), opaque.end(),
                       [&](size_t j) { return ops[j].replaces.Contains(part); });
  };
  // The first operation from `i` on that draws anything inside the rectangle.
  auto nextTouching = [&](size_t i) {
    while (i < ops.size() && ops[i].area.Intersect(rect).empty()) ++i;
    return i;
  };
  auto sampledQuad = [&](size_t i) { return i < ops.size() && ops[i].kind == Op::Kind::Quad && ops[i].samples; };
  // Whether operation i is a quad with kept samples over all of the rectangle, seen there:
  // one that can be drawn over what lies under it in the same pass as that.
  auto sampledOverAll = [&](size_t i) {
    return sampledQuad(i) && ops[i].samples->area.Contains(rect) && !hiddenIn(i, rect);
  };
  if (base && first < baseCount) {
    first = baseCount;
    // When the first operation above the layer to draw here is a quad with kept samples over
    // all of the rectangle (a pulsing glow on the backdrop), it is drawn over the layer's
    // pixels at once: one pass instead of a copy and a blend.
    const size_t next = nextTouching(first);
    if (sampledQuad(next) && !ops[next].samples->area.Contains(rect)) {
      // A rectangle wider than the glow: the part over it in one pass, the rest on its own.
      const PixelRect inner = rect.Intersect(ops[next].samples->area);
      if (!inner.empty()) {
        std::vector<PixelRect> pieces;
        SubtractRect(rect, inner, pieces);
        DrawRect(fb, ops, opaque, inner, base, baseCount);
        for (const PixelRect& piece : pieces) DrawRect(fb, ops, opaque, piece, base, baseCount);
        return;
      }
    }
    if (sampledOverAll(next)) {
      const Op& over = ops[next];
      DrawSampledQuadOver(fb, *base, *over.samples, over.quad, over.radial ? &over.radialFill : nullptr, rect);
      first = next + 1;
    } else {
      CopyRect(fb, *base, rect);
    }
  }
  // An opaque colour under a quad with kept samples over all of the rectangle (a flash under
  // its veil): the quad is drawn over the colour at once, instead of a fill and a blend.
  if (first < ops.size()) {
    const Op& bottom = ops[first];
    Color32 colour{};
    const bool plain = bottom.kind == Op::Kind::Fill
                           ? (colour = bottom.fill, bottom.area.Contains(rect))
                           : bottom.kind == Op::Kind::Quad && bottom.replaces.Contains(rect) &&
                                 PlainOpaqueColour(bottom.quad, bottom.texture, bottom.radial ? &bottom.radialFill : nullptr, colour);
    const size_t next = plain ? nextTouching(first + 1) : ops.size();
    if (sampledOverAll(next)) {
      const Op& over = ops[next];
      DrawSampledQuadOnColour(fb, colour, *over.samples, over.quad, over.radial ? &over.radialFill : nullptr, rect);
      first = next + 1;
    }
  }
  // Which operations are hidden here, found from the top down against the largest opaque
  // parts of those above (a few of them, so that many overlapping ones cost each other
  // nothing). One left drawn that another hides would be drawn over: the pixels are the same.
  std::vector<char> draw(ops.size() - std::min(first, ops.size()), 0);
  PixelRect holders[kHolders];
  size_t held = 0;
  for (size_t i = ops.size(); i-- > first;) {
    const PixelRect part = ops[i].area.Intersect(rect);
    if (part.empty()) continue;
    draw[i - first] = std::none_of(holders, holders + held, [&](const PixelRect& h) { return h.Contains(part); });
    if (ops[i].replaces.empty()) continue;
    const PixelRect opaquePart = ops[i].replaces.Intersect(rect);
    if (opaquePart.empty()) continue;
    if (held < kHolders) {
      holders[held++] = opaquePart;
    } else {
      PixelRect* smallest = std::min_element(holders, holders + held, [](const PixelRect& a, const PixelRect& b) { return a.area() < b.area(); });
      if (smallest->area() < opaquePart.area()) *smallest = opaquePart;
    }
  }
  for (size_t i = first; i < ops.size(); ++i) {
    if (draw[i - first]) Execute(fb, ops[i], rect);
  }
}

// Many rectangles are first gathered into the cells of a coarse grid over their bounding
// box, each cell the bounding box of what falls in it, so that merging (which compares
// pairs) never sees more than the grid's cells.
void GatherInGrid(std::vector<PixelRect>& rects) {
  PixelRect all{};
  for (const PixelRect& r : rects) all = all.Union(r);
  const int w = all.x1 - all.x0, h = all.y1 - all.y0;
  std::vector<PixelRect> cells(static_cast<size_t>(kGridCells * kGridCells));
  auto column = [&](int x) { return static_cast<int>(static_cast<int64_t>(x - all.x0) * kGridCells / w); };
  auto row = [&](int y) { return static_cast<int>(static_cast<int64_t>(y - all.y0) * kGridCells / h); };
  for (const PixelRect& r : rects) {
    const int c0 = column(r.x0), c1 = column(r.x1 - 1), r0 = row(r.y0), r1 = row(r.y1 - 1);
    for (int cy = r0; cy <= r1; ++cy) {
      for (int cx = c0; cx <= c1; ++cx) {
        const PixelRect cell{all.x0 + static_cast<int>(static_cast<int64_t>(w) * cx / kGridCells),
                             all.y0 + static_cast<int>(static_cast<int64_t>(h) * cy / kGridCells),
                             all.x0 + static_cast<int>(static_cast<int64_t>(w) * (cx + 1) / kGridCells),
                             all.y0 + static_cast<int>(static_cast<int64_t>(h) * (cy + 1) / kGridCells)};
        PixelRect& into = cells[static_cast<size_t>(cy * kGridCells + cx)];
        into = into.Union(r.Intersect(cell));
      }
    }
  }
  rects.clear();
  for (const PixelRect& c : cells) {
    if (!c.empty()) rects.push_back(c);
  }
}

void MergeRects(std::vector<PixelRect>& rects) {
  std::erase_if(rects, [](const PixelRect& r) { return r.empty(); });
  if (rects.size() > kMaxMergeRects) GatherInGrid(rects);
  auto worth = [](const PixelRect& a, const PixelRect& b, const PixelRect& u) {
    // Overlapping ones always, so that the rectangles can be drawn side by side at once.
    if (!a.Intersect(b).empty()) return true;
    // Others when that draws few pixels more, few also next to the smaller of the two (so
    // that a run of bands along a round shape does not grow into its bounding box).
    const int64_t waste = u.area() - a.area() - b.area();
    return waste <= kMergeSlack && waste <= std::min(a.area(), b.area()) / 8;
  };
  // Sorted by top edge, a rectangle is looked at only against those that start soon enough
  // below it: two that lie apart by more than an eighth of the smaller one's height waste
  // more than an eighth of it when drawn as one, so the sweep stops there.
  std::sort(rects.begin(), rects.end(), [](const PixelRect& a, const PixelRect& b) { return a.y0 < b.y0; });
  for (bool merged = true; merged;) {
    merged = false;
    for (size_t i = 0; i < rects.size(); ++i) {
      if (rects[i].empty()) continue;
      for (size_t j = i + 1; j < rects.size(); ++j) {
        PixelRect& a = rects[i];
        const PixelRect b = rects[j];
        if (b.y0 > a.y1 + (a.y1 - a.y0) / 8) break;  // nor any after it
        if (b.empty()) continue;
        const PixelRect u = a.Union(b);
        if (!worth(a, b, u)) continue;
        // The grown one (its top edge is still the smaller) is looked at against the rest again.
        a = u;
        rects[j] = {};
        merged = true;
        j = i;
      }
    }
    std::erase_if(rects, [](const PixelRect& r) { return r.empty(); });
  }
  if (rects.size() > kMaxDamageRects) {
    PixelRect all{};
    for (const PixelRect& r : rects) all = all.Union(r);
    rects = {all};
  }
}

// The rectangles cut into bands of rows for the available threads.
std::vector<PixelRect> Bands(const std::vector<PixelRect>& rects, size_t threads) {
  int64_t total = 0;
  for (const PixelRect& r : rects) total += r.area();
  if (threads <= 1 || total < kParallelPixels) return rects;
  std::vector<PixelRect> bands;
  for (const PixelRect& r : rects) {
    const int rows = r.y1 - r.y0;
    // A few bands a thread: the threads take them as they come free, so that a band with
    // much to draw (the arc) does not hold up the rest.
    const auto share = static_cast<int>(static_cast<int64_t>(threads) * kBandsPerThread * r.area() / total) + 1;
    const int count = std::clamp(rows / kMinBandRows, 1, share);
    for (int i = 0; i < count; ++i) bands.push_back({r.x0, r.y0 + rows * i / count, r.x1, r.y0 + rows * (i + 1) / count});
  }
  return bands;
}

}  // namespace

size_t CommonHead(const std::vector<Op>& before, const std::vector<Op>& after) {
  size_t head = 0;
  while (head < before.size() && head < after.size() && before[head].key == after[head].key) ++head;
  return head;
}

namespace {

// The largest part of `r` outside `hole`.
PixelRect LargestOutside(PixelRect r, PixelRect hole) {
  const PixelRect cut = r.Intersect(hole);
  if (cut.empty()) return r;
  PixelRect best{};
  for (const PixelRect part : {PixelRect{r.x0, r.y0, r.x1, cut.y0}, PixelRect{r.x0, cut.y1, r.x1, r.y1},
                               PixelRect{r.x0, r.y0, cut.x0, r.y1}, PixelRect{cut.x1, r.y0, r.x1, r.y1}}) {
    if (part.area() > best.area()) best = part;
  }
  return best;
}

// Beyond this many pieces, the damage is not cut further.
constexpr size_t kMaxDamagePieces = 1024;

// Where an operation's pixels may differ from what lies under it: its area, or for a quad
// with kept samples only the visible runs of its rows, in bands (a glow changes nothing
// where it is clear).
void AddChanged(const Op& op, std::vector<PixelRect>& out) {
  if (op.kind != Op::Kind::Quad || !op.samples || op.samples->visible.empty()) {
    out.push_back(op.area);
    return;
  }
  for (const PixelRect& band : op.samples->visibleBands) {
    if (const PixelRect part = band.Intersect(op.area); !part.empty()) out.push_back(part);
  }
}

}  // namespace

void FindDamage(const std::vector<Op>& before, const std::vector<Op>& after, std::vector<PixelRect>& damage) {
  // Operations kept in the same order, with the same keys, draw the same pixels; a pixel that
  // no other operation of either list touches therefore comes out as it was.
  size_t head = 0;
  while (head < before.size() && head < after.size() && before[head].key == after[head].key) ++head;
  size_t tailB = before.size(), tailA = after.size();
  while (tailB > head && tailA > head && before[tailB - 1].key == after[tailA - 1].key) --tailB, --tailA;
  const size_t n = tailB - head, m = tailA - head;
  // For each operation of `after`, its match in `before` (kNone: changed); which of `before` are kept.
  constexpr size_t kNone = static_cast<size_t>(-1);
  std::vector<size_t> matchA(after.size(), kNone);
  std::vector<bool> keptB(before.size(), false);
  for (size_t i = 0; i < head; ++i) matchA[i] = i, keptB[i] = true;
  for (size_t i = 0; tailA + i < after.size(); ++i) matchA[tailA + i] = tailB + i, keptB[tailB + i] = true;
  if (n > 0 && m > 0 && n * m <= kMaxMatchCells) {
    // The longest common subsequence of the changed runs.
    std::vector<uint16_t> len((n + 1) * (m + 1), 0);
    auto at = [&](size_t i, size_t j) -> uint16_t& { return len[i * (m + 1) + j]; };
    for (size_t i = n; i-- > 0;) {
      for (size_t j = m; j-- > 0;) {
        at(i, j) = before[head + i].key == after[head + j].key ? static_cast<uint16_t>(at(i + 1, j + 1) + 1)
                                                               : std::max(at(i + 1, j), at(i, j + 1));
      }
    }
    for (size_t i = 0, j = 0; i < n && j < m;) {
      if (before[head + i].key == after[head + j].key) {
        keptB[head + i] = true;
        matchA[head + j] = head + i;
        ++i, ++j;
      } else if (at(i + 1, j) >= at(i, j + 1)) {
        ++i;
      } else {
        ++j;
      }
    }
  }
  std::vector<PixelRect> changed;
  for (size_t i = 0; i < before.size(); ++i) {
    if (!keptB[i]) AddChanged(before[i], changed);
  }
  for (size_t j = 0; j < after.size(); ++j) {
    if (matchA[j] == kNone) AddChanged(after[j], changed);
  }
  if (changed.empty()) return;

  // Where a kept operation sets its pixels whatever is beneath, and no changed operation of
  // either list lies above it, the pixels are those of the last frame whatever changed below.
  // Only the changed operations above a kept one can cut into its cover: they are listed
  // once, in order, and each cover looks at those above it alone.
  std::vector<size_t> changedA, changedB;
  for (size_t j = 0; j < after.size(); ++j) {
    if (matchA[j] == kNone) changedA.push_back(j);
  }
  for (size_t i = 0; i < before.size(); ++i) {
    if (!keptB[i]) changedB.push_back(i);
  }
  // A quad with kept samples covers, besides its rectangle, what its opaque samples show, in
  // bands of rows (round or slanted shapes cover much more than their largest rectangle).
  std::vector<PixelRect> covers, own;
  for (size_t k = 0; k < after.size(); ++k) {
    if (matchA[k] == kNone) continue;
    const Op& op = after[k];
    own.clear();
    if (!op.cover.empty()) own.push_back(op.cover);
    if (op.kind == Op::Kind::Quad && op.samples && SamplesCover(op.quad, op.radial ? &op.radialFill : nullptr)) {
      own.insert(own.end(), op.samples->opaqueBands.begin(), op.samples->opaqueBands.end());
    }
    for (PixelRect c : own) {
      for (auto j = std::upper_bound(changedA.begin(), changedA.end(), k); j != changedA.end() && !c.empty(); ++j) {
        c = LargestOutside(c, after[*j].area);
      }
      for (auto i = std::upper_bound(changedB.begin(), changedB.end(), matchA[k]); i != changedB.end() && !c.empty(); ++i) {
        c = LargestOutside(c, before[*i].area);
      }
      if (!c.empty()) covers.push_back(c);
    }
  }
  std::vector<PixelRect> pieces;
  PixelRect reach{};
  for (const PixelRect& r : changed) reach = reach.Union(r);
  for (const PixelRect& cover : covers) {
    if (changed.empty() || changed.size() > kMaxDamagePieces) break;
    // Only the pieces it cuts are cut again; most covers cut none.
    if (cover.Intersect(reach).empty()) continue;
    auto cut = std::find_if(changed.begin(), changed.end(), [&](const PixelRect& r) { return !r.Intersect(cover).empty(); });
    if (cut == changed.end()) continue;
    pieces.assign(changed.begin(), cut);
    for (; cut != changed.end(); ++cut) SubtractRect(*cut, cover, pieces);
    changed.swap(pieces);
  }
  damage.insert(damage.end(), changed.begin(), changed.end());
}

void SoftwareRenderer::PrepareAhead() {
  FinishPreparing();
  const Display& display = engine_.Service<Display>();
  own_.Resize(display.width, display.height);
  LayoutCanvases(engine_);
  // The pictures' operations are made for the textures they ask for, which are prepared on
  // other threads while the texts are laid out here (the two share nothing).
  std::vector<Op> ops;
  making_ = Making::Pictures;
  BuildOps(own_, ops);
  if (!pending_.empty()) preparing_ = std::async(std::launch::async, [this] { PreparePending(); });
  ops.clear();
  making_ = Making::Texts;
  BuildOps(own_, ops);
  making_ = Making::Everything;
}

void SoftwareRenderer::FinishPreparing() {
  if (preparing_.valid()) preparing_.get();
}

void SoftwareRenderer::Render(Framebuffer& target) {
  FinishPreparing();
  const Display& display = engine_.Service<Display>();
  const bool resized = target.width() != display.width || target.height() != display.height;
  target.Resize(display.width, display.height);
  LayoutCanvases(engine_);
  std::vector<Op> ops;
  BuildOps(target, ops);
  PreparePending();
  damage_.clear();
  // A frame whose every operation has the key it had last time, into the same framebuffer,
  // draws nothing: what was worked out from the keys last time (covers, kept samples) holds.
  // Kept samples are looked up again when something changes, however long the rest.
  const bool redraw = !incremental_ || resized || last_ != &target;
  const bool unchanged = !redraw && ops.size() == previous_.size() &&
                         std::equal(ops.begin(), ops.end(), previous_.begin(),
                                    [](const Op& a, const Op& b) { return a.key == b.key; });
  if (unchanged) {
    for (size_t i = 0; i < ops.size(); ++i) {
      ops[i].cover = previous_[i].cover;
      ops[i].replaces = previous_[i].replaces;
      ops[i].samples = std::move(previous_[i].samples);
    }
  } else {
    for (Op& op : ops) {
      if (op.kind != Op::Kind::Quad) continue;
      op.cover = QuadCover(target, op.clip, op.quad, op.texture, op.radial ? &op.radialFill : nullptr);
      if (op.cover == op.area) op.replaces = op.area;
    }
    // Kept samples first: they also tell where a quad that changed can have changed pixels.
    if (incremental_) UseSamples(ops, target);
    if (redraw) {
      damage_.push_back(target.bounds());
    } else {
      FindDamage(previous_, ops, damage_);
      MergeRects(damage_);
    }
  }
  std::vector<size_t> opaque;
  for (size_t i = 0; i < ops.size(); ++i) {
    if (!ops[i].replaces.empty()) opaque.push_back(i);
  }
  const Framebuffer* base = incremental_ ? UpdateBase(target, ops, opaque) : nullptr;
  const std::vector<PixelRect> bands = Bands(damage_, pool().threads());
  pool().Run(bands.size(), [&](size_t i) { DrawRect(target, ops, opaque, bands[i], base, baseKeys_.size()); });
  previous_ = std::move(ops);
  last_ = &target;

  ++frame_;
  text_.EndFrame();
  if (frame_ % 60 == 0) {
    std::erase_if(textures_, [&](const auto& entry) {
      return entry.second.source.expired() || entry.second.lastUsed + kKeepTextureFrames < frame_;
    });
  }
}

const Framebuffer* SoftwareRenderer::UpdateBase(const Framebuffer& target, const std::vector<Op>& ops,
                                                const std::vector<size_t>& opaque) {
  const size_t head = CommonHead(previous_, ops);
  const size_t lastHead = std::exchange(lastHead_, head);
  bool valid = !baseKeys_.empty() && baseKeys_.size() <= ops.size() && base_.width() == target.width() &&
               base_.height() == target.height();
  for (size_t i = 0; valid && i < baseKeys_.size(); ++i) valid = baseKeys_[i] == ops[i].key;
  // A new layer once the operations at the bottom have kept still for two frames, and only
  // when it holds more than the opaque ones alone would start from.
  if (valid && (head <= baseKeys_.size() || head != lastHead)) return &base_;
  if (head != lastHead || head < kMinBaseOps) return valid ? &base_ : nullptr;
  baseKeys_.clear();
  base_.Resize(target.width(), target.height());
  DrawRect(base_, std::vector<Op>(ops.begin(), ops.begin() + static_cast<std::ptrdiff_t>(head)),
           std::vector<size_t>(opaque.begin(), std::lower_bound(opaque.begin(), opaque.end(), head)), base_.bounds(),
           nullptr, 0);
  for (size_t i = 0; i < head; ++i) baseKeys_.push_back(ops[i].key);
  return &base_;
}

void SoftwareRenderer::BuildOps(const Framebuffer& fb, std::vector<Op>& ops) {
  Camera* main = Camera::Main(engine_);
  const PixelRect view = main ? Viewport(*main).Intersect(fb.bounds()) : PixelRect{};
  auto fill = [&](PixelRect r, Color32 c) {
    Op op;
    op.kind = Op::Kind::Fill;
    op.clip = op.area = op.replaces = op.cover = r;
    op.fill = c;
    Put(op.key, c);
    Seal(op);
    ops.push_back(std::move(op));
  };
  if (!(view == fb.bounds())) fill(fb.bounds(), Color32{0, 0, 0, 255});  // around the viewport
  if (main && !view.empty()) {
    Color32 background = ToColor32(main->backgroundColor);
    background.a = 255;
    fill(view, background);
  }
  if (frame_ % 60 == 0) std::erase_if(fitMemos_, [&](const auto& e) { return e.second.lastUsed + kKeepFitFrames < frame_ + 1; });
  // Nothing is moved while the operations are made: each object's world values are worked
  // out, or found unchanged, once for all the items that ask.
  const Transform::ReadingPass reading;
  const std::vector<engine::DrawItem> items = BuildDrawList(engine_);
  ops.reserve(ops.size() + items.size());
  for (const engine::DrawItem& item : items) AddItem(fb, item, ops);
}

void SoftwareRenderer::AddItem(const Framebuffer& fb, const engine::DrawItem& item, std::vector<Op>& ops) {
  using Kind = engine::DrawItem::Kind;
  if (making_ != Making::Everything && (item.kind == Kind::Text) != (making_ == Making::Texts)) return;
  switch (item.kind) {
    case Kind::Image: AddImage(fb, item, ops); break;
    case Kind::RawImage: AddRawImage(fb, item, ops); break;
    case Kind::Text: AddText(fb, item, ops); break;
    case Kind::Sprite: AddSprite(fb, item, ops); break;
    case Kind::Line: AddLine(fb, item, ops); break;
    case Kind::Particles: AddParticles(fb, item, ops); break;
    case Kind::Collider: break;  // touches only
  }
}

const PreparedTexture* SoftwareRenderer::Prepare(const std::shared_ptr<Texture2D>& texture) {
  if (!texture) return nullptr;
  Prepared& entry = textures_[texture.get()];
  const bool current = entry.source.lock() == texture && entry.version == texture->version() &&
                       entry.point == texture->filterPoint && !entry.texture.levels.empty();
  if (!current && !entry.pending) {
    entry.source = texture;
    entry.version = texture->version();
    entry.point = texture->filterPoint;
    entry.pending = true;
    pending_.emplace_back(texture, &entry);
  }
  entry.lastUsed = frame_;
  return &entry.texture;
}

void SoftwareRenderer::PreparePending() {
  if (pending_.empty()) return;
  auto pending = std::move(pending_);
  pending_.clear();
  for (auto& [texture, entry] : pending) entry->pending = false;
  // Reading and preparing a texture takes milliseconds; a first frame asks for dozens.
  pool().Run(pending.size(), [&](size_t i) {
    auto& [texture, entry] = pending[i];
    entry->texture = PrepareTexture(texture->pixels(), texture->width(), texture->height(), texture->filterPoint);
    // A texture read from a file can read it again: the prepared copy is the only one kept.
    texture->ReleasePixels();
  });
}

void SoftwareRenderer::UseSamples(std::vector<Op>& ops, const Framebuffer& fb) {
  std::vector<std::pair<Op*, KeptSamples*>> make;
  int64_t kept = 0;
  for (const auto& [key, entry] : samples_) kept += entry.samples ? static_cast<int64_t>(entry.samples->pixels.size()) : 0;
  const int64_t budget = kSampleScreens * fb.bounds().area();
  for (Op& op : ops) {
    if (op.kind != Op::Kind::Quad || !op.texture || op.texture->levels.empty() || op.area.area() < kMinSampledPixels) continue;
    // Everything that decides the samples: all of the key but the tint.
    Quad untinted = op.quad;
    untinted.tint = {};
    std::string key;
    PutQuad(key, untinted);
    Put(key, op.clip);
    Put(key, fb.width());
    Put(key, fb.height());
    Put(key, op.textureVersion);
    Put(key, op.texturePoint);
    KeptSamples& entry = samples_[key];
    const bool seenLately = entry.lastSeen > 0 && entry.lastSeen + kKeepSamplesFrames >= frame_;
    entry.lastSeen = frame_ + 1;  // frame_ counts from 0
    if (entry.samples) {
      op.samples = entry.samples;
    } else if (seenLately && kept + op.area.area() <= budget) {
      kept += op.area.area();
      make.emplace_back(&op, &entry);
    }
  }
  pool().Run(make.size(), [&](size_t i) {
    auto& [op, entry] = make[i];
    auto samples = std::make_shared<QuadSamples>();
    if (SampleQuad(fb, op->clip, op->quad, *op->texture, *samples)) entry->samples = std::move(samples);
  });
  for (auto& [op, entry] : make) op->samples = entry->samples;
  std::erase_if(samples_, [&](const auto& e) { return e.second.lastSeen + kKeepSamplesFrames < frame_ + 1; });
}

void SoftwareRenderer::SetMaxThreads(unsigned threads) {
  if (threads == maxThreads_) return;
  maxThreads_ = threads;
  pool_.reset();
}

WorkerPool& SoftwareRenderer::pool() {
  if (!pool_) {
    unsigned threads = std::clamp(std::thread::hardware_concurrency(), 1u, kMaxThreads);
    if (maxThreads_ > 0) threads = std::min(threads, maxThreads_);
    // For measuring: SHOCKER_RENDER_THREADS=1 draws on the calling thread alone.
    if (const char* wanted = std::getenv("SHOCKER_RENDER_THREADS")) {
      const int n = std::atoi(wanted);
      if (n >= 1) threads = std::min(static_cast<unsigned>(n), 64u);
    }
    pool_ = std::make_unique<WorkerPool>(threads);
  }
  return *pool_;
}

void SoftwareRenderer::AddQuad(const Framebuffer& fb, PixelRect clip, const Quad& q,
                               const std::shared_ptr<Texture2D>& texture, const RadialFill* radial,
                               std::vector<Op>& ops) {
  Op op;
  op.kind = Op::Kind::Quad;
  op.clip = clip;
  op.quad = q;
  op.texture = Prepare(texture);
  op.radial = radial != nullptr;
  if (radial) op.radialFill = *radial;
  op.area = QuadArea(fb, clip, q, radial);
  if (op.area.empty()) return;
  // A texture's version is unique among all textures and all their edits.
  op.textureVersion = texture ? texture->version() : 0;
  op.texturePoint = texture && texture->filterPoint;
  PutQuad(op.key, q);
  Put(op.key, op.textureVersion);
  Put(op.key, op.texturePoint);
  Put(op.key, op.radial);
  Put(op.key, op.radialFill);
  Seal(op);
  ops.push_back(std::move(op));
}

void SoftwareRenderer::AddImage(const Framebuffer& fb, const engine::DrawItem& item, std::vector<Op>& ops) {
  auto& image = static_cast<Image&>(*item.component);
  const Transform& t = image.transform();
  Vec2 min = t.worldRectMin(), size = t.worldRectSize();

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
  AddQuad(fb, ClipOf(fb, item), q, image.sprite ? image.sprite->texture() : nullptr, useRadial ? &radial : nullptr, ops);
}

void SoftwareRenderer::AddRawImage(const Framebuffer& fb, const engine::DrawItem& item, std::vector<Op>& ops) {
  auto& raw = static_cast<RawImage&>(*item.component);
  const Transform& t = raw.transform();
  const Vec2 min = t.worldRectMin(), size = t.worldRectSize();
  const Quad q = PlaceQuad(item.camera, min, min + size, 0, 0, 1, 1, raw.color);
  AddQuad(fb, ClipOf(fb, item), q, raw.texture, nullptr, ops);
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
    const int boxHeight = static_cast<int>(std::floor(box.y1 - box.y0));
    FitMemo& memo = fitMemos_[&text];
    if (memo.lastUsed == 0 || memo.pixelSize != p.pixelSize || memo.minSize != minSize || memo.wrap != p.wrap ||
        memo.boxHeight != boxHeight || memo.bold != text.bold || memo.text != shown) {
      memo.text = shown;
      memo.pixelSize = p.pixelSize;
      memo.minSize = minSize;
      memo.wrap = p.wrap;
      memo.boxHeight = boxHeight;
      memo.bold = text.bold;
      memo.fitted = text_.FitSize(shown, p.pixelSize, minSize, text.bold, p.wrap, boxHeight);
    }
    memo.lastUsed = frame_ + 1;  // frame_ counts from 0
    p.pixelSize = memo.fitted;
  }
  return p;
}

void SoftwareRenderer::AddText(const Framebuffer& fb, const engine::DrawItem& item, std::vector<Op>& ops) {
  auto& text = static_cast<Text&>(*item.component);
  if (text.text.empty() || text.color.a <= 0) return;
  const TextPlacement p = PlaceText(text, text.text, item.camera);
  const TextRenderer::Run* run = text_.Layout(text.text, p.pixelSize, text.bold, p.wrap, p.column);
  if (!run) return;
  const float w = static_cast<float>(run->width), h = static_cast<float>(run->height);
  const float left = p.column == 0 ? p.x0 : p.column == 1 ? (p.x0 + p.x1 - w) / 2 : p.x1 - w;
  const float top = p.line == 0 ? p.y1 : p.line == 1 ? (p.y0 + p.y1 + h) / 2 : p.y0 + h;
  Op op;
  op.kind = Op::Kind::Mask;
  op.clip = ClipOf(fb, item);
  op.run = run;
  op.left = static_cast<int>(std::lround(left));
  op.top = static_cast<int>(std::lround(top));
  op.tint = text.color;
  if (op.tint.a <= 0) return;
  op.area = PixelRect{op.left, op.top - run->height, op.left + run->width, op.top}.Intersect(op.clip).Intersect(fb.bounds());
  if (op.area.empty()) return;
  // The mask is a function of these; only the drawn part of a text counts.
  const std::string_view drawn = BoundedText(text.text);
  PutBytes(op.key, drawn.data(), drawn.size());
  Put(op.key, p.pixelSize);
  Put(op.key, text.bold);
  Put(op.key, p.wrap);
  Put(op.key, p.column);
  Put(op.key, op.left);
  Put(op.key, op.top);
  Put(op.key, op.tint);
  Seal(op);
  ops.push_back(std::move(op));
}

void SoftwareRenderer::AddSprite(const Framebuffer& fb, const engine::DrawItem& item, std::vector<Op>& ops) {
  auto& s = static_cast<SpriteRenderer&>(*item.component);
  if (!s.sprite) return;
  const Vec3 p = s.transform().position();
  const Vec2 size = s.worldSize();
  const Vec2 a{p.x - size.x / 2, p.y - size.y / 2}, b{p.x + size.x / 2, p.y + size.y / 2};
  float u0 = 0, u1 = 1, v0 = 0, v1 = 1;
  if (s.flipX) std::swap(u0, u1);
  if (s.flipY) std::swap(v0, v1);
  Quad q = PlaceQuad(item.camera, a, b, u0, v0, u1, v1, s.color);
  q.additive = item.additive;
  AddQuad(fb, ClipOf(fb, item), q, s.sprite->texture(), nullptr, ops);
}

void SoftwareRenderer::AddLine(const Framebuffer& fb, const engine::DrawItem& item, std::vector<Op>& ops) {
  auto& line = static_cast<LineRenderer&>(*item.component);
  if (line.positions.size() < 2 || !item.camera) return;
  Op op;
  op.kind = Op::Kind::Polyline;
  op.clip = ClipOf(fb, item);
  op.points.reserve(line.positions.size());
  for (size_t i = 0; i < line.positions.size(); ++i) {
    const Vec3 w = line.WorldPoint(i);
    op.points.push_back(ToScreen(item.camera, {w.x, w.y}));
  }
  const float ppu = item.camera->pixelsPerUnit();
  op.style.startColor = line.startColor;
  op.style.endColor = line.endColor;
  op.style.startWidth = line.startWidth * ppu;
  op.style.endWidth = line.endWidth * ppu;
  // An electric arc glows unless its line says how much; other lines are plain.
  op.style.glow = line.glow > 0 ? line.glow : line.gameObject().GetComponent<LightningBolt>() ? 0.8f : 0.0f;
  op.style.additive = item.additive;
  op.area = PolylineArea(fb, op.clip, op.points, op.style);
  if (op.area.empty()) return;
  PutBytes(op.key, op.points.data(), op.points.size() * sizeof(Vec2));
  PutStyle(op.key, op.style);
  Seal(op);
  ops.push_back(std::move(op));
}

void SoftwareRenderer::AddParticles(const Framebuffer& fb, const engine::DrawItem& item, std::vector<Op>& ops) {
  auto& system = static_cast<ParticleSystem&>(*item.component);
  if (!item.camera) return;
  Op op;
  op.kind = Op::Kind::Dots;
  op.clip = ClipOf(fb, item);
  const float ppu = item.camera->pixelsPerUnit();
  for (const ParticleSystem::Particle& p : system.particles()) {
    const float life = p.lifetime > 0 ? std::clamp(1 - p.age / p.lifetime, 0.0f, 1.0f) : 0;
    if (life <= 0) continue;
    const Vec2 at = ToScreen(item.camera, {p.position.x, p.position.y});
    Color c = p.color;
    c.a *= life;
    const Op::Dot dot{at.x, at.y, p.size / 2 * ppu, c};
    const PixelRect area = DotArea(fb, op.clip, dot.x, dot.y, dot.radius, dot.color);
    if (area.empty()) continue;
    op.area = op.area.Union(area);
    op.dots.push_back(dot);
    Put(op.key, dot);
  }
  if (op.dots.empty()) return;
  Seal(op);
  ops.push_back(std::move(op));
}

}  // namespace engine
