#pragma once
// The animator: plays the states of an animation controller on its object.
//
// Playing a state starts its clip from time 0 at once: the pose at time 0 is applied in the
// call. From then on the animation stage (step 8 of the frame) advances the state by the
// frame's game time (real time with `unscaledTime`), fires the events it passed and applies
// the pose at the new time. A state played from inside the animation stage (from an event)
// takes its first step in the next frame.
//
// Events: every event of a pass fires exactly once, in time order, including several in one
// frame. A pass covers [0, length]: the events at time 0 fire with the first step after the
// state starts or wraps, the others when the time comes to or passes them. A looping clip
// starts a new pass each time it wraps (also several in one frame); a clip that does not
// loop holds its last frame, fires nothing more and stops writing its properties.
// An event calls the registered operation of its name on every component of the animator's
// own object that has one. When a receiver plays another state, or hides or destroys the
// animator, the old clip fires nothing more; the receivers of the current event still get it.
//
// Hidden or disabled, the animator is not advanced. When it is enabled again it enters the
// controller's default state afresh, like a freshly shown object does; with
// `keepStateOnDisable` it resumes its state where it stopped instead.

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/engine/registry.h"
#include "platform/ui/animation/animation_clip.h"
#include "platform/ui/animation/animator_controller.h"

namespace engine {

class Animator : public Component {
 public:
  std::shared_ptr<AnimatorController> controller;
  bool unscaledTime = false;
  bool keepStateOnDisable = false;

  // Starts `state` from time 0. An unknown state logs an error and changes nothing; so does a
  // Play on an animator that is not active and enabled (logged as a warning).
  void Play(const std::string& state);

  const std::string& state() const { return state_; }  // empty before any state
  // Progress through the state: looping clips count their passes before the point
  // (1.25 is a quarter into the second pass); other clips stop at 1.
  float normalizedTime() const;
  double stateTime() const { return time_; }  // seconds into the current pass
  const AnimationClip* clip() const { return clip_.get(); }

  void OnEnable() override;
  void OnDisable() override;

  static void Register(ClassBuilder<Animator>& c);

 private:
  friend class AnimationSystem;

  void Advance(double delta);  // from the animation stage only
  void Enter(const std::string& state, std::shared_ptr<const AnimationClip> clip);
  // Fires the events of [from, to] (from excluded unless `fromIncluded`); false when a
  // receiver stopped this state.
  bool FireEvents(const AnimationClip& clip, double from, double to, bool fromIncluded, uint64_t serial);
  void FireEvent(const AnimationEventKey& event);
  bool Interrupted(uint64_t serial) const { return serial != serial_ || !IsAlive() || !isActiveAndEnabled(); }
  void Bind();
  void Apply(double time);
  std::string Where() const;

  std::string state_;
  std::shared_ptr<const AnimationClip> clip_;
  std::vector<Ref<GameObject>> targets_;  // one per curve of clip_; empty where the path found nothing
  double time_ = 0;
  bool passStart_ = true;  // the events at time 0 of this pass are still due
  bool finished_ = false;
  int loops_ = 0;
  uint64_t serial_ = 0;  // counts state entries, so a step sees a Play made by one of its events
  uint64_t enteredFrame_ = 0;
  bool enteredInStep_ = false;
};

}  // namespace engine
