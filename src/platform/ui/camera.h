#pragma once
// An orthographic camera: it shows the world around its position in its viewport, a
// rectangle of the screen in fractions (0, 0, 1, 1 is the whole screen).

#include "platform/engine/component.h"
#include "platform/engine/math.h"
#include "platform/engine/registry.h"

namespace engine {

class Camera : public Component {
 public:
  float orthographicSize = 5;  // half the viewport's height in world units
  Color backgroundColor{0.05f, 0.05f, 0.08f, 1};
  Rect rect{0, 0, 1, 1};
  bool mainCamera = true;

  // The first active main camera in hierarchy order, or nullptr.
  static Camera* Main(Engine& engine);

  // The viewport in screen pixels.
  Rect pixelRect() const;
  // Screen pixels (origin lower left) to world units and back; z is kept.
  Vec3 ScreenToWorldPoint(Vec3 screen) const;
  Vec3 WorldToScreenPoint(Vec3 world) const;
  float pixelsPerUnit() const;  // screen pixels per world unit

  static void Register(ClassBuilder<Camera>& c);
};

}  // namespace engine
