#pragma once
// Scene objects: a name, an own active flag, a transform, children in order, components.
// Objects are owned by their parent (or by the engine for roots); everything else holds
// them through Ref handles.

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/engine/component.h"
#include "platform/engine/math.h"
#include "platform/engine/ref.h"

namespace engine {

class ClassInfo;
class Engine;
class GameObject;

// The rectangle of an interface object, relative to its parent's rectangle: the anchors
// are fractions of the parent's size, the pivot a fraction of this object's own size.
struct RectLayout {
  Vec2 anchorMin{0.5f, 0.5f};
  Vec2 anchorMax{0.5f, 0.5f};
  Vec2 anchoredPosition{};  // pivot relative to the anchors' reference point
  Vec2 sizeDelta{100, 100};  // size minus the anchors' span
  Vec2 pivot{0.5f, 0.5f};

  // A rect anchored and pivoted at its parent's lower-left corner: `position` is where its
  // lower-left corner goes, `size` its size.
  static RectLayout LowerLeft(Vec2 position, Vec2 size) { return {{0, 0}, {0, 0}, position, size, {0, 0}}; }
};

// Position and scale relative to the parent. Interface objects (with a rect) derive their
// position from the rect and the parent's rect; world objects keep it directly.
class Transform {
 public:
  explicit Transform(GameObject& owner) : owner_(owner) {}

  Vec3 localPosition() const;
  void SetLocalPosition(Vec3 p);

  // Interface rectangle. MakeRect keeps the object where it is: the anchored position takes
  // the local position's x and y when there is no parent rectangle to lay out against.
  bool isRect() const { return isRect_; }
  void MakeRect();
  RectLayout& rect();  // throws std::logic_error for a plain transform
  const RectLayout& rect() const;
  Vec2 rectSize() const;             // own size in local units (0 for a plain transform)
  Vec2 anchorReference() const;      // where anchoredPosition (0, 0) puts the pivot, in the parent's space
  // The rectangle in world units: lower-left corner and size (scale applied).
  Vec2 worldRectMin() const;
  Vec2 worldRectSize() const;
  Vec3 localScale() const { return localScale_; }
  void SetLocalScale(Vec3 s);

  Vec3 position() const;  // world position
  void SetPosition(Vec3 world);
  Vec3 lossyScale() const;  // world scale

  GameObject& gameObject() const { return owner_; }

  // A stretch of reads on this thread (building a frame's drawing from the hierarchy): while
  // one is open, world values once looked at are taken as they are without being compared
  // again, and so in the next pass when nothing was written since. A setter, rect() for
  // writing or a move to another parent, on any transform, counts as a write (and starts an
  // open pass anew); so a rect is written straight through rect(), never through a reference
  // kept across a look at world values or from one frame to the next.
  class ReadingPass {
   public:
    ReadingPass();
    ~ReadingPass();
    ReadingPass(const ReadingPass&) = delete;
    ReadingPass& operator=(const ReadingPass&) = delete;

   private:
    uint64_t outer_;
  };
  // What a reading pass has seen may have changed (called by every write path).
  static void Changed();

 private:
  // World values are worked out again when what they come from differs from the last time:
  // the rect's fields, which are written through rect() as well as through the setters (so
  // they are kept and compared byte for byte), and the parent's world values, named by the
  // stamp they got when last worked out. The setters of the other fields clear the stamp.
  // Each object down from the top is worked out once however many ask below it.
  struct Inputs {
    RectLayout rect;
    uint64_t parentStamp;
  };
  struct World {
    Vec2 rectSize;
    Vec3 position;
    Vec3 lossyScale;
  };
  const World& world() const;
  // Where anchoredPosition (0, 0) puts the pivot, from the parent's worked-out values.
  Vec2 AnchorReference(const Transform* parent, const World* up) const;

  GameObject& owner_;
  Vec3 localPosition_{};
  Vec3 localScale_{1, 1, 1};
  bool isRect_ = false;
  RectLayout rect_;
  mutable Inputs inputs_{};
  mutable World world_{};
  mutable uint64_t stamp_ = 0;  // 0: to be worked out; else unique among all transforms
  mutable uint64_t seenInPass_ = 0;
};

class GameObject : public Object {
 public:
  GameObject(Engine& engine, std::string name);
  ~GameObject() override;

  const std::string& name() const { return name_; }
  void SetName(std::string name) { name_ = std::move(name); }
  Engine& engine() const { return *engine_; }

  bool activeSelf() const { return activeSelf_; }
  bool activeInHierarchy() const { return activeInHierarchy_; }
  void SetActive(bool active);

  Transform& transform() { return transform_; }
  const Transform& transform() const { return transform_; }

  // Hierarchy.
  GameObject* parent() const { return parent_; }
  GameObject& root();
  size_t childCount() const { return children_.size(); }
  GameObject* GetChild(size_t index) const;  // throws std::out_of_range
  GameObject* FindChild(std::string_view path) const;  // "a/b" below this object, inactive ones too
  const std::vector<std::unique_ptr<GameObject>>& children() const { return children_; }
  int GetSiblingIndex() const;
  void SetSiblingIndex(int index);
  void SetAsFirstSibling() { SetSiblingIndex(0); }
  void SetAsLastSibling() { SetSiblingIndex(-1); }
  // Moves this object under `parent` (nullptr: to the top level), as the last child.
  void SetParent(GameObject* parent, bool keepWorldPosition = true);
  // Takes a newly made object (from Engine::CreateDetached) as the last child.
  GameObject& AddChild(std::unique_ptr<GameObject> child);
  std::string Path() const;  // names joined by "/" from the top level
  bool persistent() const;
  bool inWorld() const { return inWorld_; }

  // Components.
  template <class T>
  T* AddComponent();
  Component* AddComponent(const ClassInfo& info);
  template <class T>
  T* GetComponent() const {
    for (auto& c : components_) {
      if (auto* t = dynamic_cast<T*>(c.get()); t && t->IsAlive()) return t;
    }
    return nullptr;
  }
  Component* GetComponent(const ClassInfo& info) const;
  template <class T>
  std::vector<T*> GetComponents() const {
    std::vector<T*> out;
    for (auto& c : components_) {
      if (auto* t = dynamic_cast<T*>(c.get())) out.push_back(t);
    }
    return out;
  }
  // Depth first from this object; inactive objects only when asked.
  template <class T>
  T* GetComponentInChildren(bool includeInactive = false) const {
    if (!includeInactive && !activeInHierarchy_) return nullptr;
    if (T* t = GetComponent<T>()) return t;
    for (auto& child : children_) {
      if (T* t = child->GetComponentInChildren<T>(includeInactive)) return t;
    }
    return nullptr;
  }
  const std::vector<std::unique_ptr<Component>>& components() const { return components_; }

 private:
  friend class Engine;
  Component* Adopt(std::unique_ptr<Component> component, const ClassInfo* info);

  Engine* engine_;
  std::string name_;
  bool activeSelf_ = true;
  bool activeInHierarchy_ = false;
  bool inWorld_ = false;
  bool persistent_ = false;  // meaningful on top-level objects
  bool destroyed_ = false;
  GameObject* parent_ = nullptr;
  std::vector<std::unique_ptr<GameObject>> children_;
  std::vector<std::unique_ptr<Component>> components_;
  Transform transform_;
};

const ClassInfo* FindClassInfo(const std::type_info& type);

// An object path's names: "a/b/c" gives a, b, c; an empty piece stays a piece.
std::vector<std::string_view> SplitPath(std::string_view path);

template <class T>
T* GameObject::AddComponent() {
  auto component = std::make_unique<T>();
  component->updates_ = HasOwnUpdate<T>();  // also for a class that is not registered
  return static_cast<T*>(Adopt(std::move(component), FindClassInfo(typeid(T))));
}

}  // namespace engine
