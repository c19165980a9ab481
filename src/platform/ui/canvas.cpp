#include "platform/ui/canvas.h"

#include <cmath>
#include <cstdio>
#include <stdexcept>
#include <string>
#include <utility>

#include "platform/engine/engine.h"
#include "platform/ui/display.h"
#include "platform/ui/scroll.h"

namespace engine {

void Canvas::Awake() { transform().MakeRect(); }

bool Canvas::isRootCanvas() const {
  // Starts at the parent, unlike CanvasOf, so the canvas does not find itself.
  for (GameObject* p = gameObject().parent(); p; p = p->parent()) {
    if (p->GetComponent<Canvas>()) return false;
  }
  return true;
}

const Canvas& Canvas::sortingCanvas() const {
  const Canvas* c = this;
  // Climbs one canvas at a time until one overrides sorting or has no canvas above it.
  while (!c->overrideSorting && !c->isRootCanvas()) {
    GameObject* p = c->gameObject().parent();
    const Canvas* up = nullptr;
    for (; p && !up; p = p->parent()) up = p->GetComponent<Canvas>();
    if (!up) break;
    c = up;
  }
  return *c;
}

Canvas* CanvasOf(GameObject& object) {
  for (GameObject* o = &object; o; o = o->parent()) {
    if (Canvas* c = o->GetComponent<Canvas>()) return c;
  }
  return nullptr;
}

void LayoutCanvases(Engine& engine) {
  const Display& display = engine.Service<Display>();
  const float w = static_cast<float>(display.width), h = static_cast<float>(display.height);
  for (Canvas* canvas : *engine.OrderedOf<Canvas>()) {
    if (!canvas->IsAlive() || canvas->renderMode != Canvas::kScreenSpaceOverlay || !canvas->isRootCanvas()) continue;
    // Match width and height in log space, as scalers of well-known engines do.
    const float logW = std::log2(w / std::max(1.0f, canvas->referenceResolution.x));
    const float logH = std::log2(h / std::max(1.0f, canvas->referenceResolution.y));
    const float scale = std::exp2(logW + (logH - logW) * canvas->matchWidthOrHeight);
    canvas->scaleFactor_ = scale;
    Transform& t = canvas->transform();
    t.MakeRect();
    // Written only when it differs, so that what lies below keeps its worked-out places.
    const Vec2 centre{0.5f, 0.5f}, size{w / scale, h / scale};
    const RectLayout& now = std::as_const(t).rect();
    if (!(now.anchorMin == centre && now.anchorMax == centre && now.pivot == centre && now.sizeDelta == size)) {
      RectLayout& r = t.rect();
      r.anchorMin = r.anchorMax = centre;
      r.pivot = centre;
      r.sizeDelta = size;
    }
    t.SetLocalScale({scale, scale, 1});
    // A screen canvas is a top-level object; its pivot sits at the screen's centre in pixels.
    t.SetPosition({w / 2, h / 2, 0});
  }
  // Grids are laid out again as drawn: a child shown after their Update (by an animation, a
  // coroutine, a late callback) takes its cell in the very frame it appears.
  for (GridLayoutGroup* grid : *engine.OrderedOf<GridLayoutGroup>()) {
    if (grid->IsAlive() && grid->isActiveAndEnabled()) grid->Layout();
  }
}

void Canvas::Register(ClassBuilder<Canvas>& c) {
  c.field("renderMode", &Canvas::renderMode)
      .field("sortingOrder", &Canvas::sortingOrder)
      .field("overrideSorting", &Canvas::overrideSorting)
      .property<Vec2>(
          "referenceResolution", [](const Canvas& canvas) { return canvas.referenceResolution; },
          [](Canvas& canvas, Vec2 size) {
            // Scene data and scripts both come through here; a size of zero or less would scale
            // the whole interface out of sight without a word.
            if (!(size.x > 0 && size.y > 0) || !std::isfinite(size.x) || !std::isfinite(size.y)) {
              char given[64];
              std::snprintf(given, sizeof given, "[%g, %g]", static_cast<double>(size.x), static_cast<double>(size.y));
              throw std::invalid_argument(std::string("the reference resolution must be positive, not ") + given);
            }
            canvas.referenceResolution = size;
          })
      .field("matchWidthOrHeight", &Canvas::matchWidthOrHeight)
      .summary({"sortingOrder", "enabled"});
}

ENGINE_REGISTER(Canvas);

}  // namespace engine
