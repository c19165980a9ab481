#include "platform/ui/scroll.h"

#include <algorithm>
#include <cstring>
#include <utility>

#include "platform/engine/game_object.h"

namespace engine {

// ---------------------------------------------------------------- ScrollRect

void ScrollRect::OnDrag(const PointerEvent& e) {
  if (!vertical || !content) return;
  // Screen pixels to the view's own units, so that finger and content move together.
  float pixelsPerUnit = transform().lossyScale().y;
  // On a screen canvas one unit covers as many pixels as the view's scale; a camera multiplies
  // that by its own factor. With a scale of 2 and 50 pixels per unit, a 50 pixel drag moves the
  // content by 0.5.
  if (e.camera) pixelsPerUnit *= e.camera->pixelsPerUnit();
  // A view scaled to zero would divide by zero, and a negative scale would reverse the drag.
  if (pixelsPerUnit <= 0) return;
  ScrollBy(e.delta.y / pixelsPerUnit);
}

void ScrollRect::ScrollBy(float dy) {
  if (!content) return;
  RectLayout& r = content->transform().rect();
  // The hidden part of the content: 1500 high in a view of 600 leaves 900 to scroll. Content
  // shorter than the view gives 0, which pins it to the top and keeps the clamp bounds in order.
  const float room = std::max(0.0f, content->transform().rectSize().y - transform().rectSize().y);
  r.anchoredPosition.y = std::clamp(r.anchoredPosition.y + dy, 0.0f, room);
}

float ScrollRect::scrollPosition() const {
  return content ? std::as_const(content->transform()).rect().anchoredPosition.y : 0;
}

void ScrollRect::Register(ClassBuilder<ScrollRect>& c) {
  c.field("content", &ScrollRect::content)
      .field("vertical", &ScrollRect::vertical)
      .property<float>("scrollPosition", [](const ScrollRect& s) { return s.scrollPosition(); }, nullptr)
      .op("ScrollBy", &ScrollRect::ScrollBy);
}

// ---------------------------------------------------------------- GridLayoutGroup

void GridLayoutGroup::Layout() {
  const int cols = std::max(1, columns);
  // Cells are placed from the top centre, so the layout holds before the canvas has a size.
  const float middle = static_cast<float>(cols - 1) / 2;
  int i = 0;
  for (const auto& child : gameObject().children()) {
    if (!child->activeSelf()) continue;
    Transform& t = child->transform();
    if (!t.isRect()) t.MakeRect();
    const int row = i / cols, col = i % cols;
    RectLayout cell = std::as_const(t).rect();
    cell.anchorMin = cell.anchorMax = {0.5f, 1};
    cell.pivot = {0.5f, 0.5f};
    cell.sizeDelta = cellSize;
    cell.anchoredPosition = {(static_cast<float>(col) - middle) * (cellSize.x + spacing.x),
                             -(paddingTop + static_cast<float>(row) * (cellSize.y + spacing.y) + cellSize.y / 2)};
    // Written only when it moves, so that a grid at rest leaves its cells' places as worked out.
    if (std::memcmp(&cell, &std::as_const(t).rect(), sizeof cell) != 0) t.rect() = cell;
    ++i;
  }
}

void GridLayoutGroup::Register(ClassBuilder<GridLayoutGroup>& c) {
  c.field("cellSize", &GridLayoutGroup::cellSize)
      .field("spacing", &GridLayoutGroup::spacing)
      .field("columns", &GridLayoutGroup::columns)
      .field("paddingTop", &GridLayoutGroup::paddingTop)
      .op("Layout", &GridLayoutGroup::Layout);
}

ENGINE_REGISTER(ScrollRect);
ENGINE_REGISTER(GridLayoutGroup);

}  // namespace engine
