#pragma once
// A scrolling view: dragging inside it moves its content rectangle up and down, kept within
// the content's height (the content is anchored to the view's top); and a grid that lays the active children of its object out in rows.

#include "platform/engine/component.h"
#include "platform/engine/math.h"
#include "platform/engine/registry.h"
#include "platform/ui/camera.h"
#include "platform/ui/pointer.h"

namespace engine {

// The view takes drags only: a press inside it stays with the control or click area under the
// finger, so a tap on a part that takes clicks alone (a native ad's) is still that part's click.
class ScrollRect : public Component, public DragHandler {
 public:
  Ref<GameObject> content;  // the moving rectangle; its top edge starts at the view's top
  bool vertical = true;

  void OnDrag(const PointerEvent& e) override;
  // Moves the content by `dy` interface units, kept between its top and its bottom.
  void ScrollBy(float dy);
  float scrollPosition() const;  // 0 at the top

  static void Register(ClassBuilder<ScrollRect>& c);
};

// Lays the active children out left to right, top to bottom, in cells of one size, centred
// across the object's width; the object's own height is left to the scene.
class GridLayoutGroup : public Component {
 public:
  Vec2 cellSize{300, 300};
  Vec2 spacing{20, 20};
  int columns = 2;
  float paddingTop = 20;

  void Update() override { Layout(); }
  void Layout();

  static void Register(ClassBuilder<GridLayoutGroup>& c);
};

}  // namespace engine
