#include "platform/input/input.h"

#include <algorithm>
#include <stdexcept>
#include <string>

#include "platform/engine/engine.h"
#include "platform/input/event_system.h"

namespace engine {

const char* TouchPhaseName(TouchPhase phase) {
  switch (phase) {
    case TouchPhase::Began: return "began";
    case TouchPhase::Moved: return "moved";
    case TouchPhase::Stationary: return "stationary";
    case TouchPhase::Ended: return "ended";
    case TouchPhase::Canceled: return "canceled";
  }
  return "began";
}

Input::Input(Engine& engine) : engine_(engine) {
  // As on a phone: leaving the app (a system dialog, another app, the home screen) cancels
  // the touches in progress, so no control stays pressed while the app is away.
  // An app without the focus (another app, an ad page or a system dialog is in front) takes no
  // keys; a paused app takes no input at all until it resumes. What came before the change
  // (a key released just before the focus went) is still delivered.
  engine.OnAppNotice([this](bool focus, bool value) {
    if (focus ? !value : value) cancelTouches_ = true;
    if (focus) hasFocus_ = value;
    else paused_ = value;
  });
  engine.AddStage(FrameStage::Input, [this] {
    BeginFrame();
    engine_.Service<EventSystem>().Process(*this);
  });
}

const Touch& Input::GetTouch(int index) const {
  if (index < 0 || index >= touchCount()) throw std::out_of_range("there is no touch " + std::to_string(index));
  return touches_[static_cast<size_t>(index)];
}

bool Input::GetKeyUp(Key key) const { return std::find(keysUp_.begin(), keysUp_.end(), key) != keysUp_.end(); }

void Input::QueueTouch(TouchPhase phase, Vec2 position, int fingerId, Vec2 delta, bool explicitDelta) {
  if (paused_) return;
  std::lock_guard lock(mutex_);
  queuedTouches_.push_back({Touch{fingerId, position, delta, phase}, explicitDelta});
}

void Input::QueueKeyUp(Key key) {
  if (!hasFocus_ || paused_) return;
  std::lock_guard lock(mutex_);
  queuedKeys_.push_back(key);
}

void Input::QueueText(const std::string& utf8) {
  if (!hasFocus_ || paused_) return;
  std::lock_guard lock(mutex_);
  queuedText_.push_back(utf8);
}

void Input::QueueBackspace() {
  if (!hasFocus_ || paused_) return;
  std::lock_guard lock(mutex_);
  ++queuedBackspaces_;
}

void Input::BeginFrame() {
  std::vector<Queued> queued;
  {
    std::lock_guard lock(mutex_);
    queued.swap(queuedTouches_);
    keysUp_.swap(queuedKeys_);
    queuedKeys_.clear();
    typed_.swap(queuedText_);
    queuedText_.clear();
    backspaces_ = queuedBackspaces_;
    queuedBackspaces_ = 0;
  }

  // Fingers that ended last frame are gone; the others hold still unless they moved.
  std::erase_if(touches_, [](const Touch& t) { return t.phase == TouchPhase::Ended || t.phase == TouchPhase::Canceled; });
  for (Touch& t : touches_) {
    t.phase = TouchPhase::Stationary;
    t.deltaPosition = {};
  }

  events_.clear();
  for (Queued& q : queued) {
    Touch e = q.touch;
    if (!multiTouchEnabled && e.fingerId != 0) continue;
    auto it = std::find_if(touches_.begin(), touches_.end(), [&](const Touch& t) { return t.fingerId == e.fingerId; });
    const bool lifted = it != touches_.end() && (it->phase == TouchPhase::Ended || it->phase == TouchPhase::Canceled);
    if (e.phase == TouchPhase::Began && (it == touches_.end() || lifted)) {
      // A new press, also of a finger that was lifted earlier in this same frame.
      if (lifted) touches_.erase(it);
      touches_.push_back(e);
      it = touches_.end() - 1;
    } else if (it == touches_.end() || lifted) {
      continue;  // a move or an end of a finger that never went down
    } else if (e.phase == TouchPhase::Began) {
      e.phase = TouchPhase::Moved;  // a second press of a held finger is a move
    }
    if (!q.explicitDelta) e.deltaPosition = e.position - it->position;
    // The polled state adds up this frame's movement and keeps the strongest phase.
    Vec2 frameDelta = it->phase == TouchPhase::Began ? Vec2{} : it->deltaPosition + e.deltaPosition;
    TouchPhase phase = e.phase;
    if (it->phase == TouchPhase::Began && e.phase != TouchPhase::Ended) phase = TouchPhase::Began;
    if (e.phase == TouchPhase::Stationary && it->phase == TouchPhase::Moved) phase = TouchPhase::Moved;
    *it = Touch{e.fingerId, e.position, frameDelta, phase};
    events_.push_back(e);
  }

  if (cancelTouches_) CancelTouches();

  auto first = std::find_if(touches_.begin(), touches_.end(), [](const Touch& t) { return t.fingerId == 0; });
  if (first != touches_.end()) {
    mousePosition_ = first->position;
    mouseDown_ = first->phase != TouchPhase::Ended && first->phase != TouchPhase::Canceled;
  } else {
    mouseDown_ = false;
  }
}

void Input::CancelTouches() {
  cancelTouches_ = false;
  for (Touch& t : touches_) {
    if (t.phase == TouchPhase::Ended || t.phase == TouchPhase::Canceled) continue;
    t.phase = TouchPhase::Canceled;
    t.deltaPosition = {};
    events_.push_back(t);
  }
}

}  // namespace engine
