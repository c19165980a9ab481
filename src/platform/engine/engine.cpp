#include "platform/engine/engine.h"

#include <algorithm>
#include <map>
#include <stdexcept>
#include <utility>

#include "platform/engine/registry.h"
#include "platform/engine/scene_loader.h"

namespace engine {

// ---------------------------------------------------------------- scenes

std::filesystem::path SceneManager::SceneFile(const std::string& name) const {
  // The empty path stands for "no such scene" in every caller. The test for two dots is a plain
  // text search, so "a..b" is refused as well as "../a".
  if (name.empty() || name.find('/') != std::string::npos || name.find("..") != std::string::npos) return {};
  return engine_.assets().Locate("scenes/" + name + ".json");
}

void SceneManager::LoadScene(const std::string& name) {
  if (SceneFile(name).empty()) {
    engine_.log().Error("Scene \"" + name + "\" cannot be loaded: there is no scene of that name");
    return;
  }
  // Only the name is kept, so the last valid request of a frame wins: after LoadScene("A") and
  // LoadScene("B"), only B is built.
  pending_ = name;
}

// ---------------------------------------------------------------- set-up

Engine::Engine(EngineOptions options)
    : ownLog_(options.log ? nullptr : std::make_unique<Logger>()),
      log_(options.log ? options.log : ownLog_.get()),
      prefs_(options.prefs),
      random_(options.seed ? Random(*options.seed) : Random()),
      scheduler_(time_, *log_),
      delayed_(time_, *log_),
      tweens_(*log_),
      scenes_(*this) {
  for (auto& folder : options.assetFolders) assets_.AddFolder(folder);
}

// Destroying the roots here, in the destructor's body, lets OnDisable and OnDestroy run while the
// scheduler, log and other members still exist. The graveyard is emptied for the same reason,
// before member destruction begins.
Engine::~Engine() {
  std::vector<Ref<GameObject>> all;
  for (auto& root : roots_) all.emplace_back(root.get());
  DestroyRoots(all);
  FreeGraveyard();
}

Preferences& Engine::prefs() {
  if (!prefs_) throw std::logic_error("the engine was started without a preferences store");
  return *prefs_;
}

void Engine::AddStage(FrameStage stage, std::function<void()> work) {
  stages_.at(static_cast<size_t>(stage)).push_back(std::move(work));
}

void Engine::RunStages(FrameStage first, FrameStage last) {
  for (size_t i = static_cast<size_t>(first); i <= static_cast<size_t>(last); ++i) {
    for (auto& work : stages_[i]) work();
  }
}

void Engine::Boot(const std::string& firstScene) {
  if (std::filesystem::path autoload = assets_.Locate("scenes/Autoload.json"); !autoload.empty()) {
    AttachRoots(LoadSceneFile(*this, autoload, true), true);
  }
  LoadSceneNow(firstScene);
}

void Engine::LoadSceneNow(const std::string& name) {
  // The argument is built before ReplaceScene is entered, so an exception from BuildScene leaves
  // the current scene untouched.
  ReplaceScene(name, BuildScene(name));
}

std::vector<std::unique_ptr<GameObject>> Engine::BuildScene(const std::string& name) {
  std::filesystem::path file = scenes_.SceneFile(name);
  if (file.empty()) throw SceneError("there is no scene named \"" + name + "\"");
  return LoadSceneFile(*this, file, true);
}

void Engine::ReplaceScene(const std::string& name, std::vector<std::unique_ptr<GameObject>> built) {
  std::vector<Ref<GameObject>> old;
  for (auto& root : roots_) {
    if (!root->persistent_) old.emplace_back(root.get());
  }
  DestroyRoots(old);
  // The name changes between the two halves: OnDisable and OnDestroy of the old objects still see
  // the old scene as active, while Awake and OnEnable of the new ones see the new name.
  scenes_.active_ = name;
  AttachRoots(std::move(built), false);
  sceneReplaced_ = true;
}

void Engine::ApplySceneChange() {
  if (scenes_.pending_.empty()) return;
  std::string name = std::move(scenes_.pending_);
  scenes_.pending_.clear();
  std::vector<std::unique_ptr<GameObject>> built;
  try {
    built = BuildScene(name);
  } catch (const std::exception& e) {
    // The scene is built completely before the old one goes, so a bad file leaves the old one running.
    log_->Error("Scene \"" + name + "\" cannot be loaded: " + e.what());
    return;
  }
  ReplaceScene(name, std::move(built));
  sceneUnstarted_ = true;
}

// ---------------------------------------------------------------- frame

void Engine::SetFocus(bool hasFocus) { notices_.push_back({true, hasFocus}); }
void Engine::SetPause(bool paused) { notices_.push_back({false, paused}); }

void Engine::DeliverNotices() {
  std::vector<Notice> notices;
  // The swap empties the queue first, so a notice raised by a listener or component during
  // delivery waits for the next frame instead of growing the list being walked.
  notices.swap(notices_);
  for (const Notice& n : notices) {
    for (auto& listener : noticeListeners_) listener(n.focus, n.value);
    auto snapshot = OrderedSnapshot();
    for (Component* c : *snapshot) {
      // An earlier callback in this pass may have destroyed or disabled the component. The pointer
      // can still be read, because the graveyard is not emptied before the frame's end.
      if (!c->IsAlive() || !c->isActiveAndEnabled()) continue;
      if (n.focus) {
        Guard(*c, "OnApplicationFocus", [&] { c->OnApplicationFocus(n.value); });
      } else {
        Guard(*c, "OnApplicationPause", [&] { c->OnApplicationPause(n.value); });
      }
    }
  }
}

void Engine::RunFrame(double realDelta) {
  time_.BeginFrame(realDelta);
  inFrame_ = true;

  DeliverNotices();
  RunStages(FrameStage::Queue, FrameStage::Queue);
  mainThread_.Drain([this](const std::exception& e) { log_->Error(std::string("Exception in posted work: ") + e.what()); });

  RunStages(FrameStage::Input, FrameStage::Clocks);

  // Only an activation, an enabling or a new order can make a component ready to start.
  if (std::exchange(startDue_, false) || unstarted_.version != orderVersion()) {
    auto unstarted = Unstarted();
    for (Component* c : *unstarted) {
      if (c->IsAlive() && !c->started_ && c->isActiveAndEnabled()) {
        c->started_ = true;
        Guard(*c, "Start", [c] { c->Start(); });
      }
    }
    // Those started now need not be looked at again (unless the order was built anew meanwhile).
    if (unstarted == unstarted_.list) std::erase_if(*unstarted, [](Component* c) { return c->started_; });
  }
  sceneUnstarted_ = false;
  {
    auto updaters = Updaters();
    for (Component* c : *updaters) {
      if (c->IsAlive() && c->started_ && c->isActiveAndEnabled()) Guard(*c, "Update", [c] { c->Update(); });
    }
  }

  delayed_.RunDue();
  scheduler_.ResumeDue();
  tweens_.Advance(time_.deltaTimeExact(), time_.unscaledDeltaTimeExact());
  RunStages(FrameStage::Phone, FrameStage::Audio);
  ApplySceneChange();

  inFrame_ = false;
  FreeGraveyard();
  if (std::exchange(sceneReplaced_, false)) assets_.ReleaseUnused();  // what the old scene alone held
}

void Engine::FreeGraveyard() {
  // Freeing may destroy coroutine frames and handles that add nothing back, but be safe.
  while (!graveyard_.empty()) {
    // Destructors run on this local list, so anything they add lands in the emptied graveyard_ and
    // is taken by the next turn of the loop.
    std::vector<std::unique_ptr<Object>> dead;
    dead.swap(graveyard_);
  }
}

void Engine::LogCallbackError(Component& c, const char* what, const std::exception& e) {
  log_->Error("Exception in " + c.className() + "." + what + " on \"" + c.gameObject().name() + "\": " + e.what());
}

// ---------------------------------------------------------------- hierarchy order

std::shared_ptr<std::vector<Component*>> Engine::Filtered(OrderFilter& filter, bool (*keep)(const Component&)) {
  // Must come before the version test: it rebuilds a dirty order and so brings orderVersion_ up to
  // date.
  auto snapshot = OrderedSnapshot();
  if (!filter.list || filter.version != orderVersion_) {
    // A fresh list is made instead of refilling the old one, because a caller further up the stack
    // may still be walking that one.
    auto list = std::make_shared<std::vector<Component*>>();
    for (Component* c : *snapshot) {
      if (keep(*c)) list->push_back(c);
    }
    filter.list = std::move(list);
    filter.version = orderVersion_;
  }
  return filter.list;
}

std::shared_ptr<std::vector<Component*>> Engine::Unstarted() {
  return Filtered(unstarted_, [](const Component& c) { return !c.started_; });
}

std::shared_ptr<const std::vector<Component*>> Engine::Updaters() {
  return Filtered(updaters_, [](const Component& c) { return c.updates_; });
}

std::shared_ptr<const std::vector<Component*>> Engine::OrderedSnapshot() {
  if (!orderDirty_ && ordered_) return ordered_;
  auto ordered = std::make_shared<std::vector<Component*>>();
  ordered->reserve(ordered_ ? ordered_->size() : 0);
  std::vector<GameObject*> stack;
  // The stack gives back the last item pushed, so roots and children go on in reverse. With roots
  // A (children A1, A2) and B, the push order is B, A; A is taken and pushes A2, A1, giving A, A1,
  // A2, B.
  for (auto it = roots_.rbegin(); it != roots_.rend(); ++it) stack.push_back(it->get());
  while (!stack.empty()) {
    GameObject* o = stack.back();
    stack.pop_back();
    for (auto& c : o->components_) {
      if (c->IsAlive()) ordered->push_back(c.get());
    }
    for (auto it = o->children_.rbegin(); it != o->children_.rend(); ++it) stack.push_back(it->get());
  }
  orderDirty_ = false;
  ++orderVersion_;
  ordered_ = std::move(ordered);
  return ordered_;
}

std::vector<Component*> Engine::FindComponents(const ClassInfo& info, bool activeOnly) {
  std::vector<Component*> out;
  for (Component* c : OrderedComponents()) {
    if (info.isInstance(c) && (!activeOnly || c->isActiveAndEnabled())) out.push_back(c);
  }
  return out;
}

// ---------------------------------------------------------------- activation

void Engine::RefreshActive(GameObject& object, std::vector<Ref<GameObject>>& on, std::vector<Ref<GameObject>>& off) {
  const bool parentActive = object.parent_ ? object.parent_->activeInHierarchy_ : true;
  const bool now = object.inWorld_ && !object.destroyed_ && object.activeSelf_ && parentActive;
  if (now == object.activeInHierarchy_) return;  // children depend only on this flag
  // Set before the recursion, because each child reads its parent's flag. Parents therefore also
  // come before their children in both lists.
  object.activeInHierarchy_ = now;
  ++activityVersion_;
  (now ? on : off).emplace_back(&object);
  for (auto& child : object.children_) RefreshActive(*child, on, off);
}

void Engine::OnActiveChanged(GameObject& object) {
  startDue_ = true;
  // All flags of the subtree are settled before the first callback, so a callback sees the final
  // state of every object. Handles are collected because a callback may destroy objects later in
  // the lists.
  std::vector<Ref<GameObject>> on, off;
  RefreshActive(object, on, off);
  for (auto& ref : off) {
    GameObject* o = ref.get();
    if (!o) continue;
    std::vector<Ref<Component>> comps;
    for (auto& c : o->components_) comps.emplace_back(c.get());
    for (auto& cr : comps) {
      if (Component* c = cr.get()) {
        SendDisable(*c);
        scheduler_.StopAll(*c);  // sequences end when their object is hidden
      }
    }
  }
  for (auto& ref : on) {
    if (GameObject* o = ref.get()) Activate(*o);
  }
}

void Engine::Activate(GameObject& object) {
  std::vector<Ref<Component>> comps;
  comps.reserve(object.components_.size());
  for (auto& c : object.components_) comps.emplace_back(c.get());
  for (auto& cr : comps) {
    Component* c = cr.get();
    // Tested for each component, since an earlier Awake or OnEnable may have destroyed this one or
    // hidden the object.
    if (!c || !object.activeInHierarchy_) continue;
    // Awake runs even for a disabled component; only OnEnable depends on enabled_. Setting the
    // flag first keeps a nested activation from waking it twice.
    if (!c->awoken_) {
      c->awoken_ = true;
      Guard(*c, "Awake", [c] { c->Awake(); });
    }
    // The handle is tested first, as Awake may have destroyed its own component. One that disables
    // itself in Awake gets neither OnEnable nor OnDisable.
    if (cr && object.activeInHierarchy_ && c->enabled_) SendEnable(*c);
  }
}

void Engine::SendEnable(Component& c) {
  if (c.enableSent_) return;
  // enableSent_ pairs the two callbacks: each OnDisable answers one OnEnable. It is set before the
  // call, so a component that disables itself inside OnEnable still gets its OnDisable.
  c.enableSent_ = true;
  Guard(c, "OnEnable", [&c] { c.OnEnable(); });
}

void Engine::SendDisable(Component& c) {
  if (!c.enableSent_) return;
  c.enableSent_ = false;
  Guard(c, "OnDisable", [&c] { c.OnDisable(); });
}

void Engine::OnEnabledChanged(Component& c) {
  startDue_ = true;
  ++activityVersion_;
  // Under an inactive object only the stored flag counts; Activate reads enabled_ when the object
  // is shown.
  if (c.destroyed_ || !c.owner_->activeInHierarchy_) return;
  if (c.enabled_) {
    // This happens when an earlier callback enables a component that Activate has not reached yet.
    // It is woken here, and awoken_ makes Activate skip its Awake.
    if (!c.awoken_) {
      c.awoken_ = true;
      Guard(c, "Awake", [&c] { c.Awake(); });
    }
    if (c.IsAlive() && c.enabled_ && c.owner_->activeInHierarchy_) SendEnable(c);
  } else {
    SendDisable(c);
  }
}

void Engine::OnComponentAdded(Component& c) {
  startDue_ = true;
  orderDirty_ = true;
  if (!c.owner_->activeInHierarchy_) return;
  c.awoken_ = true;
  Guard(c, "Awake", [&c] { c.Awake(); });
  if (c.IsAlive() && c.enabled_ && c.owner_->activeInHierarchy_) SendEnable(c);
}

// RefreshActive never counts an object outside the world as active, so a tree still being built
// stays silent until this flag is set.
void Engine::SetWorldFlags(GameObject& object, bool inWorld) {
  object.inWorld_ = inWorld;
  for (auto& child : object.children_) SetWorldFlags(*child, inWorld);
}

// ---------------------------------------------------------------- creation

std::unique_ptr<GameObject> Engine::CreateDetached(std::string name) {
  return std::make_unique<GameObject>(*this, std::move(name));
}

GameObject& Engine::CreateObject(std::string name, GameObject* parent) {
  auto object = CreateDetached(std::move(name));
  if (!parent) return AttachRoot(std::move(object));
  return parent->AddChild(std::move(object));
}

GameObject& Engine::AttachRoot(std::unique_ptr<GameObject> root, bool persistent) {
  GameObject& ref = *root;
  root->persistent_ = persistent;
  root->parent_ = nullptr;
  roots_.push_back(std::move(root));
  orderDirty_ = true;
  SetWorldFlags(ref, true);
  OnActiveChanged(ref);
  return ref;
}

void Engine::AttachRoots(std::vector<std::unique_ptr<GameObject>> built, bool persistent) {
  // The whole set goes into the world before anyone wakes, so that Awake and OnEnable can
  // reach every object of the file, not only those listed before their own.
  std::vector<Ref<GameObject>> added;
  for (auto& root : built) {
    added.emplace_back(root.get());
    root->persistent_ = persistent;
    root->parent_ = nullptr;
    SetWorldFlags(*root, true);
    roots_.push_back(std::move(root));
  }
  // Besides the new order, this makes RunFrame look for components to start: startDue_ is not set
  // here, but the changed order version has the same effect.
  orderDirty_ = true;
  std::vector<Ref<GameObject>> on, off;
  for (auto& r : added) {
    if (GameObject* o = r.get()) RefreshActive(*o, on, off);
  }
  for (auto& ref : on) {
    if (GameObject* o = ref.get()) Activate(*o);
  }
}

// The mark goes on the top-level object, the only level ReplaceScene looks at, so the whole tree
// around the object survives.
void Engine::DontDestroyOnLoad(GameObject& object) { object.root().persistent_ = true; }

namespace {

void ForEachField(const ClassInfo* info, const std::function<void(const FieldInfo&)>& fn) {
  for (; info; info = info->base()) {
    for (const FieldInfo& f : info->fields) fn(f);
  }
}

// References to copied objects are turned to their copies, also inside nested lists. A reference
// to something outside the copied tree, or an empty one, is not in the map and is kept as it is.
Value Remap(const Value& v, const std::map<const Object*, Object*>& map) {
  if (const Ref<Object>* r = v.TryGet<Ref<Object>>()) {
    if (auto it = map.find(r->get()); it != map.end()) return Ref<Object>(it->second);
    return v;
  }
  if (const ValueList* list = v.TryGet<ValueList>()) {
    ValueList out;
    out.reserve(list->size());
    for (const Value& e : *list) out.push_back(Remap(e, map));
    return out;
  }
  return v;
}

}  // namespace

GameObject& Engine::Instantiate(const GameObject& original, GameObject* parent) {
  std::map<const Object*, Object*> map;
  std::vector<std::pair<const Component*, Component*>> pairs;

  std::function<std::unique_ptr<GameObject>(const GameObject&)> clone = [&](const GameObject& src) {
    auto dst = CreateDetached(src.name_);
    dst->activeSelf_ = src.activeSelf_;
    // An interface object keeps its rectangle (anchors, size, pivot), not only where it sits.
    if (src.transform_.isRect()) {
      dst->transform_.MakeRect();
      dst->transform_.rect() = src.transform_.rect();
    } else {
      dst->transform_.SetLocalPosition(src.transform_.localPosition());
    }
    dst->transform_.SetLocalScale(src.transform_.localScale());
    map[&src] = dst.get();
    for (auto& comp : src.components_) {
      if (!comp->IsAlive()) continue;
      const ClassInfo* info = comp->class_;
      if (!info || !info->create) throw std::logic_error("cannot copy a component of unregistered class " + comp->className());
      auto copy = info->create();
      copy->enabled_ = comp->enabled_;
      Component* c = dst->Adopt(std::move(copy), info);
      map[comp.get()] = c;
      pairs.emplace_back(comp.get(), c);
    }
    for (auto& child : src.children_) {
      if (!child->IsAlive()) continue;
      dst->AddChild(clone(*child));
    }
    return dst;
  };

  auto copy = clone(original);
  copy->name_ = original.name_ + "(Clone)";
  for (auto& [src, dst] : pairs) {
    ForEachField(src->class_, [&](const FieldInfo& f) {
      if (f.set) f.set(*dst, Remap(f.get(*src), map));
    });
  }

  if (!parent) return AttachRoot(std::move(copy));
  return parent->AddChild(std::move(copy));
}

// ---------------------------------------------------------------- destruction

std::unique_ptr<GameObject> Engine::Detach(GameObject& object) {
  auto& siblings = object.parent_ ? object.parent_->children_ : roots_;
  for (auto it = siblings.begin(); it != siblings.end(); ++it) {
    if (it->get() == &object) {
      std::unique_ptr<GameObject> owned = std::move(*it);
      siblings.erase(it);
      orderDirty_ = true;
      return owned;
    }
  }
  return nullptr;
}

void Engine::DestroyTree(GameObject& object) {
  std::vector<GameObject*> tree;
  std::function<void(GameObject&)> collect = [&](GameObject& o) {
    if (o.destroyed_) return;
    // The whole tree is marked before any callback runs, so a callback that calls Destroy on one
    // of these objects returns at once, and none of them can become active again.
    o.destroyed_ = true;
    tree.push_back(&o);
    for (auto& child : o.children_) collect(*child);
  };
  collect(object);

  // Three passes: every OnDisable, then every OnDestroy, and only then MarkDestroyed. Callbacks
  // thus run before any object of the tree has been marked for its handles.
  for (GameObject* o : tree) {
    if (!o->activeInHierarchy_) continue;
    for (size_t i = 0; i < o->components_.size(); ++i) SendDisable(*o->components_[i]);
  }
  for (GameObject* o : tree) {
    for (size_t i = 0; i < o->components_.size(); ++i) {
      Component& c = *o->components_[i];
      // Components that never woke get no OnDestroy, and one already destroyed on its own has had
      // its call.
      if (c.awoken_ && !c.destroyed_) Guard(c, "OnDestroy", [&c] { c.OnDestroy(); });
    }
  }
  for (GameObject* o : tree) {
    o->activeInHierarchy_ = false;
    for (auto& c : o->components_) {
      c->destroyed_ = true;
      scheduler_.StopAll(*c);
      c->MarkDestroyed();
    }
    o->MarkDestroyed();
  }
}

void Engine::DestroyRoots(const std::vector<Ref<GameObject>>& roots) {
  // Callbacks for every tree first, then one pass over the top level: erasing roots one by
  // one from the front would shift the rest each time.
  for (auto& r : roots) {
    if (GameObject* o = r.get()) DestroyTree(*o);
  }
  // The partition must be stable, as the order of roots_ is the hierarchy order. With A and B
  // destroyed, P, A, B, Q becomes P, Q, A, B, and the tail moves to the graveyard.
  auto dead = std::stable_partition(roots_.begin(), roots_.end(), [](const std::unique_ptr<GameObject>& o) { return !o->destroyed_; });
  for (auto it = dead; it != roots_.end(); ++it) graveyard_.push_back(std::move(*it));
  roots_.erase(dead, roots_.end());
  orderDirty_ = true;
}

void Engine::Destroy(GameObject& object) {
  if (object.destroyed_) return;
  DestroyTree(object);
  // Ownership moves to the graveyard instead of ending here, since the caller may be a method of a
  // component in this very tree.
  if (auto owned = Detach(object)) graveyard_.push_back(std::move(owned));
  orderDirty_ = true;
}

void Engine::Destroy(Component& c) {
  if (c.destroyed_) return;
  // Set before the callbacks, so a Destroy of the same component from its own OnDisable or
  // OnDestroy does nothing.
  c.destroyed_ = true;
  SendDisable(c);
  if (c.awoken_) Guard(c, "OnDestroy", [&c] { c.OnDestroy(); });
  scheduler_.StopAll(c);
  c.MarkDestroyed();
  auto& list = c.owner_->components_;
  for (auto it = list.begin(); it != list.end(); ++it) {
    if (it->get() == &c) {
      graveyard_.push_back(std::move(*it));
      list.erase(it);
      break;
    }
  }
  orderDirty_ = true;
}

// ---------------------------------------------------------------- lookup

namespace {

GameObject* MatchPath(const std::vector<std::unique_ptr<GameObject>>& level, const std::vector<std::string_view>& parts,
                      size_t index) {
  for (auto& o : level) {
    if (o->name() != parts[index]) continue;
    if (index + 1 == parts.size()) return o.get();
    // A failed branch does not end the search, since siblings may share a name: for "A/B" with two
    // roots named A, the second is tried when the first has no child B.
    if (GameObject* found = MatchPath(o->children(), parts, index + 1)) return found;
  }
  return nullptr;
}

GameObject* FindActiveByName(const std::vector<std::unique_ptr<GameObject>>& level, std::string_view name) {
  for (auto& o : level) {
    // The whole subtree can be skipped, because nothing below an inactive object is active.
    if (!o->activeInHierarchy()) continue;
    if (o->name() == name) return o.get();
    if (GameObject* found = FindActiveByName(o->children(), name)) return found;
  }
  return nullptr;
}

void CollectActiveByName(const std::vector<std::unique_ptr<GameObject>>& level, std::string_view name,
                         std::vector<GameObject*>& out) {
  for (auto& o : level) {
    if (!o->activeInHierarchy()) continue;
    if (o->name() == name) out.push_back(o.get());
    CollectActiveByName(o->children(), name, out);
  }
}

}  // namespace

GameObject* Engine::FindPath(std::string_view path) const {
  if (!path.empty() && path.front() == '/') path.remove_prefix(1);
  if (path.empty()) return nullptr;
  return MatchPath(roots_, SplitPath(path), 0);
}

GameObject* Engine::Find(std::string_view nameOrPath) const {
  // A slash changes the kind of search: "/Menu" matches only a top-level object, while "Menu"
  // finds the first active object of that name at any depth.
  if (nameOrPath.find('/') != std::string_view::npos) {
    GameObject* o = FindPath(nameOrPath);
    return o && o->activeInHierarchy() ? o : nullptr;
  }
  return FindActiveByName(roots_, nameOrPath);
}

std::vector<GameObject*> Engine::FindAll(std::string_view name) const {
  std::vector<GameObject*> out;
  CollectActiveByName(roots_, name, out);
  return out;
}

}  // namespace engine
