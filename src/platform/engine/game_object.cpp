#include "platform/engine/game_object.h"

#include <atomic>
#include <cstring>
#include <stdexcept>
#include <type_traits>

#include "platform/engine/engine.h"
#include "platform/engine/registry.h"

namespace engine {

namespace {
// Stamps are unique across every transform of every engine, so that a child never takes a
// new parent (or one made where an old one was) for the one it was worked out against.
std::atomic<uint64_t> nextStamp{1};

// The reading pass open on this thread (0: none); pass numbers come from the stamps.
thread_local uint64_t currentPass = 0;
// A pass that follows one in which, and since which, nothing was written goes on with its
// number: what was seen then still holds. Writes are counted on every thread.
thread_local uint64_t lastPass = 0;
thread_local uint64_t writesAtLastPass = 0;
std::atomic<uint64_t> writes{0};

static_assert(std::is_trivially_copyable_v<RectLayout> && sizeof(RectLayout) == 10 * sizeof(float),
              "the rect is compared byte for byte: no padding");
}  // namespace

Transform::ReadingPass::ReadingPass() : outer_(currentPass) {
  if (outer_ != 0) return;  // within another one: the same pass
  const uint64_t written = writes.load(std::memory_order_relaxed);
  currentPass = lastPass != 0 && written == writesAtLastPass ? lastPass : nextStamp.fetch_add(1, std::memory_order_relaxed);
}

Transform::ReadingPass::~ReadingPass() {
  if (outer_ != 0) return;
  lastPass = currentPass;
  writesAtLastPass = writes.load(std::memory_order_relaxed);
  currentPass = 0;
}

void Transform::Changed() {
  writes.fetch_add(1, std::memory_order_relaxed);
  if (currentPass != 0) currentPass = nextStamp.fetch_add(1, std::memory_order_relaxed);
}

const Transform::World& Transform::world() const {
  static_assert(sizeof(Inputs) == sizeof(RectLayout) + sizeof(uint64_t), "the inputs are compared byte for byte: no padding");
  const uint64_t pass = currentPass;
  if (pass != 0 && seenInPass_ == pass) return world_;
  seenInPass_ = pass;
  const GameObject* parentObject = owner_.parent();
  const Transform* parent = parentObject ? &parentObject->transform() : nullptr;
  const World* up = parent ? &parent->world() : nullptr;
  const Inputs now{rect_, parent ? parent->stamp_ : 0};
  if (stamp_ != 0 && std::memcmp(&now, &inputs_, sizeof now) == 0) return world_;
  inputs_ = now;
  stamp_ = nextStamp.fetch_add(1, std::memory_order_relaxed);

  World w{};
  if (isRect_) {
    w.rectSize = rect_.sizeDelta;
    if (parent && parent->isRect_) {
      const Vec2 p = up->rectSize;
      w.rectSize.x += (rect_.anchorMax.x - rect_.anchorMin.x) * p.x;
      w.rectSize.y += (rect_.anchorMax.y - rect_.anchorMin.y) * p.y;
    }
  }
  Vec3 local = localPosition_;
  if (isRect_) {
    const Vec2 ref = AnchorReference(parent, up);
    local = {ref.x + rect_.anchoredPosition.x, ref.y + rect_.anchoredPosition.y, localPosition_.z};
  }
  w.position = up ? up->position + Scale(local, up->lossyScale) : local;
  w.lossyScale = up ? Scale(up->lossyScale, localScale_) : localScale_;
  world_ = w;
  return world_;
}

Vec2 Transform::AnchorReference(const Transform* parent, const World* up) const {
  if (!parent || !parent->isRect_) return {};
  const Vec2 p = up->rectSize;
  const RectLayout& pr = parent->rect_;
  const Vec2 parentMin{-pr.pivot.x * p.x, -pr.pivot.y * p.y};
  const Vec2 lo{parentMin.x + rect_.anchorMin.x * p.x, parentMin.y + rect_.anchorMin.y * p.y};
  const Vec2 hi{parentMin.x + rect_.anchorMax.x * p.x, parentMin.y + rect_.anchorMax.y * p.y};
  return {lo.x + (hi.x - lo.x) * rect_.pivot.x, lo.y + (hi.y - lo.y) * rect_.pivot.y};
}

void Transform::MakeRect() {
  if (isRect_) return;
  isRect_ = true;
  stamp_ = 0;
  Changed();
  rect_ = RectLayout{};
  rect_.anchoredPosition = {localPosition_.x, localPosition_.y};
  // Against a parent rectangle, the anchored position is taken from where the object was.
  rect_.anchoredPosition = rect_.anchoredPosition - anchorReference();
}

RectLayout& Transform::rect() {
  if (!isRect_) throw std::logic_error("\"" + owner_.name() + "\" has no rect");
  Changed();
  return rect_;
}

const RectLayout& Transform::rect() const {
  if (!isRect_) throw std::logic_error("\"" + owner_.name() + "\" has no rect");
  return rect_;
}

Vec2 Transform::rectSize() const { return isRect_ ? world().rectSize : Vec2{}; }

Vec2 Transform::anchorReference() const {
  const GameObject* parentObject = owner_.parent();
  const Transform* parent = parentObject ? &parentObject->transform() : nullptr;
  return AnchorReference(parent, parent ? &parent->world() : nullptr);
}

Vec3 Transform::localPosition() const {
  if (!isRect_) return localPosition_;
  const Vec2 ref = anchorReference();
  return {ref.x + rect_.anchoredPosition.x, ref.y + rect_.anchoredPosition.y, localPosition_.z};
}

namespace {
// Byte for byte, so that writing a value over an equal one (as a layout or a held animation
// does every frame) keeps what was worked out from it, while -0 over 0 still counts.
template <class T>
bool Same(const T& a, const T& b) {
  return std::memcmp(&a, &b, sizeof a) == 0;
}
}  // namespace

void Transform::SetLocalPosition(Vec3 p) {
  if (!isRect_) {
    if (Same(localPosition_, p)) return;
    localPosition_ = p;
  } else {
    const Vec2 ref = anchorReference();
    const Vec2 anchored{p.x - ref.x, p.y - ref.y};
    if (Same(rect_.anchoredPosition, anchored) && Same(localPosition_.z, p.z)) return;
    rect_.anchoredPosition = anchored;
    localPosition_.z = p.z;
  }
  stamp_ = 0;
  Changed();
}

void Transform::SetLocalScale(Vec3 s) {
  if (Same(localScale_, s)) return;
  localScale_ = s;
  stamp_ = 0;
  Changed();
}

Vec2 Transform::worldRectSize() const {
  const World& w = world();
  const Vec2 size = isRect_ ? w.rectSize : Vec2{};
  return {size.x * w.lossyScale.x, size.y * w.lossyScale.y};
}

Vec2 Transform::worldRectMin() const {
  const World& w = world();
  const Vec3 pos = w.position;
  const Vec2 rectSize = isRect_ ? w.rectSize : Vec2{};
  const Vec2 size{rectSize.x * w.lossyScale.x, rectSize.y * w.lossyScale.y};
  const Vec2 pivot = isRect_ ? rect_.pivot : Vec2{0.5f, 0.5f};
  return {pos.x - size.x * pivot.x, pos.y - size.y * pivot.y};
}

Vec3 Transform::position() const { return world().position; }

void Transform::SetPosition(Vec3 world) {
  const GameObject* parent = owner_.parent();
  if (!parent) {
    SetLocalPosition(world);
    return;
  }
  Vec3 origin = parent->transform().position();
  Vec3 scale = parent->transform().lossyScale();
  auto safeDiv = [](float a, float b) { return b == 0 ? 0.0f : a / b; };
  Vec3 d = world - origin;
  SetLocalPosition({safeDiv(d.x, scale.x), safeDiv(d.y, scale.y), safeDiv(d.z, scale.z)});
}

Vec3 Transform::lossyScale() const { return world().lossyScale; }

GameObject::GameObject(Engine& engine, std::string name)
    : engine_(&engine), name_(std::move(name)), transform_(*this) {}

GameObject::~GameObject() = default;

void GameObject::SetActive(bool active) {
  if (activeSelf_ == active) return;
  activeSelf_ = active;
  // Outside the world only the flag changes; AddChild reports the object when it enters a parent
  // that is in the world.
  if (inWorld_ && !destroyed_) engine_->OnActiveChanged(*this);
}

GameObject& GameObject::root() {
  GameObject* o = this;
  while (o->parent_) o = o->parent_;
  return *o;
}

bool GameObject::persistent() const {
  const GameObject* o = this;
  while (o->parent_) o = o->parent_;
  return o->persistent_;
}

GameObject* GameObject::GetChild(size_t index) const {
  if (index >= children_.size()) {
    throw std::out_of_range("\"" + name_ + "\" has no child " + std::to_string(index) + " (it has " +
                            std::to_string(children_.size()) + ")");
  }
  return children_[index].get();
}

GameObject* GameObject::FindChild(std::string_view path) const {
  const GameObject* at = this;
  for (std::string_view part : SplitPath(path)) {
    const GameObject* next = nullptr;
    for (auto& child : at->children_) {
      // Among siblings of the same name the first one wins, and there is no going back to try a
      // later one if the rest of the path fails.
      if (child->name_ == part) {
        next = child.get();
        break;
      }
    }
    if (!next) return nullptr;
    at = next;
  }
  return const_cast<GameObject*>(at);
}

int GameObject::GetSiblingIndex() const {
  const auto& siblings = parent_ ? parent_->children_ : engine_->roots();
  for (size_t i = 0; i < siblings.size(); ++i) {
    if (siblings[i].get() == this) return static_cast<int>(i);
  }
  return -1;
}

void GameObject::SetSiblingIndex(int index) {
  auto& siblings = parent_ ? parent_->children_ : engine_->roots_;
  int current = GetSiblingIndex();
  if (current < 0) return;
  std::unique_ptr<GameObject> self = std::move(siblings[static_cast<size_t>(current)]);
  siblings.erase(siblings.begin() + current);
  int count = static_cast<int>(siblings.size());
  // The index counts positions after the removal: moving A to 1 in A, B, C leaves B, C and then
  // gives B, A, C. A negative or too large index means last.
  if (index < 0 || index > count) index = count;
  siblings.insert(siblings.begin() + index, std::move(self));
  engine_->OnHierarchyChanged();
}

void GameObject::SetParent(GameObject* parent, bool keepWorldPosition) {
  if (parent == parent_) return;
  for (GameObject* p = parent; p; p = p->parent_) {
    if (p == this) throw std::invalid_argument("cannot move \"" + name_ + "\" under its own child");
  }
  if (parent && parent->inWorld_ != inWorld_) throw std::logic_error("cannot move an object between scenes being built and the world");
  Vec3 world = transform_.position();
  std::unique_ptr<GameObject> self;
  if (parent_ || inWorld_) {
    self = engine_->Detach(*this);
  }
  if (!self) throw std::logic_error("\"" + name_ + "\" is not owned by a parent or the world");
  parent_ = parent;
  Transform::Changed();
  if (parent) {
    parent->children_.push_back(std::move(self));
  } else {
    engine_->roots_.push_back(std::move(self));
  }
  engine_->OnHierarchyChanged();
  if (keepWorldPosition) transform_.SetPosition(world);
  if (inWorld_) engine_->OnActiveChanged(*this);
}

GameObject& GameObject::AddChild(std::unique_ptr<GameObject> child) {
  if (child->parent_ || child->inWorld_) throw std::logic_error("\"" + child->name_ + "\" already has a place");
  GameObject& ref = *child;
  child->parent_ = this;
  Transform::Changed();
  children_.push_back(std::move(child));
  engine_->OnHierarchyChanged();
  if (inWorld_) {
    engine_->SetWorldFlags(ref, true);
    engine_->OnActiveChanged(ref);
  }
  return ref;
}

std::string GameObject::Path() const {
  std::string path = name_;
  for (const GameObject* p = parent_; p; p = p->parent_) path = p->name_ + "/" + path;
  return path;
}

Component* GameObject::Adopt(std::unique_ptr<Component> component, const ClassInfo* info) {
  Component* c = component.get();
  // Attached and listed before the engine hears of it, so the component already has its owner by
  // then.
  c->Attach(*this, info);
  components_.push_back(std::move(component));
  if (inWorld_) engine_->OnComponentAdded(*c);
  return c;
}

Component* GameObject::AddComponent(const ClassInfo& info) {
  if (!info.create) throw std::logic_error("class " + info.name + " cannot be created");
  return Adopt(info.create(), &info);
}

Component* GameObject::GetComponent(const ClassInfo& info) const {
  for (auto& c : components_) {
    if (c->IsAlive() && info.isInstance(c.get())) return c.get();
  }
  return nullptr;
}

// An empty path gives one empty piece, and "a/" gives "a" and an empty one. The pieces are views
// into the caller's text, which must outlive them.
std::vector<std::string_view> SplitPath(std::string_view path) {
  std::vector<std::string_view> parts;
  size_t start = 0;
  while (start <= path.size()) {
    size_t end = path.find('/', start);
    if (end == std::string_view::npos) end = path.size();
    parts.push_back(path.substr(start, end - start));
    start = end + 1;
  }
  return parts;
}

const ClassInfo* FindClassInfo(const std::type_info& type) { return Registry::Get().Find(std::type_index(type)); }

}  // namespace engine
