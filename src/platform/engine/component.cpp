#include "platform/engine/component.h"

#include "platform/engine/engine.h"
#include "platform/engine/registry.h"

namespace engine {

Transform& Component::transform() const { return owner_->transform(); }
Engine& Component::engine() const { return owner_->engine(); }
const std::string& Component::name() const { return owner_->name(); }

std::string Component::className() const {
  if (class_) return class_->name;
  return ClassNameOf(typeid(*this));
}

void Component::SetEnabled(bool enabled) {
  if (enabled_ == enabled) return;
  enabled_ = enabled;
  if (owner_ && owner_->inWorld()) engine().OnEnabledChanged(*this);
}

void Component::Attach(GameObject& owner, const ClassInfo* info) {
  owner_ = &owner;
  class_ = info;
  // Without class info updates_ stays true, so the frame does not skip the component.
  if (info) updates_ = info->updates;
}

bool Component::isActiveAndEnabled() const { return enabled_ && owner_ && owner_->activeInHierarchy(); }

SequenceId Component::StartSequence(Sequence sequence, std::string label) {
  // One "Class.label" form for every message about the sequence, however it was started.
  std::string full = className() + "." + label;
  if (!IsAlive() || !owner_->activeInHierarchy()) {
    log().Error("Sequence " + full + " cannot start: the object \"" + name() + "\" is inactive");
    return 0;
  }
  return engine().scheduler().Start(*this, std::move(sequence), std::move(full));
}

SequenceId Component::StartSequence(std::string_view operation) {
  const OpInfo* op = class_ ? class_->FindOp(operation) : nullptr;
  if (!op || !op->makeSequence) {
    log().Error("Sequence " + className() + "." + std::string(operation) + " cannot start: no such sequence");
    return 0;
  }
  // The sequence object is made before the other overload checks that the owner is active, so
  // makeSequence is called even when the start is then refused.
  return StartSequence(op->makeSequence(*this), std::string(operation));
}

void Component::StopSequence(SequenceId id) {
  // 0 is what a refused start returns, so passing it here does nothing.
  if (id) engine().scheduler().Stop(id);
}

void Component::StopAllSequences() { engine().scheduler().StopAll(*this); }

size_t Component::RunningSequences() const { return engine().scheduler().CountFor(*this); }

void Component::Invoke(std::string_view operation, double delay) {
  // The name is copied because the caller's view may be gone when the delay ends; it is not
  // checked against the class here.
  engine().delayedCalls().Add(*this, std::string(operation), delay);
}

Time& Component::time() const { return engine().time(); }
Random& Component::random() const { return engine().random(); }
Logger& Component::log() const { return engine().log(); }
Tweener& Component::tweens() const { return engine().tweens(); }
SceneManager& Component::scenes() const { return engine().scenes(); }
Preferences& Component::prefs() const { return engine().prefs(); }

}  // namespace engine
