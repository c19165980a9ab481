#pragma once
// An SDK event: handlers attached by game components, raised on the main thread by the SDK's
// backend (never from inside the call that caused it, and never on another thread).
//
// Every handler names the component it belongs to. When the event arrives after that
// component is gone (its scene was unloaded), the handler is skipped and one log line says
// so; the other handlers still run. Handlers are never detached: a placement that attaches
// at every request gets one call per attachment, as on the phone.

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/engine/log.h"
#include "platform/engine/ref.h"

namespace sdk {

template <class... Args>
class Event {
 public:
  using Handler = std::function<void(Args...)>;

  void Subscribe(const engine::Object& owner, Handler handler) {
    handlers_.push_back({owner.life(), std::move(handler)});
  }
  size_t handlerCount() const { return handlers_.size(); }

  // For backends: runs every handler attached before the call; a handler attached while it
  // runs waits for the next event.
  void Raise(engine::Logger& log, std::string_view eventName, Args... args) const {
    auto handlers = handlers_;
    for (auto& h : handlers) {
      if (!h.owner || !h.owner->object) {
        log.Log(std::string("Dropped the ad event \"") + std::string(eventName) + "\": its receiver no longer exists");
        continue;
      }
      h.handler(args...);
    }
  }

 private:
  struct Attached {
    std::shared_ptr<engine::Life> owner;
    Handler handler;
  };
  std::vector<Attached> handlers_;
};

// A one-shot completion (a load's result) held for the component that asked for it.
template <class... Args>
class Completion {
 public:
  Completion() = default;
  Completion(const engine::Object& owner, std::function<void(Args...)> f) : owner_(owner.life()), f_(std::move(f)) {}

  explicit operator bool() const { return static_cast<bool>(f_); }
  void Call(engine::Logger& log, std::string_view eventName, Args... args) const {
    if (!f_) return;
    if (!owner_ || !owner_->object) {
      log.Log(std::string("Dropped the ad event \"") + std::string(eventName) + "\": its receiver no longer exists");
      return;
    }
    f_(args...);
  }

 private:
  std::shared_ptr<engine::Life> owner_;
  std::function<void(Args...)> f_;
};

}  // namespace sdk
