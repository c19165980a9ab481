#pragma once
// One answer per load request, and only for the request a chain is waiting on. An SDK may
// deliver an event twice, and a chain started over (a reward, a close, the network's return,
// a retry after a pause, a newer request) leaves its earlier request outstanding; acting on
// either would run two chains side by side, each doubling on the next duplicate.
//
// Every chain of either network keeps one guard: each request gets a new identity (Next),
// the chain acts only on the answer that Take lets through, and an answer that is dropped
// leaves one log line (at most one a second per chain, with the count of those left out).
//
// The guard is also the chain's watchdog: a request that has had no answer for kWatchdog
// seconds of the app's unscaled clock is logged as a warning naming its unit, is replaced
// (a late answer is then stale), and its `silence` action runs: the chain counts it as a
// failure and goes on, since a network may leave a load unanswered for good.

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <utility>

#include "platform/engine/component.h"
#include "platform/engine/log.h"
#include "platform/engine/time.h"

namespace services {

// The app's unscaled clock, which the watchdogs read.
inline double Now(const engine::Component& owner) { return owner.time().realtimeSinceStartup(); }

class AnswerGuard {
 public:
  static constexpr double kWatchdog = 60;  // seconds of unscaled time

  explicit AnswerGuard(std::string chain) : chain_(std::move(chain)) {}

  // A new request for `unit`, asked at `now`: answers to every earlier one are stale from now
  // on. `silence` is what the chain does when this request goes unanswered.
  uint64_t Next(std::string unit, double now, std::function<void()> silence) {
    unit_ = std::move(unit);
    askedAt_ = now;
    silence_ = std::move(silence);
    return waiting_ = ++serial_;
  }
  // True once, for the first answer to the request being waited on; any other answer is
  // dropped and logged.
  bool Take(uint64_t request, engine::Logger& log, double now) {
    if (request != 0 && request == waiting_) {
      Forget();
      return true;
    }
    Drop(log, now, request == 0 ? "an answer it was not waiting for" : request == serial_ ? "a repeated answer" : "an answer to a replaced request");
    return false;
  }
  // The answer of an SDK that names no request (the second network's events): taken when the
  // chain waits on a request, dropped otherwise.
  bool TakeCurrent(engine::Logger& log, double now) { return Take(waiting_, log, now); }
  bool TakeCurrent(const engine::Component& owner) { return Take(waiting_, owner); }

  // The chain no longer waits on its request (it handed over, holds a ready ad, was stopped).
  void Forget() {
    waiting_ = 0;
    silence_ = nullptr;
  }
  // Logs one dropped answer, at most one line a second.
  void Drop(engine::Logger& log, double now, std::string_view what);

  // The watchdog step of the owner's frame: runs the silence action of an overdue request.
  void Watch(engine::Logger& log, double now);
  // Watch on the owner's own log and clock.
  void Watch(const engine::Component& owner) { Watch(owner.log(), Now(owner)); }

  // Take on the owner's log and clock, and a handler wrapped so that only the first answer to
  // `request` reaches it.
  bool Take(uint64_t request, const engine::Component& owner) { return Take(request, owner.log(), Now(owner)); }
  template <class F>
  auto Answer(uint64_t request, const engine::Component& owner, F handler) {
    return [this, request, &owner, handler = std::move(handler)](auto&&... args) mutable {
      if (Take(request, owner)) handler(std::forward<decltype(args)>(args)...);
    };
  }

  bool waiting() const { return waiting_ != 0; }
  uint64_t current() const { return waiting_; }
  const std::string& unit() const { return unit_; }
  const std::string& chain() const { return chain_; }
  uint64_t dropped() const { return dropped_; }

 private:
  std::string chain_;
  std::string unit_;
  std::function<void()> silence_;
  uint64_t serial_ = 0;
  uint64_t waiting_ = 0;
  double askedAt_ = 0;
  uint64_t dropped_ = 0;
  uint64_t unlogged_ = 0;
  bool loggedOnce_ = false;
  double loggedAt_ = 0;
};

}  // namespace services
