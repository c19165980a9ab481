#pragma once
// Base of every behaviour attached to a scene object.

#include <string>
#include <string_view>
#include <type_traits>

#include "platform/engine/ref.h"
#include "platform/engine/sequence.h"

namespace engine {

class ClassInfo;
class Engine;
class GameObject;
class Logger;
class Random;
class Time;
class Transform;
class Tweener;
class Preferences;
class SceneManager;

class Component : public Object {
 public:
  Component() = default;
  ~Component() override = default;

  GameObject& gameObject() const { return *owner_; }
  Transform& transform() const;
  Engine& engine() const;
  const std::string& name() const;  // the object's name

  // The registered class this component was made as (set when it is attached).
  const ClassInfo* classInfo() const { return class_; }
  std::string className() const;

  bool enabled() const { return enabled_; }
  void SetEnabled(bool enabled);
  bool isActiveAndEnabled() const;
  bool started() const { return started_; }

  // Lifecycle callbacks, called by the engine; see the frame order in engine.h.
  virtual void Awake() {}
  virtual void OnEnable() {}
  virtual void Start() {}
  virtual void Update() {}
  virtual void OnDisable() {}
  virtual void OnDestroy() {}
  virtual void OnApplicationFocus(bool /*hasFocus*/) {}
  virtual void OnApplicationPause(bool /*paused*/) {}

  // Timed sequences of this component. Starting on an inactive object logs an error and
  // starts nothing (returns 0); deactivating the object stops them all.
  SequenceId StartSequence(Sequence sequence, std::string label = "sequence");
  SequenceId StartSequence(std::string_view operation);  // a registered operation that returns a Sequence
  void StopSequence(SequenceId id);
  void StopAllSequences();
  size_t RunningSequences() const;

  // Calls a registered operation of this component by name after `delay` seconds of game time.
  void Invoke(std::string_view operation, double delay);

  // Shortcuts into the engine.
  Time& time() const;
  Random& random() const;
  Logger& log() const;
  Tweener& tweens() const;
  SceneManager& scenes() const;
  Preferences& prefs() const;

 private:
  friend class GameObject;
  friend class Engine;
  void Attach(GameObject& owner, const ClassInfo* info);

  GameObject* owner_ = nullptr;
  const ClassInfo* class_ = nullptr;
  bool enabled_ = true;
  bool awoken_ = false;
  bool started_ = false;
  bool enableSent_ = false;  // OnEnable delivered and OnDisable not yet
  bool destroyed_ = false;
  bool updates_ = true;  // false when the class keeps the empty Update: the frame skips it
};

// Whether T's Update is its own (or a base's other than Component's empty one). One that
// cannot be seen from here counts as its own.
template <class T>
constexpr bool HasOwnUpdate() {
  if constexpr (requires { &T::Update; }) {
    return !std::is_same_v<decltype(&T::Update), void (Component::*)()>;
  } else {
    return true;
  }
}

}  // namespace engine
