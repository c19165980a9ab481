#include "platform/ui/draw_list.h"

#include <algorithm>
#include <memory>
#include <unordered_map>

#include "platform/engine/engine.h"
#include "platform/ui/camera.h"
#include "platform/ui/canvas.h"
#include "platform/ui/graphic.h"
#include "platform/ui/world.h"

namespace engine {

namespace {

// What can be drawn, in hierarchy order, sorted out once per hierarchy order: which kind each
// drawable component is and, for interface graphics, their canvas and its top-level canvas.
// What may change from frame to frame (activity, sort orders, render modes) is read at use.
struct DrawSources {
  struct Source {
    DrawItem::Kind kind;
    Component* component;
    Canvas* canvas = nullptr;  // graphics: the nearest canvas, and the one at the top
    Canvas* root = nullptr;
    SpriteRenderer* sprite = nullptr;  // colliders: the sprite on their object
  };

  explicit DrawSources(Engine&) {}

  const std::vector<Source>& Of(Engine& engine) {
    const uint64_t version = engine.orderVersion();
    if (version == version_) return sources_;
    version_ = version;
    sources_.clear();
    for (Component* c : engine.OrderedComponents()) {
      if (auto* g = dynamic_cast<Graphic*>(c)) {
        Canvas* canvas = CanvasOf(g->gameObject());
        if (!canvas) continue;
        Canvas* root = canvas;
        for (GameObject* p = canvas->gameObject().parent(); p; p = p->parent()) {
          if (Canvas* up = p->GetComponent<Canvas>()) root = up;
        }
        const DrawItem::Kind kind = dynamic_cast<Image*>(g)      ? DrawItem::Kind::Image
                                    : dynamic_cast<RawImage*>(g) ? DrawItem::Kind::RawImage
                                                                 : DrawItem::Kind::Text;
        sources_.push_back({kind, c, canvas, root});
      } else if (dynamic_cast<SpriteRenderer*>(c)) {
        sources_.push_back({DrawItem::Kind::Sprite, c});
      } else if (dynamic_cast<LineRenderer*>(c)) {
        sources_.push_back({DrawItem::Kind::Line, c});
      } else if (dynamic_cast<ParticleSystem*>(c)) {
        sources_.push_back({DrawItem::Kind::Particles, c});
      } else if (dynamic_cast<BoxCollider2D*>(c)) {
        sources_.push_back({DrawItem::Kind::Collider, c, nullptr, nullptr, c->gameObject().GetComponent<SpriteRenderer>()});
      }
    }
    return sources_;
  }

  // Those that are active and enabled now (graphics: with an active canvas), looked up again
  // only when an activity or the order changed.
  const std::vector<Source>& Active(Engine& engine) {
    const std::vector<Source>& all = Of(engine);
    if (activeOrder_ == version_ && activity_ == engine.activityVersion()) return active_;
    activeOrder_ = version_;
    activity_ = engine.activityVersion();
    active_.clear();
    for (const Source& s : all) {
      if (!s.component->isActiveAndEnabled()) continue;
      if (s.canvas && !s.canvas->isActiveAndEnabled()) continue;
      active_.push_back(s);
    }
    return active_;
  }

 private:
  uint64_t version_ = 0;  // orders count from 1
  std::vector<Source> sources_;
  uint64_t activeOrder_ = 0, activity_ = 0;
  std::vector<Source> active_;
};

}  // namespace

std::vector<DrawItem> BuildDrawList(Engine& engine) {
  std::vector<DrawItem> items;
  Camera* camera = Camera::Main(engine);
  const std::vector<DrawSources::Source>& active = engine.Service<DrawSources>().Active(engine);
  items.reserve(active.size());
  // Graphics share a few canvases: each one's sort order is looked up once.
  std::unordered_map<const Canvas*, int> orders;
  for (const DrawSources::Source& s : active) {
    Component* c = s.component;
    using Kind = DrawItem::Kind;
    switch (s.kind) {
      case Kind::Image:
      case Kind::RawImage:
      case Kind::Text: {
        const bool overlay = s.root->renderMode == Canvas::kScreenSpaceOverlay;
        if (!overlay && !camera) continue;
        auto [order, added] = orders.try_emplace(s.canvas, 0);
        if (added) order->second = s.canvas->sortingCanvas().sortingOrder;
        items.push_back({s.kind, c, overlay, overlay ? nullptr : camera, order->second});
        break;
      }
      case Kind::Sprite:
        if (camera) {
          auto* sprite = static_cast<SpriteRenderer*>(c);
          items.push_back({s.kind, c, false, camera, sprite->sortingOrder, sprite->additive});
        }
        break;
      case Kind::Line:
        if (camera) {
          auto* line = static_cast<LineRenderer*>(c);
          items.push_back({s.kind, c, false, camera, line->sortingOrder, line->additive});
        }
        break;
      case Kind::Particles:
        if (camera) items.push_back({s.kind, c, false, camera, static_cast<ParticleSystem*>(c)->sortingOrder});
        break;
      case Kind::Collider:
        if (camera) items.push_back({s.kind, c, false, camera, s.sprite && s.sprite->IsAlive() ? s.sprite->sortingOrder : 0});
        break;
    }
  }
  const auto before = [](const DrawItem& a, const DrawItem& b) {
    if (a.overlay != b.overlay) return !a.overlay;
    return a.sortingOrder < b.sortingOrder;
  };
  if (std::is_sorted(items.begin(), items.end(), before)) return items;
  // A scene draws in a few layers (world or screen, by sort order): with few of them, the
  // items are gathered layer by layer in hierarchy order, which is what a stable sort gives.
  constexpr size_t kFewLayers = 8;
  std::vector<const DrawItem*> layers;
  for (const DrawItem& item : items) {
    auto at = std::lower_bound(layers.begin(), layers.end(), &item,
                               [&](const DrawItem* a, const DrawItem* b) { return before(*a, *b); });
    if (at != layers.end() && !before(item, **at)) continue;  // a layer already there
    if (layers.size() == kFewLayers) {
      std::stable_sort(items.begin(), items.end(), before);
      return items;
    }
    layers.insert(at, &item);
  }
  std::vector<DrawItem> sorted;
  sorted.reserve(items.size());
  for (const DrawItem* layer : layers) {
    for (const DrawItem& item : items) {
      if (!before(item, *layer) && !before(*layer, item)) sorted.push_back(item);
    }
  }
  return sorted;
}

}  // namespace engine
