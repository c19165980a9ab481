#pragma once
// Tweens: a position or a value moved over a duration with an easing, advanced once per
// frame (after the timed sequences). A tween created before the tween step of a frame takes
// its first step in that frame.

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "platform/engine/math.h"
#include "platform/engine/ref.h"

namespace engine {

class GameObject;
class Logger;

enum class Ease { Linear, EaseInOutQuad };
float ApplyEase(Ease ease, float t);

using TweenId = uint64_t;  // 0 names no tween

class Tween {
 public:
  TweenId id() const { return id_; }
  Tween& SetEase(Ease ease) { ease_ = ease; return *this; }
  Tween& SetIgnoreTimeScale(bool realtime) { realtime_ = realtime; return *this; }
  Tween& SetOnUpdate(std::function<void(float)> onStep) { onStep_ = std::move(onStep); return *this; }
  Tween& SetOnComplete(std::function<void()> onComplete) { onComplete_ = std::move(onComplete); return *this; }

 private:
  friend class Tweener;
  enum class Kind { Position, Value };
  TweenId id_ = 0;
  Kind kind_ = Kind::Value;
  Ref<GameObject> target_;  // moved object (Position)
  Ref<Object> owner_;       // a value tween stops with its owner, when it has one
  bool hasOwner_ = false;
  Vec3 fromPos_{}, toPos_{};
  float from_ = 0, to_ = 0;
  float duration_ = 0;
  double elapsed_ = 0;
  Ease ease_ = Ease::Linear;
  bool realtime_ = false;
  bool dead_ = false;
  std::function<void(float)> onStep_;
  std::function<void()> onComplete_;
};

class Tweener {
 public:
  explicit Tweener(Logger& log) : log_(log) {}

  // Moves the object's world position from where it is now to `to`.
  Tween& Move(const Ref<GameObject>& target, Vec3 to, float duration);
  // A value from `from` to `to`; with an owner, the tween stops when the owner is gone.
  Tween& Value(float from, float to, float duration, const Ref<Object>& owner = nullptr);

  void Cancel(TweenId id);
  // Stops every tween where it stands; no completion runs.
  void ResetAll();
  bool IsRunning(TweenId id) const;
  size_t Count() const;

  // Frame step: advances every tween by the frame's duration (scaled or real).
  void Advance(double scaledDelta, double realDelta);

 private:
  Tween& Add(std::unique_ptr<Tween> tween);
  void Step(Tween& tween, double scaledDelta, double realDelta);

  Logger& log_;
  std::vector<std::unique_ptr<Tween>> tweens_;
  TweenId nextId_ = 1;
};

}  // namespace engine
