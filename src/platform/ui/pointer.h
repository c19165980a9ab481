#pragma once
// Pointer events from the interface event system, and the handler interfaces a component
// implements to receive them. The event goes to the topmost object under the pointer, or
// the nearest of its parents that handles that kind of event.

#include "platform/engine/math.h"
#include "platform/engine/ref.h"

namespace engine {

class Camera;
class GameObject;

struct PointerEvent {
  int pointerId = 0;
  Vec2 position{};       // screen pixels, origin at the lower left
  Vec2 delta{};          // movement since the last event of this pointer
  Vec2 pressPosition{};  // where the pointer went down
  Ref<GameObject> pressTarget;  // the object that took the press
  Camera* camera = nullptr;     // the camera of the hit (world objects and world canvases), or none
};

class PointerDownHandler {
 public:
  virtual ~PointerDownHandler() = default;
  virtual void OnPointerDown(const PointerEvent& e) = 0;
};

class PointerUpHandler {
 public:
  virtual ~PointerUpHandler() = default;
  virtual void OnPointerUp(const PointerEvent& e) = 0;
};

class PointerClickHandler {
 public:
  virtual ~PointerClickHandler() = default;
  virtual void OnPointerClick(const PointerEvent& e) = 0;
};

class DragHandler {
 public:
  virtual ~DragHandler() = default;
  virtual void OnDrag(const PointerEvent& e) = 0;
};

}  // namespace engine
