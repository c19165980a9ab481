#include "platform/ui/animation/animator.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <sstream>
#include <utility>

#include "platform/engine/engine.h"
#include "platform/ui/animation/animation_system.h"

namespace engine {

namespace {

// A frame longer than this many passes of a looping clip skips the surplus whole passes
// instead of firing their events one after another.
constexpr int kMaxPassesPerStep = 8;

std::string Seconds(double t) {
  std::ostringstream out;
  out << t;
  return out.str();
}

// The match is strict except that an int also fits an operation taking a float; a double does not
// fit one taking an int.
bool ArgFits(OpInfo::Arg kind, const Value& arg) {
  switch (kind) {
    case OpInfo::Arg::None: return arg.IsNone();
    case OpInfo::Arg::Bool: return arg.Is<bool>();
    case OpInfo::Arg::Int: return arg.Is<int>();
    case OpInfo::Arg::Float: return arg.Is<int>() || arg.Is<double>();
    case OpInfo::Arg::Text: return arg.Is<std::string>();
    case OpInfo::Arg::List: return false;  // an event carries one argument at most
  }
  return false;
}

// A field called "color" counts only with the colour type and a setter, because Apply writes the
// faded colour through field->set.
const FieldInfo* ColorField(const Component& c) {
  const ClassInfo* info = c.classInfo();
  if (!info) return nullptr;
  const FieldInfo* field = info->FindField("color");
  if (!field || field->type.kind != TypeDesc::Kind::Color || !field->set) return nullptr;
  return field;
}

}  // namespace

// ---------------------------------------------------------------- playing

void Animator::Play(const std::string& state) {
  if (!controller) {
    log().Error("Animator on \"" + name() + "\" cannot play \"" + state + "\": it has no controller");
    return;
  }
  auto it = controller->states.find(state);
  if (it == controller->states.end()) {
    log().Error("Animator on \"" + name() + "\" cannot play \"" + state + "\": controller \"" + controller->name() +
                "\" has no such state");
    return;
  }
  if (!IsAlive() || !isActiveAndEnabled()) {
    log().Warning("Animator on \"" + name() + "\" cannot play \"" + state + "\": it is not active");
    return;
  }
  Enter(it->first, it->second);
}

// The serial goes up even when the running state is entered again, so a step in progress notices
// the restart. Bind has to come before Apply, which writes through the targets that Bind collects.
void Animator::Enter(const std::string& state, std::shared_ptr<const AnimationClip> clip) {
  state_ = state;
  clip_ = std::move(clip);
  time_ = 0;
  passStart_ = true;
  finished_ = false;
  loops_ = 0;
  ++serial_;
  enteredFrame_ = engine().frameCount();
  const AnimationSystem* system = engine().FindService<AnimationSystem>();
  // Advance uses this together with enteredFrame_: a state entered during the stage waits for the
  // next frame, while one entered earlier in the frame is advanced by that frame's step.
  enteredInStep_ = system && system->stepping();
  Bind();
  Apply(0);
}

float Animator::normalizedTime() const {
  if (!clip_) return 0;
  // Avoids a division by zero. Otherwise a looping 2 s clip with loops_ 1 and time_ 0.5 gives 1 +
  // 0.25 = 1.25.
  if (clip_->length <= 0) return 1;
  const double n = time_ / clip_->length;
  return static_cast<float>(clip_->loop ? loops_ + n : std::min(n, 1.0));
}

void Animator::OnEnable() {
  engine().Service<AnimationSystem>().Add(*this);
  // Time, pass and targets are left as they were, so the next step continues from there. On a
  // first enable clip_ is still null and the default state is entered as usual.
  if (keepStateOnDisable && clip_) return;
  if (controller && !controller->defaultState.empty()) {
    auto it = controller->states.find(controller->defaultState);
    if (it != controller->states.end()) {
      Enter(it->first, it->second);
      return;
    }
  }
  // With no default state to enter, the old one is forgotten; Advance and Apply do nothing while
  // clip_ is null.
  state_.clear();
  clip_.reset();
  targets_.clear();
}

void Animator::OnDisable() {
  if (AnimationSystem* system = engine().FindService<AnimationSystem>()) system->Remove(*this);
}

// ---------------------------------------------------------------- stepping

void Animator::Advance(double delta) {
  if (!clip_ || finished_) return;
  if (enteredInStep_ && enteredFrame_ == engine().frameCount()) return;
  const std::shared_ptr<const AnimationClip> clip = clip_;  // an event may replace clip_
  const uint64_t serial = serial_;
  const double length = clip->length;
  // A negative delta counts as zero, so the state never runs backwards.
  double remaining = std::max(0.0, delta);
  // Each turn covers the rest of one pass. For a looping 1 s clip at 0.75 with a delta of 0.5, the
  // first turn fires events up to 1 and leaves 0.25; the second fires those from 0 to 0.25, and
  // the step ends at time 0.25 with loops_ one higher.
  for (int passes = 1;; ++passes) {
    const double to = time_ + remaining;
    const bool reachesEnd = to >= length - kAnimationTimeEpsilon;
    const double stop = reachesEnd ? length : to;
    // On false the step ends without a pose: time_ then belongs to a newly entered state or was
    // set by FireEvents for a later resume. Until this call returns, receivers read time_ as it
    // was before the stretch.
    if (!FireEvents(*clip, time_, stop, passStart_, serial)) return;
    passStart_ = false;
    if (!reachesEnd) {
      time_ = to;
      break;
    }
    if (!clip->loop) {
      time_ = length;
      finished_ = true;
      break;
    }
    remaining = std::max(0.0, to - length);
    time_ = 0;
    passStart_ = true;
    ++loops_;
    // With a length of 1 s and 5.25 s left after the eighth pass, 5 passes are added to loops_
    // without their events, and the remaining 0.25 s is played normally in the next turn.
    if (passes == kMaxPassesPerStep && remaining > length) {
      const double skipped = std::floor(remaining / length);
      loops_ += static_cast<int>(skipped);
      remaining -= skipped * length;
    }
  }
  // The pose is written once per step, after the events, however many passes the step covered.
  Apply(time_);
}

bool Animator::FireEvents(const AnimationClip& clip, double from, double to, bool fromIncluded, uint64_t serial) {
  // Each boundary is moved by the tolerance the same way, so consecutive frames tile the
  // pass and an event authored at a frame's time fires in that frame, once.
  const double high = to + kAnimationTimeEpsilon;
  for (const AnimationEventKey& event : clip.events) {
    // An event at 0.2 fires in the step from 0.1 to 0.2 and is left out here in the step that
    // starts at 0.2. At the start of a pass nothing is left out, so events at time 0 get their
    // turn.
    if (!fromIncluded && event.time <= from + kAnimationTimeEpsilon) continue;
    // Stopping here relies on clip.events being sorted by time.
    if (event.time > high) break;
    FireEvent(event);
    if (Interrupted(serial)) {
      // An unchanged serial means the animator was disabled or destroyed, not switched. After a
      // switch, time_ and passStart_ already describe the new state and must stay untouched.
      if (serial == serial_) {
        // Hidden by its own event: the events after this moment fire if it resumes.
        time_ = std::max(from, event.time);
        passStart_ = false;
      }
      return false;
    }
  }
  return true;
}

void Animator::FireEvent(const AnimationEventKey& event) {
  GameObject& object = gameObject();
  // The receivers are listed before any is called, because an operation may add, remove or destroy
  // components; the references are checked again just before use.
  std::vector<Ref<Component>> receivers;
  for (const auto& c : object.components()) {
    if (c->IsAlive()) receivers.emplace_back(c.get());
  }
  bool received = false;
  for (const Ref<Component>& r : receivers) {
    Component* c = r.get();
    if (!c || !c->classInfo()) continue;
    const OpInfo* op = c->classInfo()->FindOp(event.function);
    if (!op) continue;
    // Set before the argument check, so a mismatch logs its own error and not also the one about a
    // missing receiver.
    received = true;
    if (!ArgFits(op->arg, event.arg)) {
      log().Error(Where() + ": event \"" + event.function + "\" at " + Seconds(event.time) + " s gives " +
                  (event.arg.IsNone() ? "no argument" : ValueKindName(event.arg)) + ", but " + c->className() + "." +
                  op->name + " takes " + OpArgName(op->arg));
      continue;
    }
    // A standard exception from one receiver is logged here, so the components after it still get
    // the event.
    try {
      InvokeOp(*op, *c, event.arg);
    } catch (const std::exception& e) {
      log().Error(Where() + ": exception in event " + c->className() + "." + op->name + ": " + e.what());
    }
  }
  if (!received) {
    log().Error(Where() + ": event at " + Seconds(event.time) + " s calls \"" + event.function + "\", which no component of \"" +
                object.name() + "\" has");
  }
}

// ---------------------------------------------------------------- pose

void Animator::Bind() {
  targets_.clear();
  if (!clip_) return;
  targets_.reserve(clip_->curves.size());
  for (size_t i = 0; i < clip_->curves.size(); ++i) {
    const AnimationCurve& curve = clip_->curves[i];
    GameObject* target = curve.path.empty() ? &gameObject() : gameObject().FindChild(curve.path);
    // Stored even when null, so that targets_[i] stays paired with curve i; Apply skips the empty
    // entry. Lookup happens once per state entry, and so do the errors below.
    targets_.emplace_back(target);
    const std::string which = Where() + ": curve " + std::to_string(i);
    if (!target) {
      log().Error(which + ": no object \"" + curve.path + "\" below \"" + name() + "\"");
      continue;
    }
    if (curve.property == AnimatedProperty::Alpha &&
        std::none_of(target->components().begin(), target->components().end(),
                     [](const auto& c) { return ColorField(*c) != nullptr; })) {
      log().Error(which + ": \"" + target->name() + "\" has no component with a colour field to fade");
    }
  }
}

void Animator::Apply(double time) {
  if (!clip_) return;
  const std::shared_ptr<const AnimationClip> clip = clip_;
  const uint64_t serial = serial_;
  for (size_t i = 0; i < clip->curves.size() && i < targets_.size(); ++i) {
    GameObject* target = targets_[i].get();
    if (!target) continue;
    const AnimationCurve& curve = clip->curves[i];
    const Vec2 v = curve.Sample(time);
    Transform& t = target->transform();
    switch (curve.property) {
      case AnimatedProperty::Position:
        if (t.isRect()) {
          // A held key is not written again: a rect at rest keeps its worked-out place.
          if (std::memcmp(&std::as_const(t).rect().anchoredPosition, &v, sizeof v) != 0) t.rect().anchoredPosition = v;
        } else {
          t.SetLocalPosition({v.x, v.y, t.localPosition().z});
        }
        break;
      case AnimatedProperty::Scale:
        t.SetLocalScale({v.x, v.y, t.localScale().z});
        break;
      case AnimatedProperty::Alpha:
        // By index: a field setter may add or remove components.
        for (size_t k = 0; k < target->components().size(); ++k) {
          Component& c = *target->components()[k];
          const FieldInfo* field = c.IsAlive() ? ColorField(c) : nullptr;
          if (!field) continue;
          Color color = FieldTraits<Color>::From(field->get(c));
          color.a = v.x;
          field->set(c, color);
        }
        break;
      case AnimatedProperty::Active: {
        const bool on = v.x != 0;
        if (target->activeSelf() != on) target->SetActive(on);
        // Showing or hiding runs callbacks, which may have started another state here.
        if (serial != serial_) return;
        break;
      }
    }
  }
}

std::string Animator::Where() const {
  return "Animator on \"" + name() + "\": state \"" + state_ + "\" (clip \"" + (clip_ ? clip_->name() : "") + "\")";
}

void Animator::Register(ClassBuilder<Animator>& c) {
  c.field("controller", &Animator::controller);
  c.field("unscaledTime", &Animator::unscaledTime);
  c.field("keepStateOnDisable", &Animator::keepStateOnDisable);
  c.property<std::string>("state", [](const Animator& a) { return a.state(); });
  c.property<float>("normalizedTime", [](const Animator& a) { return a.normalizedTime(); });
  // As a registered operation, Play can also be called by a clip's event, which is one way a state
  // gets replaced in the middle of a step.
  c.op("Play", &Animator::Play);
  c.summary({"state", "normalizedTime"});
}

ENGINE_REGISTER(Animator);

}  // namespace engine
