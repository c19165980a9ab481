#pragma once
// Advances every enabled animator once per frame, at the animation stage (step 8), in
// hierarchy order. Animators join when enabled and leave when disabled or destroyed; one
// destroyed or disabled by an earlier animator's event in the same step is skipped, and one
// enabled during the step takes its first step in the next frame.
//
// Made on first use through engine.Service<AnimationSystem>(), which every enabled animator does.

#include <cstddef>
#include <vector>

#include "platform/engine/ref.h"

namespace engine {

class Animator;
class Engine;

class AnimationSystem {
 public:
  explicit AnimationSystem(Engine& engine);
  AnimationSystem(const AnimationSystem&) = delete;
  AnimationSystem& operator=(const AnimationSystem&) = delete;

  void Add(Animator& animator);
  void Remove(Animator& animator);
  size_t count() const;            // live animators taking part
  bool stepping() const { return stepping_; }  // inside the animation stage

  void Step();

 private:
  Engine& engine_;
  std::vector<Ref<Animator>> animators_;
  bool stepping_ = false;
};

}  // namespace engine
