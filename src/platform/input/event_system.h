#pragma once
// The interface event system: sends press, release, click and drag to the topmost control
// under each touch. The touch goes to the frontmost raycast target (an interface graphic
// that takes touches, or a world object's box collider); the event then goes to the nearest
// object, from that one up through its parents, with a handler for it. A target without a
// handler anywhere above it swallows the touch, as a panel's background does.

#include <map>
#include <optional>

#include "platform/engine/ref.h"
#include "platform/ui/pointer.h"

namespace engine {

class Camera;
class Engine;
class GameObject;
class Input;

class EventSystem {
 public:
  explicit EventSystem(Engine& engine) : engine_(engine) {}

  struct Hit {
    GameObject* object = nullptr;
    Camera* camera = nullptr;  // the camera it was seen through; none on a screen canvas
  };
  Hit Raycast(Vec2 screen);
  // Where on the screen a touch lands to reach this object: its rect's or collider's centre.
  std::optional<Vec2> ScreenPointOf(GameObject& object);

  void Process(Input& input);

 private:
  struct Pointer {
    Ref<GameObject> press;  // took the press (down handler, else click handler)
    Ref<GameObject> drag;
    Vec2 pressPosition{};
    Vec2 last{};
    Camera* camera = nullptr;
    bool dragged = false;  // a drag handler took a move beyond the click slop: no click at the end
  };
  void Began(int id, Vec2 position);
  void Moved(int id, Vec2 position, Vec2 delta);
  void Ended(int id, Vec2 position, bool canceled = false);
  PointerEvent MakeEvent(int id, const Pointer& p, Vec2 position, Vec2 delta) const;

  Engine& engine_;
  std::map<int, Pointer> pointers_;
};

}  // namespace engine
