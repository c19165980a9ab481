#include "platform/ui/draw_list.h"

#include <algorithm>

#include "platform/engine/engine.h"
#include "platform/ui/camera.h"
#include "platform/ui/canvas.h"
#include "platform/ui/graphic.h"
#include "platform/ui/world.h"

namespace engine {

std::vector<DrawItem> BuildDrawList(Engine& engine) {
  std::vector<DrawItem> items;
  Camera* camera = Camera::Main(engine);
  for (Component* c : engine.OrderedComponents()) {
    if (!c->isActiveAndEnabled()) continue;
    if (auto* g = dynamic_cast<Graphic*>(c)) {
      Canvas* canvas = CanvasOf(g->gameObject());
      if (!canvas || !canvas->isActiveAndEnabled()) continue;
      const Canvas* root = canvas;
      for (GameObject* p = canvas->gameObject().parent(); p; p = p->parent()) {
        if (Canvas* up = p->GetComponent<Canvas>()) root = up;
      }
      const bool overlay = root->renderMode == Canvas::kScreenSpaceOverlay;
      if (!overlay && !camera) continue;
      DrawItem::Kind kind = dynamic_cast<Image*>(g) ? DrawItem::Kind::Image
                            : dynamic_cast<RawImage*>(g) ? DrawItem::Kind::RawImage
                                                         : DrawItem::Kind::Text;
      items.push_back({kind, c, overlay, overlay ? nullptr : camera, canvas->sortingCanvas().sortingOrder});
      continue;
    }
    if (!camera) continue;
    if (auto* s = dynamic_cast<SpriteRenderer*>(c)) {
      items.push_back({DrawItem::Kind::Sprite, c, false, camera, s->sortingOrder, s->additive});
    } else if (auto* l = dynamic_cast<LineRenderer*>(c)) {
      items.push_back({DrawItem::Kind::Line, c, false, camera, l->sortingOrder, l->additive});
    } else if (auto* p = dynamic_cast<ParticleSystem*>(c)) {
      items.push_back({DrawItem::Kind::Particles, c, false, camera, p->sortingOrder});
    } else if (auto* b = dynamic_cast<BoxCollider2D*>(c)) {
      const SpriteRenderer* s = b->gameObject().GetComponent<SpriteRenderer>();
      items.push_back({DrawItem::Kind::Collider, c, false, camera, s ? s->sortingOrder : 0});
    }
  }
  std::stable_sort(items.begin(), items.end(), [](const DrawItem& a, const DrawItem& b) {
    if (a.overlay != b.overlay) return !a.overlay;
    return a.sortingOrder < b.sortingOrder;
  });
  return items;
}

}  // namespace engine
