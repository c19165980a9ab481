/*
 * Finds the main camera and converts between screen pixels and world units. Both conversions start
 * from the viewport in pixels, which is worked out from the current display size on each call, and
 * measure offsets from its centre, where the camera's position appears.
 */
#include "platform/ui/camera.h"

#include "platform/engine/engine.h"
#include "platform/ui/display.h"

namespace engine {

Camera* Camera::Main(Engine& engine) {
  for (Camera* cam : *engine.OrderedOf<Camera>()) {
    if (cam->mainCamera && cam->isActiveAndEnabled()) return cam;
  }
  return nullptr;
}

Rect Camera::pixelRect() const {
  const Display& d = const_cast<Camera*>(this)->engine().Service<Display>();
  const float w = static_cast<float>(d.width), h = static_cast<float>(d.height);
  return {rect.x * w, rect.y * h, rect.width * w, rect.height * h};
}

float Camera::pixelsPerUnit() const {
  const Rect px = pixelRect();
  // A viewport 1000 pixels high with size 5 shows 10 units, so 100 pixels per unit. A size of zero
  // or less gives 1 instead of dividing by it.
  return orthographicSize <= 0 ? 1 : px.height / (2 * orthographicSize);
}

Vec3 Camera::ScreenToWorldPoint(Vec3 screen) const {
  const Rect px = pixelRect();
  const float ppu = pixelsPerUnit();
  const Vec3 eye = const_cast<Camera*>(this)->transform().position();
  const float cx = px.x + px.width / 2, cy = px.y + px.height / 2;
  // With an 800 by 1000 viewport at the origin, 100 pixels per unit and the eye at (0, 0), pixel
  // (500, 500) becomes (1, 0).
  return {eye.x + (screen.x - cx) / ppu, eye.y + (screen.y - cy) / ppu, screen.z};
}

Vec3 Camera::WorldToScreenPoint(Vec3 world) const {
  const Rect px = pixelRect();
  const float ppu = pixelsPerUnit();
  const Vec3 eye = const_cast<Camera*>(this)->transform().position();
  const float cx = px.x + px.width / 2, cy = px.y + px.height / 2;
  return {cx + (world.x - eye.x) * ppu, cy + (world.y - eye.y) * ppu, world.z};
}

void Camera::Register(ClassBuilder<Camera>& c) {
  c.field("orthographicSize", &Camera::orthographicSize)
      .field("backgroundColor", &Camera::backgroundColor)
      .field("rect", &Camera::rect)
      .field("mainCamera", &Camera::mainCamera)
      .summary({"rect", "orthographicSize", "enabled"});
}

ENGINE_REGISTER(Camera);

}  // namespace engine
