#pragma once
// Draws the engine's current frame into a framebuffer of the display's size, in software,
// for the window and for screenshots alike.
//
// The main camera's background fills its viewport (black around it); world objects and
// world canvases are seen through their camera and cut to its viewport; screen canvases
// come on top, in screen pixels. Everything is drawn in BuildDrawList's order.
//
// Each frame becomes a list of drawing operations holding everything that decides their
// pixels. Drawing into the framebuffer drawn last time, only the rectangles where the list
// differs from the last one are drawn again, and there only from the last operation that
// covers the rectangle with opaque pixels: the picture is the same to the byte as a full
// redraw, and a frame where nothing changed draws nothing. The operations at the bottom of
// the list that stay the same from frame to frame (a backdrop and what lies on it) are kept
// drawn in a layer of their own, and copied from there instead of drawn again; a textured
// quad that comes back in the same place (pulsing, blinking) keeps what it sampled from its
// texture, and only its tint and blend are done again.
//
// One per engine, shared: engine.Service<SoftwareRenderer>(). It keeps prepared textures and
// rendered text between frames.

#include <cstdint>
#include <future>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "platform/render/framebuffer.h"
#include "platform/render/raster.h"
#include "platform/render/text.h"
#include "platform/render/worker_pool.h"
#include "platform/ui/draw_list.h"

namespace engine {

class Camera;
class Engine;
class Text;
class Texture2D;

class SoftwareRenderer {
 public:
  explicit SoftwareRenderer(Engine& engine);
  ~SoftwareRenderer();

  // Lays out the canvases and draws the current state into `target`, sized to the display.
  // Only what changed is drawn when `target` is the framebuffer this renderer drew last and
  // nothing else has drawn into it since (else call Invalidate first).
  void Render(Framebuffer& target);
  // The same, into the renderer's own framebuffer.
  const Framebuffer& Render();
  // Starts reading and preparing, on other threads, the pictures the current state shows, so
  // that something else (a window opening) can be done meanwhile; FinishPreparing waits for
  // them. Nothing may change the engine's textures in between; Render waits too.
  void PrepareAhead();
  void FinishPreparing();
  // At most this many threads draw a frame (0: one a core, up to a limit). A loop paced by a
  // frame cap has the whole frame to draw in, and one thread spends the least CPU on it.
  void SetMaxThreads(unsigned threads);
  const Framebuffer& framebuffer() const { return own_; }

  // The rectangles the last Render drew (the whole screen after a full redraw); none when
  // nothing changed. They do not overlap.
  const std::vector<PixelRect>& damage() const { return damage_; }
  // The next Render draws everything.
  void Invalidate() { last_ = nullptr; }
  // Off: every Render draws everything (for comparisons).
  void SetIncremental(bool on) { incremental_ = on; }

  TextRenderer& text() { return text_; }

  // Where a label's text goes: its rect in screen pixels (origin lower left), the pixel size
  // it is drawn at (after best fit) and the wrap width; `shown` is the text to place.
  struct TextPlacement {
    float x0 = 0, y0 = 0, x1 = 0, y1 = 0;
    int pixelSize = 0;
    int wrap = 0;
    int column = 0, line = 0;  // 0 left/top, 1 centre, 2 right/bottom
  };
  TextPlacement PlaceText(const Text& text, const std::string& shown, const Camera* camera);

  // One call of a drawing primitive. `key` holds every input that decides its pixels, so
  // that two operations with equal keys draw the same pixels over the same background.
  struct Op {
    enum class Kind : uint8_t { Fill, Quad, Mask, Polyline, Dots };
    struct Dot {
      float x, y, radius;
      Color color;
    };
    Kind kind = Kind::Fill;
    PixelRect clip;      // where it is cut
    PixelRect area;      // the pixels it may change
    PixelRect replaces;  // the pixels it sets whatever was beneath (empty when none)
    PixelRect cover;     // a part of its area it sets whatever was beneath (empty when none)
    Color32 fill{};
    Quad quad{};
    const PreparedTexture* texture = nullptr;
    uint64_t textureVersion = 0;
    bool texturePoint = false;
    std::shared_ptr<const QuadSamples> samples;  // when kept from an earlier frame
    bool radial = false;
    RadialFill radialFill{};
    const TextRenderer::Run* run = nullptr;
    int left = 0, top = 0;
    Color tint{};
    std::vector<Vec2> points;
    LineStyle style{};
    std::vector<Dot> dots;
    std::string key;
  };
  // The operations the last Render drew from, bottom first.
  const std::vector<Op>& operations() const { return previous_; }

 private:
  struct Prepared {
    std::weak_ptr<const Texture2D> source;
    uint64_t version = 0;
    bool point = false;
    PreparedTexture texture;
    uint64_t lastUsed = 0;
    bool pending = false;  // to be prepared before this frame draws
  };

  void BuildOps(const Framebuffer& fb, std::vector<Op>& ops);
  // The layer of unchanging bottom operations, brought up to date; null when there is none.
  const Framebuffer* UpdateBase(const Framebuffer& target, const std::vector<Op>& ops, const std::vector<size_t>& opaque);
  void AddItem(const Framebuffer& fb, const engine::DrawItem& item, std::vector<Op>& ops);
  void AddImage(const Framebuffer& fb, const engine::DrawItem& item, std::vector<Op>& ops);
  void AddRawImage(const Framebuffer& fb, const engine::DrawItem& item, std::vector<Op>& ops);
  void AddText(const Framebuffer& fb, const engine::DrawItem& item, std::vector<Op>& ops);
  void AddSprite(const Framebuffer& fb, const engine::DrawItem& item, std::vector<Op>& ops);
  void AddLine(const Framebuffer& fb, const engine::DrawItem& item, std::vector<Op>& ops);
  void AddParticles(const Framebuffer& fb, const engine::DrawItem& item, std::vector<Op>& ops);
  void AddQuad(const Framebuffer& fb, PixelRect clip, const Quad& q, const std::shared_ptr<Texture2D>& texture,
               const RadialFill* radial, std::vector<Op>& ops);
  const PreparedTexture* Prepare(const std::shared_ptr<Texture2D>& texture);
  // Prepares the textures this frame asked for, on several cores when there are several.
  void PreparePending();
  // Hands kept samples to the quads that come back in the same place, making them for those
  // seen there lately.
  void UseSamples(std::vector<Op>& ops, const Framebuffer& fb);

  Engine& engine_;
  Framebuffer own_;
  TextRenderer text_;
  std::unordered_map<const Texture2D*, Prepared> textures_;
  uint64_t frame_ = 0;
  std::vector<std::pair<std::shared_ptr<Texture2D>, Prepared*>> pending_;
  std::unique_ptr<WorkerPool> pool_;
  std::future<void> preparing_;  // PrepareAhead's work
  // What BuildOps makes operations for: PrepareAhead asks for the pictures' textures first
  // and lays out the texts while those are read.
  enum class Making { Everything, Pictures, Texts };
  Making making_ = Making::Everything;
  unsigned maxThreads_ = 0;
  struct KeptSamples {
    std::shared_ptr<QuadSamples> samples;  // null until the quad is seen again
    uint64_t lastSeen = 0;
  };
  std::unordered_map<std::string, KeptSamples> samples_;
  // Each label's best-fit size with what it was found for, so that an unchanged label is
  // not measured or looked up by its text again.
  struct FitMemo {
    std::string text;
    int pixelSize = 0, minSize = 0, wrap = 0, boxHeight = 0;
    bool bold = false;
    int fitted = 0;
    uint64_t lastUsed = 0;
  };
  std::unordered_map<const Text*, FitMemo> fitMemos_;
  WorkerPool& pool();
  bool incremental_ = true;
  const Framebuffer* last_ = nullptr;  // what the previous operations were drawn into
  std::vector<Op> previous_;
  std::vector<PixelRect> damage_;
  Framebuffer base_;                 // the first baseKeys_.size() operations, drawn whole
  std::vector<std::string> baseKeys_;
  size_t lastHead_ = 0;              // how many leading operations the last frame kept
};

// The rectangles where two frames' operation lists may differ: the areas of the operations
// of either list that the other does not have in the same order, less what operations both
// have cover with opaque pixels where nothing changed above them. Exposed for tests.
void FindDamage(const std::vector<SoftwareRenderer::Op>& before, const std::vector<SoftwareRenderer::Op>& after,
                std::vector<PixelRect>& damage);

}  // namespace engine
