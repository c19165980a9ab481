#pragma once
// Canvases: the roots of interface layers. A screen canvas covers the screen and scales its
// reference resolution to it; a world canvas is a rectangle in world units seen through the
// camera. A canvas inside another one that overrides sorting starts a layer of its own.

#include "platform/engine/component.h"
#include "platform/engine/math.h"
#include "platform/engine/registry.h"

namespace engine {

class Canvas : public Component {
 public:
  enum RenderMode { kScreenSpaceOverlay = 0, kWorldSpace = 2 };

  int renderMode = kScreenSpaceOverlay;
  int sortingOrder = 0;
  bool overrideSorting = false;
  Vec2 referenceResolution{1080, 1920};
  float matchWidthOrHeight = 0.5f;  // 0 follows the width, 1 the height

  bool isRootCanvas() const;
  // The canvas whose sort order this one draws with (itself, or the layer it belongs to).
  const Canvas& sortingCanvas() const;
  float scaleFactor() const { return scaleFactor_; }

  void Awake() override;
  static void Register(ClassBuilder<Canvas>& c);

 private:
  friend void LayoutCanvases(Engine& engine);
  float scaleFactor_ = 1;
};

// Sizes every screen canvas to the display and lays out the live grids; run before drawing
// and before hit tests.
void LayoutCanvases(Engine& engine);
// The canvas an interface object belongs to (nearest on itself or a parent), or nullptr.
Canvas* CanvasOf(GameObject& object);

}  // namespace engine
