/*
 * Replays the frame's queued touches in order and turns them into pointer events, then passes
 * typed text to the focused field. A press raycasts once and stores in pointers_, per finger,
 * which objects take the press and the drag; later moves and the release work from that record, so
 * a finger without one is ignored. Raycasting lays out the canvases and builds the draw list anew,
 * so it sees what earlier handlers changed. Handlers can change the scene, so targets are held as
 * Ref and read again before use.
 */
#include "platform/input/event_system.h"

#include <algorithm>

#include "platform/engine/engine.h"
#include "platform/input/input.h"
#include "platform/ui/camera.h"
#include "platform/ui/canvas.h"
#include "platform/ui/controls.h"
#include "platform/ui/draw_list.h"
#include "platform/ui/graphic.h"
#include "platform/ui/world.h"

namespace engine {

namespace {

// A negative size is allowed, so the corners are sorted first: min.x 100 with size.x -40 covers 60
// to 100. All four edges count as inside.
bool InRect(const Transform& t, Vec2 p) {
  Vec2 min = t.worldRectMin(), size = t.worldRectSize();
  float x0 = std::min(min.x, min.x + size.x), x1 = std::max(min.x, min.x + size.x);
  float y0 = std::min(min.y, min.y + size.y), y1 = std::max(min.y, min.y + size.y);
  return p.x >= x0 && p.x <= x1 && p.y >= y0 && p.y <= y1;
}

// The search begins at the object itself and passes over disabled handlers, so an ancestor can
// take the event instead. A null start gives null, which lets callers pass a missed raycast
// straight in.
template <class Handler>
GameObject* FindHandler(GameObject* start) {
  for (GameObject* o = start; o; o = o->parent()) {
    for (auto& c : o->components()) {
      if (c->isActiveAndEnabled() && dynamic_cast<Handler*>(c.get())) return o;
    }
  }
  return nullptr;
}

// Every enabled component of the object that handles the event gets it, in component order.
template <class Handler, class Call>
void Send(Engine& engine, GameObject* object, Call call) {
  if (!object || !object->activeInHierarchy()) return;
  // The list is copied before any handler runs, because a handler may add or remove components and
  // upset a loop over the live list. Each entry is checked again on its turn, so one disabled by
  // an earlier handler is skipped.
  std::vector<Ref<Component>> comps;
  for (auto& c : object->components()) comps.emplace_back(c.get());
  for (auto& ref : comps) {
    Component* c = ref.get();
    if (!c || !c->isActiveAndEnabled()) continue;
    if (auto* h = dynamic_cast<Handler*>(c)) engine.Guard(*c, "pointer event", [&] { call(*h); });
  }
}

}  // namespace

EventSystem::Hit EventSystem::Raycast(Vec2 screen) {
  LayoutCanvases(engine_);
  std::vector<DrawItem> items = BuildDrawList(engine_);
  // The list is walked from its end, so what is drawn last, in front, is tested first.
  for (auto it = items.rbegin(); it != items.rend(); ++it) {
    const DrawItem& item = *it;
    Vec2 point = screen;
    // Overlay items are tested in screen pixels. Other items need the point in their own camera's
    // world space, and a point outside that camera's pixel rectangle cannot hit them.
    if (!item.overlay) {
      if (!item.camera || !item.camera->pixelRect().Contains(screen)) continue;
      Vec3 w = item.camera->ScreenToWorldPoint({screen.x, screen.y, 0});
      point = {w.x, w.y};
    }
    switch (item.kind) {
      case DrawItem::Kind::Image:
      case DrawItem::Kind::RawImage:
      case DrawItem::Kind::Text: {
        auto* g = static_cast<Graphic*>(item.component);
        if (g->raycastTarget && InRect(g->transform(), point)) return {&g->gameObject(), item.camera};
        break;
      }
      case DrawItem::Kind::Collider: {
        auto* b = static_cast<BoxCollider2D*>(item.component);
        if (b->OverlapPoint(point)) return {&b->gameObject(), item.camera};
        break;
      }
      default: break;
    }
  }
  return {};
}

std::optional<Vec2> EventSystem::ScreenPointOf(GameObject& object) {
  LayoutCanvases(engine_);
  Transform& t = object.transform();
  Vec3 world;
  if (t.isRect()) {
    Vec2 min = t.worldRectMin(), size = t.worldRectSize();
    world = {min.x + size.x / 2, min.y + size.y / 2, 0};
    Canvas* canvas = CanvasOf(object);
    // A nested canvas may carry its own render mode, but the outermost one decides, so the walk
    // goes all the way up.
    const Canvas* root = canvas;
    for (GameObject* p = canvas ? canvas->gameObject().parent() : nullptr; p; p = p->parent()) {
      if (Canvas* up = p->GetComponent<Canvas>()) root = up;
    }
    // Rects under an overlay canvas are already in screen pixels, so no camera is needed.
    if (root && root->renderMode == Canvas::kScreenSpaceOverlay) return Vec2{world.x, world.y};
  } else if (auto* b = object.GetComponent<BoxCollider2D>()) {
    // The collider's offset is local and grows with the scale: position 2, offset 0.5 and scale 3
    // give a centre at 3.5.
    Vec3 p = t.position(), s = t.lossyScale();
    world = {p.x + b->offset.x * s.x, p.y + b->offset.y * s.y, 0};
  } else {
    world = t.position();
  }
  Camera* camera = Camera::Main(engine_);
  if (!camera) return std::nullopt;
  Vec3 s = camera->WorldToScreenPoint(world);
  return Vec2{s.x, s.y};
}

PointerEvent EventSystem::MakeEvent(int id, const Pointer& p, Vec2 position, Vec2 delta) const {
  PointerEvent e;
  e.pointerId = id;
  e.position = position;
  e.delta = delta;
  e.pressPosition = p.pressPosition;
  e.pressTarget = p.press;
  e.camera = p.camera;
  return e;
}

void EventSystem::Began(int id, Vec2 position) {
  Hit hit = Raycast(position);
  Pointer p;
  p.pressPosition = position;
  p.last = position;
  p.camera = hit.camera;
  GameObject* down = FindHandler<PointerDownHandler>(hit.object);
  // An object that handles only clicks is still recorded as the press target, since the release
  // compares against it; it gets no down event.
  p.press = down ? down : FindHandler<PointerClickHandler>(hit.object);
  p.drag = FindHandler<DragHandler>(hit.object);
  // Touching anything but the focused text field ends its editing.
  if (InputField* field = InputField::focusedField.get(); field && &field->gameObject() != p.press.get()) field->EndEdit();
  // Stored before the down handler runs, replacing any record this finger still had.
  pointers_[id] = p;
  PointerEvent e = MakeEvent(id, p, position, {});
  if (down) Send<PointerDownHandler>(engine_, down, [&](PointerDownHandler& h) { h.OnPointerDown(e); });
}

void EventSystem::Moved(int id, Vec2 position, Vec2 delta) {
  auto it = pointers_.find(id);
  if (it == pointers_.end()) return;
  Pointer& p = it->second;
  // Kept up to date even without a drag target, because the release takes its delta from it.
  p.last = position;
  if (GameObject* drag = p.drag.get()) {
    // A finger that scrolls a list is not tapping the tile it started on.
    constexpr float kClickSlop = 10;  // screen pixels
    // Measured from the press point, not from the last move, so slow drags add up. From (100,
    // 100), a move to (108, 106) gives 64 + 36 = 100 and can still click; (109, 106) gives 117 and
    // cannot, even if the finger comes back.
    const Vec2 moved = position - p.pressPosition;
    if (moved.x * moved.x + moved.y * moved.y > kClickSlop * kClickSlop) p.dragged = true;
    PointerEvent e = MakeEvent(id, p, position, delta);
    Send<DragHandler>(engine_, drag, [&](DragHandler& h) { h.OnDrag(e); });
  }
}

// A canceled touch lifts the pointer from its control without a click.
void EventSystem::Ended(int id, Vec2 position, bool canceled) {
  auto it = pointers_.find(id);
  if (it == pointers_.end()) return;
  // Copied and erased before any handler is called, so the rest works without the map entry or its
  // iterator.
  Pointer p = it->second;
  pointers_.erase(it);
  PointerEvent e = MakeEvent(id, p, position, position - p.last);
  GameObject* press = p.press.get();
  if (press) Send<PointerUpHandler>(engine_, press, [&](PointerUpHandler& h) { h.OnPointerUp(e); });
  if (canceled) return;
  // A click needs the release over the object that took the press.
  Hit hit = Raycast(position);
  GameObject* clickTarget = FindHandler<PointerClickHandler>(hit.object);
  // Read again because the up handler may have destroyed the object.
  press = p.press.get();
  if (press && clickTarget == press && !p.dragged) Send<PointerClickHandler>(engine_, press, [&](PointerClickHandler& h) { h.OnPointerClick(e); });
}

void EventSystem::Process(Input& input) {
  for (const Touch& t : input.events()) {
    switch (t.phase) {
      case TouchPhase::Began: Began(t.fingerId, t.position); break;
      case TouchPhase::Moved: Moved(t.fingerId, t.position, t.deltaPosition); break;
      case TouchPhase::Stationary: break;
      case TouchPhase::Ended: Ended(t.fingerId, t.position); break;
      case TouchPhase::Canceled: Ended(t.fingerId, t.position, true); break;
    }
  }
  // Text follows the touches, so a touch that changes the focus decides which field receives it.
  // The frame's backspaces are applied before its typed text.
  if (InputField* field = InputField::focusedField.get()) {
    for (int i = 0; i < input.backspaces(); ++i) field->Backspace();
    for (const std::string& s : input.typed()) field->Type(s);
  }
}

}  // namespace engine
