#include "platform/engine/tween.h"

#include <algorithm>

#include "platform/engine/game_object.h"
#include "platform/engine/log.h"

namespace engine {

float ApplyEase(Ease ease, float t) {
  switch (ease) {
    case Ease::Linear: return t;
    // Two parabolas that meet at 0.5: 0.25 gives 0.125 and 0.75 gives 0.875.
    case Ease::EaseInOutQuad: return t < 0.5f ? 2 * t * t : -1 + (4 - 2 * t) * t;
  }
  return t;
}

Tween& Tweener::Add(std::unique_ptr<Tween> tween) {
  tween->id_ = nextId_++;
  tweens_.push_back(std::move(tween));
  // The tween lives on the heap, so the reference stays good for chained setters while the list
  // grows, but not after Advance erases the tween.
  return *tweens_.back();
}

Tween& Tweener::Move(const Ref<GameObject>& target, Vec3 to, float duration) {
  auto t = std::make_unique<Tween>();
  t->kind_ = Tween::Kind::Position;
  t->target_ = target;
  // The start is read once, here, so the target must exist now. Later steps work from the two
  // fixed ends and overwrite other moves of the object.
  t->fromPos_ = target->transform().position();
  t->toPos_ = to;
  t->duration_ = duration;
  return Add(std::move(t));
}

Tween& Tweener::Value(float from, float to, float duration, const Ref<Object>& owner) {
  auto t = std::make_unique<Tween>();
  t->kind_ = Tween::Kind::Value;
  t->from_ = from;
  t->to_ = to;
  t->duration_ = duration;
  t->owner_ = owner;
  // Tells a tween that never had an owner, which runs on, from one whose owner is gone, which Step
  // ends.
  t->hasOwner_ = owner.IsSet();
  return Add(std::move(t));
}

void Tweener::Cancel(TweenId id) {
  for (auto& t : tweens_) {
    if (t->id_ == id) t->dead_ = true;
  }
}

void Tweener::ResetAll() {
  for (auto& t : tweens_) t->dead_ = true;
}

bool Tweener::IsRunning(TweenId id) const {
  return std::any_of(tweens_.begin(), tweens_.end(), [&](const auto& t) { return t->id_ == id && !t->dead_; });
}

size_t Tweener::Count() const {
  return static_cast<size_t>(std::count_if(tweens_.begin(), tweens_.end(), [](const auto& t) { return !t->dead_; }));
}

void Tweener::Advance(double scaledDelta, double realDelta) {
  const size_t count = tweens_.size();  // tweens made by callbacks start next frame
  for (size_t i = 0; i < count; ++i) {
    Tween& t = *tweens_[i];
    if (!t.dead_) Step(t, scaledDelta, realDelta);
  }
  tweens_.erase(std::remove_if(tweens_.begin(), tweens_.end(), [](const auto& t) { return t->dead_; }),
                tweens_.end());
}

void Tweener::Step(Tween& t, double scaledDelta, double realDelta) {
  if (t.kind_ == Tween::Kind::Position && !t.target_) {
    t.dead_ = true;
    return;
  }
  if (t.hasOwner_ && !t.owner_) {
    t.dead_ = true;
    return;
  }
  t.elapsed_ += t.realtime_ ? realDelta : scaledDelta;
  // Durations arrive as floats, often rounded up from a whole number of frames; without some
  // slack such a tween would finish one frame late.
  constexpr double kDoneSlack = 1e-6;  // relative
  const bool finished = t.duration_ <= 0 || t.elapsed_ >= t.duration_ * (1 - kDoneSlack);
  const float progress = finished ? 1.0f : static_cast<float>(t.elapsed_ / t.duration_);
  const float eased = ApplyEase(t.ease_, progress);
  try {
    if (t.kind_ == Tween::Kind::Position) {
      t.target_->transform().SetPosition(finished ? t.toPos_ : Lerp(t.fromPos_, t.toPos_, eased));
      if (t.onStep_) t.onStep_(eased);
    } else {
      const float value = finished ? t.to_ : Lerp(t.from_, t.to_, eased);
      if (t.onStep_) t.onStep_(value);
    }
    if (finished && !t.dead_) {
      t.dead_ = true;
      if (t.onComplete_) t.onComplete_();
    }
  } catch (const std::exception& e) {
    t.dead_ = true;
    log_.Error(std::string("Exception in tween: ") + e.what());
  }
}

}  // namespace engine
