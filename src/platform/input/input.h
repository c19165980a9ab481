#pragma once
// Touch and key input. Backends (the window, the automation driver) queue what happened;
// at the input step of the next frame the queue becomes this frame's state and the
// interface event system sends its pointer events. The mouse is the first touch.

#include <atomic>
#include <functional>
#include <mutex>
#include <vector>

#include "platform/engine/math.h"

namespace engine {

class Engine;

enum class TouchPhase { Began, Moved, Stationary, Ended, Canceled };
const char* TouchPhaseName(TouchPhase phase);

struct Touch {
  int fingerId = 0;
  Vec2 position{};       // screen pixels, origin lower left
  Vec2 deltaPosition{};  // movement since the last frame
  TouchPhase phase = TouchPhase::Began;
};

enum class Key { Escape };

class Input {
 public:
  explicit Input(Engine& engine);

  // This frame's state.
  int touchCount() const { return static_cast<int>(touches_.size()); }
  const Touch& GetTouch(int index) const;  // throws std::out_of_range
  bool GetKeyUp(Key key) const;             // released in this frame
  bool GetMouseButton(int button) const { return button == 0 && mouseDown_; }
  Vec2 mousePosition() const { return mousePosition_; }
  bool multiTouchEnabled = true;

  // Queued by backends, from any thread; takes effect at the next frame's input step.
  // `delta` of zero means: from the finger's last position.
  void QueueTouch(TouchPhase phase, Vec2 position, int fingerId = 0, Vec2 delta = {}, bool explicitDelta = false);
  void QueueKeyUp(Key key);
  void QueueText(const std::string& utf8);  // typed characters for the focused text field
  void QueueBackspace();

  // Each queued touch event of this frame in order, for the event system.
  const std::vector<Touch>& events() const { return events_; }
  const std::vector<std::string>& typed() const { return typed_; }
  int backspaces() const { return backspaces_; }

 private:
  void BeginFrame();
  void CancelTouches();

  Engine& engine_;
  std::mutex mutex_;
  struct Queued {
    Touch touch;
    bool explicitDelta;
  };
  std::vector<Queued> queuedTouches_;
  std::vector<Key> queuedKeys_;
  std::vector<std::string> queuedText_;
  int queuedBackspaces_ = 0;

  std::vector<Touch> touches_;  // polled state
  std::vector<Touch> events_;
  std::vector<Key> keysUp_;
  std::vector<std::string> typed_;
  int backspaces_ = 0;
  bool mouseDown_ = false;
  bool cancelTouches_ = false;  // the app lost focus or paused since the last input step
  std::atomic<bool> hasFocus_ = true;  // written by the app's notices, read where input is queued
  std::atomic<bool> paused_ = false;
  Vec2 mousePosition_{};
};

}  // namespace engine
