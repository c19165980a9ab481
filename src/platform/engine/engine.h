#pragma once
// The engine: owns the scene objects and runs the frame loop.
//
// One frame, in this order:
//   1. focus and pause notices, then the Queue stage (backends hand over what is due for
//      this frame), then the main-thread queue;
//   2. input for this frame, then the interface event system (the Input stage); then the
//      Clocks stage;
//   3. Start of components that have not started;
//   4. Update;
//   5. delayed calls that are due;
//   6. timed sequences whose wait is over;
//   7. tweens advance;
//   8. the Phone stage; animators advance and fire their events (the Animation stage); the
//      Overlay stage; the Audio stage;
//   9. a scene change requested during the frame takes effect;
//  10. rendering, done by the caller after RunFrame returns.
// The stages are the places where services that the engine does not know (input, animation,
// audio, the simulated phone) do their part of a frame; FrameStage lists them in running order.
//
// Within one step, components run in hierarchy order: top-level objects in the order they
// were added (the persistent set first), each depth first as its scene file lists it.
// A destroyed object or component is gone at once for every handle; its memory is kept
// until the end of the frame, so code still running inside it stays valid.

#include <array>
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <typeindex>
#include <unordered_map>
#include <vector>

#include "platform/engine/assets.h"
#include "platform/engine/component.h"
#include "platform/engine/delayed_calls.h"
#include "platform/engine/game_object.h"
#include "platform/engine/log.h"
#include "platform/engine/main_thread_queue.h"
#include "platform/engine/random.h"
#include "platform/engine/sequence.h"
#include "platform/engine/time.h"
#include "platform/engine/tween.h"

namespace engine {

class ClassInfo;
class Engine;
class Preferences;

class SceneManager {
 public:
  explicit SceneManager(Engine& engine) : engine_(engine) {}

  // Requests a scene by name; it replaces the current one at the end of this frame.
  // A name without a scene file logs an error and changes nothing.
  void LoadScene(const std::string& name);
  bool IsLoaded(std::string_view name) const { return active_ == name; }
  const std::string& activeScene() const { return active_; }
  bool HasPending() const { return !pending_.empty(); }
  const std::string& pending() const { return pending_; }

  std::filesystem::path SceneFile(const std::string& name) const;  // empty when there is none

 private:
  friend class Engine;
  Engine& engine_;
  std::string active_;
  std::string pending_;
};

struct EngineOptions {
  std::vector<std::filesystem::path> assetFolders;
  std::optional<uint64_t> seed;   // entropy when absent
  Preferences* prefs = nullptr;   // the preferences store; not owned
  Logger* log = nullptr;          // an outside logger; the engine has its own otherwise
};

// The frame's stages, in the order they run. Work given to AddStage runs at its stage's place
// in this list, whichever service was made first; work added to one stage runs in the order
// it was added.
enum class FrameStage {
  Queue,      // step 1, before the main-thread queue: what backends hand over for this frame
  Input,      // step 2: the frame's touches and keys, then the interface event system
  Clocks,     // step 2, after the input: the simulated phone's and ad networks' own clocks
  Phone,      // step 8, first: the JVM's phone catches up with real time and is mirrored
  Animation,  // step 8: animators advance and fire their events
  Overlay,    // step 8, after the animators: what shows the frame's outcome on the screen
  Audio,      // step 8, last: the audio backend catches up with real time
};
inline constexpr size_t kFrameStageCount = static_cast<size_t>(FrameStage::Audio) + 1;

class Engine {
 public:
  explicit Engine(EngineOptions options = {});
  ~Engine();
  Engine(const Engine&) = delete;
  Engine& operator=(const Engine&) = delete;

  Time& time() { return time_; }
  Random& random() { return random_; }
  Logger& log() { return *log_; }
  Tweener& tweens() { return tweens_; }
  SceneManager& scenes() { return scenes_; }
  MainThreadQueue& mainThread() { return mainThread_; }
  Scheduler& scheduler() { return scheduler_; }
  DelayedCalls& delayedCalls() { return delayed_; }
  Assets& assets() { return assets_; }
  Preferences& prefs();  // throws std::logic_error when the engine has no store
  bool hasPrefs() const { return prefs_ != nullptr; }

  // Builds the persistent set ("scenes/Autoload.json" when an asset folder has it), then
  // the first scene, at once.
  void Boot(const std::string& firstScene);
  // Builds a scene file's objects now, in place of the current scene (tests, tools).
  void LoadSceneNow(const std::string& name);

  void RunFrame(double realDelta);
  // True from the end of a frame that brought in a new scene until the next frame has
  // started its objects: a picture drawn meanwhile would show the scene before its first
  // frame (lists not yet built, panels not yet placed).
  bool sceneUnstarted() const { return sceneUnstarted_; }
  // Frees destroyed objects now. Only for callers that know no component code is running
  // (the frame loop does it at the end of every frame).
  void CollectGarbage() { FreeGraveyard(); }
  void AddStage(FrameStage stage, std::function<void()> work);
  uint64_t frameCount() const { return time_.frameCount(); }
  bool inFrame() const { return inFrame_; }

  // Services: one object per type that components of a kind share (the audio backend, the
  // animation system, the interface event system...). The app provides backends; systems
  // that need nothing from outside are made on first use with T(Engine&) and owned here.
  template <class T>
  void ProvideService(T* service) {
    services_[typeid(T)] = service;
  }
  template <class T>
  T* FindService() const {
    auto it = services_.find(typeid(T));
    return it == services_.end() ? nullptr : static_cast<T*>(it->second);
  }
  template <class T>
  T& Service() {
    if (T* existing = FindService<T>()) return *existing;
    auto owned = std::make_shared<T>(*this);
    T* raw = owned.get();
    ownedServices_.push_back(owned);
    services_[typeid(T)] = raw;
    return *raw;
  }

  // The app's focus and pause; delivered to every active component at the start of the next frame.
  void SetFocus(bool hasFocus);
  void SetPause(bool paused);
  // Platform code that must see those notices before the components do (input, for one).
  void OnAppNotice(std::function<void(bool focus, bool value)> listener) { noticeListeners_.push_back(std::move(listener)); }

  // Objects.
  GameObject& CreateObject(std::string name, GameObject* parent = nullptr);
  std::unique_ptr<GameObject> CreateDetached(std::string name);
  GameObject& AttachRoot(std::unique_ptr<GameObject> root, bool persistent = false);
  // A copy of `original` and its children under `parent`, named like it plus "(Clone)".
  GameObject& Instantiate(const GameObject& original, GameObject* parent = nullptr);
  void Destroy(GameObject& object);
  void Destroy(Component& component);
  void DontDestroyOnLoad(GameObject& object);

  GameObject* Find(std::string_view nameOrPath) const;  // active objects only
  GameObject* FindPath(std::string_view path) const;    // by full path, inactive ones too
  std::vector<GameObject*> FindAll(std::string_view name) const;  // active objects only
  const std::vector<std::unique_ptr<GameObject>>& roots() const { return roots_; }

  // Every live component in hierarchy order. The snapshot stays valid while the hierarchy
  // changes under it (the engine makes a new list rather than changing a shared one).
  const std::vector<Component*>& OrderedComponents() { return *OrderedSnapshot(); }
  std::shared_ptr<const std::vector<Component*>> OrderedSnapshot();
  // Counts the orders built: lists derived from OrderedComponents hold while it stays.
  uint64_t orderVersion() {
    OrderedSnapshot();
    return orderVersion_;
  }
  // Counts the changes of any object's activity or any component's enabled state: with
  // orderVersion, what was active stays so while both stay.
  uint64_t activityVersion() const { return activityVersion_; }
  // Every live component that is a T, in hierarchy order, sorted out once per order (systems
  // that look for their kind every frame would otherwise test thousands of components). Like
  // the snapshot, a list stays valid while the hierarchy changes under it.
  template <class T>
  std::shared_ptr<const std::vector<T*>> OrderedOf() {
    auto snapshot = OrderedSnapshot();
    auto& slot = typed_[typeid(T)];
    if (slot.version != orderVersion_ || !slot.list) {
      auto list = std::make_shared<std::vector<T*>>();
      for (Component* c : *snapshot) {
        if (auto* t = dynamic_cast<T*>(c)) list->push_back(t);
      }
      slot.version = orderVersion_;
      slot.list = list;
    }
    return std::static_pointer_cast<const std::vector<T*>>(slot.list);
  }
  std::vector<Component*> FindComponents(const ClassInfo& info, bool activeOnly);
  template <class T>
  T* FindObjectOfType() {
    for (T* t : *OrderedOf<T>()) {
      if (t->isActiveAndEnabled()) return t;
    }
    return nullptr;
  }

  // Runs a callback of a component; a failure is logged and the frame goes on.
  template <class F>
  void Guard(Component& c, const char* what, F&& f) {
    try {
      f();
    } catch (const std::exception& e) {
      LogCallbackError(c, what, e);
    }
  }

 private:
  friend class GameObject;
  friend class Component;

  void OnActiveChanged(GameObject& object);
  void OnEnabledChanged(Component& component);
  void OnComponentAdded(Component& component);
  void OnHierarchyChanged() { orderDirty_ = true; }
  void Activate(GameObject& object);  // Awake and OnEnable where due, depth first
  void SendEnable(Component& c);
  void SendDisable(Component& c);
  void SetWorldFlags(GameObject& object, bool inWorld);
  void AttachRoots(std::vector<std::unique_ptr<GameObject>> built, bool persistent);
  void RefreshActive(GameObject& object, std::vector<Ref<GameObject>>& on, std::vector<Ref<GameObject>>& off);
  void DestroyTree(GameObject& object);
  void DestroyRoots(const std::vector<Ref<GameObject>>& roots);
  std::unique_ptr<GameObject> Detach(GameObject& object);
  void ApplySceneChange();
  std::vector<std::unique_ptr<GameObject>> BuildScene(const std::string& name);
  void ReplaceScene(const std::string& name, std::vector<std::unique_ptr<GameObject>> built);
  void DeliverNotices();
  void LogCallbackError(Component& c, const char* what, const std::exception& e);
  void FreeGraveyard();
  // Lists filtered out of the current order, made again with it: the components not started
  // yet, and those with an Update.
  struct OrderFilter {
    uint64_t version = 0;
    std::shared_ptr<std::vector<Component*>> list;
  };
  std::shared_ptr<std::vector<Component*>> Filtered(OrderFilter& filter, bool (*keep)(const Component&));
  std::shared_ptr<std::vector<Component*>> Unstarted();
  std::shared_ptr<const std::vector<Component*>> Updaters();

  std::unique_ptr<Logger> ownLog_;
  Logger* log_;
  Preferences* prefs_;
  Time time_;
  Random random_;
  Scheduler scheduler_;
  DelayedCalls delayed_;
  Tweener tweens_;
  MainThreadQueue mainThread_;
  SceneManager scenes_;
  Assets assets_;

  struct Notice {
    bool focus;  // else pause
    bool value;
  };
  std::vector<Notice> notices_;
  std::vector<std::function<void(bool focus, bool value)>> noticeListeners_;
  // Runs the stages from `first` to `last`, in FrameStage order.
  void RunStages(FrameStage first, FrameStage last);
  std::array<std::vector<std::function<void()>>, kFrameStageCount> stages_;

  std::unordered_map<std::type_index, void*> services_;
  std::vector<std::shared_ptr<void>> ownedServices_;
  std::vector<std::unique_ptr<GameObject>> roots_;
  std::vector<std::unique_ptr<Object>> graveyard_;
  std::shared_ptr<const std::vector<Component*>> ordered_;
  bool orderDirty_ = true;
  uint64_t orderVersion_ = 0;
  uint64_t activityVersion_ = 0;
  struct TypedList {
    uint64_t version = 0;
    std::shared_ptr<const void> list;  // a std::vector<T*> of the slot's T
  };
  std::unordered_map<std::type_index, TypedList> typed_;
  OrderFilter unstarted_, updaters_;  // the components not started yet, and those with an Update
  bool startDue_ = true;  // something may be ready to start since the last look
  bool inFrame_ = false;
  bool sceneReplaced_ = false;  // assets the old scene alone held are let go at the frame's end
  bool sceneUnstarted_ = false;
};

}  // namespace engine
