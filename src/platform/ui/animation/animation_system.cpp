/*
 * Holds the animators taking part and steps them from a callback registered for the animation
 * stage. Add and Remove edit the stored list, while a step walks its own ordered copy, so events
 * that enable or disable animators do not disturb the loop. The stepping flag is up during that
 * walk, and Animator reads it to recognise a state entered in mid-step.
 */
#include "platform/ui/animation/animation_system.h"

#include <algorithm>
#include <unordered_set>

#include "platform/engine/engine.h"
#include "platform/ui/animation/animator.h"

namespace engine {

AnimationSystem::AnimationSystem(Engine& engine) : engine_(engine) {
  engine_.AddStage(FrameStage::Animation, [this] { Step(); });
}

void AnimationSystem::Add(Animator& animator) {
  for (const auto& r : animators_) {
    // A repeated Add changes nothing, which keeps count() at one per animator.
    if (r.get() == &animator) return;
  }
  animators_.emplace_back(&animator);
}

void AnimationSystem::Remove(Animator& animator) {
  std::erase_if(animators_, [&](const Ref<Animator>& r) { return !r || r.get() == &animator; });
}

size_t AnimationSystem::count() const {
  return static_cast<size_t>(std::count_if(animators_.begin(), animators_.end(), [](const Ref<Animator>& r) { return r.get() != nullptr; }));
}

void AnimationSystem::Step() {
  std::erase_if(animators_, [](const Ref<Animator>& r) { return !r; });
  if (animators_.empty()) return;

  // The step's order is fixed before any event runs; what the events change shows next frame.
  std::unordered_set<const Component*> joined;
  for (const auto& r : animators_) joined.insert(r.get());
  std::vector<Ref<Animator>> order;
  order.reserve(joined.size());
  // OrderedOf gives the order and joined the membership, since animators_ itself is in order of
  // joining.
  for (Animator* a : *engine_.OrderedOf<Animator>()) {
    if (joined.count(a)) order.emplace_back(a);
  }

  struct SteppingFlag {
    bool& flag;
    explicit SteppingFlag(bool& f) : flag(f) { flag = true; }
    // The destructor lowers the flag even if the walk ends with an exception.
    ~SteppingFlag() { flag = false; }
  } stepping(stepping_);

  const double scaled = engine_.time().deltaTimeExact();
  const double real = engine_.time().unscaledDeltaTimeExact();
  for (const auto& r : order) {
    Animator* a = r.get();
    if (!a || !a->isActiveAndEnabled()) continue;
    const double delta = a->unscaledTime ? real : scaled;
    engine_.Guard(*a, "Advance", [a, delta] { a->Advance(delta); });
  }
}

}  // namespace engine
