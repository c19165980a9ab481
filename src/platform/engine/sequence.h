#pragma once
// Timed sequences: C++20 coroutines owned by a component.
//
//   Sequence Blink() {
//     for (;;) {
//       flash->SetActive(true);
//       co_await Wait(0.001);
//       flash->SetActive(false);
//       co_await NextFrame();
//     }
//   }
//   StartSequence(Blink());
//
// Starting a sequence runs it at once up to its first wait. A wait never ends in the
// frame it began. A stopped sequence's frame is destroyed as soon as it is not executing.

#include <coroutine>
#include <cstdint>
#include <exception>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

namespace engine {

class Component;
class Logger;
class Time;
class Scheduler;

using SequenceId = uint64_t;  // 0 names no sequence

class Sequence {
 public:
  struct promise_type {
    enum class WaitKind { None, GameTime, RealTime, NextFrame };
    Scheduler* scheduler = nullptr;
    WaitKind wait = WaitKind::None;
    double until = 0;
    uint64_t sinceFrame = 0;
    std::exception_ptr error;

    Sequence get_return_object() { return Sequence(Handle::from_promise(*this)); }
    std::suspend_always initial_suspend() noexcept { return {}; }
    std::suspend_always final_suspend() noexcept { return {}; }
    void return_void() {}
    void unhandled_exception() { error = std::current_exception(); }
  };
  using Handle = std::coroutine_handle<promise_type>;

  Sequence() = default;
  Sequence(Sequence&& other) noexcept : handle_(other.handle_) { other.handle_ = {}; }
  Sequence& operator=(Sequence&& other) noexcept;
  Sequence(const Sequence&) = delete;
  Sequence& operator=(const Sequence&) = delete;
  ~Sequence();

  bool valid() const { return static_cast<bool>(handle_); }
  Handle Release() {
    Handle h = handle_;
    handle_ = {};
    return h;
  }

 private:
  explicit Sequence(Handle h) : handle_(h) {}
  Handle handle_;
};

struct WaitAwaiter {
  double seconds;
  bool realtime;
  bool await_ready() const noexcept { return false; }
  void await_suspend(Sequence::Handle h) const;
  void await_resume() const noexcept {}
};

struct NextFrameAwaiter {
  bool await_ready() const noexcept { return false; }
  void await_suspend(Sequence::Handle h) const;
  void await_resume() const noexcept {}
};

inline WaitAwaiter Wait(double seconds) { return {seconds, false}; }          // game time
inline WaitAwaiter WaitRealtime(double seconds) { return {seconds, true}; }   // real time
inline NextFrameAwaiter NextFrame() { return {}; }

class Scheduler {
 public:
  Scheduler(const Time& time, Logger& log) : time_(time), log_(log) {}
  ~Scheduler();
  Scheduler(const Scheduler&) = delete;
  Scheduler& operator=(const Scheduler&) = delete;

  SequenceId Start(Component& owner, Sequence sequence, std::string label);
  void Stop(SequenceId id);
  void StopAll(const Component& owner);
  void StopEverything();

  // Frame step: resumes every sequence whose wait is over, in the order they were started.
  void ResumeDue();

  bool IsRunning(SequenceId id) const;
  size_t Count() const;
  size_t CountFor(const Component& owner) const;

  const Time& time() const { return time_; }

 private:
  struct Entry {
    SequenceId id = 0;
    const Component* owner = nullptr;
    Sequence::Handle handle;
    std::string label;
    bool executing = false;
    bool stopped = false;
  };

  bool IsDue(const Entry& e) const;
  void Run(Entry& e);
  void Finish(Entry& e);
  void Compact();

  const Time& time_;
  Logger& log_;
  std::vector<std::unique_ptr<Entry>> entries_;
  // Live entries by owner, so that stopping a component's sequences (every hide and every
  // destroy does) costs what that component has, not what the whole game has.
  std::unordered_map<const Component*, std::vector<Entry*>> byOwner_;
  SequenceId nextId_ = 1;
  int iterating_ = 0;
};

}  // namespace engine
