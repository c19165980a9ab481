#include "platform/ui/scroll.h"

#include <algorithm>

#include "platform/engine/game_object.h"

namespace engine {

// ---------------------------------------------------------------- ScrollRect

void ScrollRect::OnDrag(const PointerEvent& e) {
  if (!vertical || !content) return;
  // Screen pixels to the view's own units, so that finger and content move together.
  float pixelsPerUnit = transform().lossyScale().y;
  if (e.camera) pixelsPerUnit *= e.camera->pixelsPerUnit();
  if (pixelsPerUnit <= 0) return;
  ScrollBy(e.delta.y / pixelsPerUnit);
}

void ScrollRect::ScrollBy(float dy) {
  if (!content) return;
  RectLayout& r = content->transform().rect();
  const float room = std::max(0.0f, content->transform().rectSize().y - transform().rectSize().y);
  r.anchoredPosition.y = std::clamp(r.anchoredPosition.y + dy, 0.0f, room);
}

float ScrollRect::scrollPosition() const { return content ? content->transform().rect().anchoredPosition.y : 0; }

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
    RectLayout& r = t.rect();
    const int row = i / cols, col = i % cols;
    r.anchorMin = r.anchorMax = {0.5f, 1};
    r.pivot = {0.5f, 0.5f};
    r.sizeDelta = cellSize;
    r.anchoredPosition = {(static_cast<float>(col) - middle) * (cellSize.x + spacing.x),
                          -(paddingTop + static_cast<float>(row) * (cellSize.y + spacing.y) + cellSize.y / 2)};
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
