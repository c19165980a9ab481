#pragma once
// Draws the engine's current frame into a framebuffer of the display's size, in software,
// for the window and for screenshots alike.
//
// The main camera's background fills its viewport (black around it); world objects and
// world canvases are seen through their camera and cut to its viewport; screen canvases
// come on top, in screen pixels. Everything is drawn in BuildDrawList's order.
//
// One per engine, shared: engine.Service<SoftwareRenderer>(). It keeps prepared textures and
// rendered text between frames.

#include <cstdint>
#include <memory>
#include <string>
#include <unordered_map>

#include "platform/render/framebuffer.h"
#include "platform/render/raster.h"
#include "platform/render/text.h"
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
  void Render(Framebuffer& target);
  // The same, into the renderer's own framebuffer.
  const Framebuffer& Render();
  const Framebuffer& framebuffer() const { return own_; }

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

 private:
  struct Prepared {
    std::weak_ptr<const Texture2D> source;
    uint64_t version = 0;
    bool point = false;
    PreparedTexture texture;
    uint64_t lastUsed = 0;
  };

  void DrawItem(Framebuffer& fb, const engine::DrawItem& item);
  void DrawImage(Framebuffer& fb, const engine::DrawItem& item);
  void DrawRawImage(Framebuffer& fb, const engine::DrawItem& item);
  void DrawText(Framebuffer& fb, const engine::DrawItem& item);
  void DrawSprite(Framebuffer& fb, const engine::DrawItem& item);
  void DrawLine(Framebuffer& fb, const engine::DrawItem& item);
  void DrawParticles(Framebuffer& fb, const engine::DrawItem& item);
  const PreparedTexture* Prepare(const std::shared_ptr<Texture2D>& texture);

  Engine& engine_;
  Framebuffer own_;
  TextRenderer text_;
  std::unordered_map<const Texture2D*, Prepared> textures_;
  uint64_t frame_ = 0;
};

}  // namespace engine
