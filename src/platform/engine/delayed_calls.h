#pragma once
// Delayed calls: a registered operation of a component, run by name after a delay in game
// time. Never cancelled; dropped when the component is gone by then.

#include <string>
#include <vector>

#include "platform/engine/ref.h"

namespace engine {

class Component;
class Logger;
class Time;

class DelayedCalls {
 public:
  DelayedCalls(const Time& time, Logger& log) : time_(time), log_(log) {}

  void Add(Component& target, std::string operation, double delay);
  // Frame step: runs every call that is due, in the order they fall due.
  void RunDue();
  size_t Pending() const { return calls_.size(); }

 private:
  struct Call {
    Ref<Component> target;
    std::string operation;
    double due = 0;
    uint64_t order = 0;
  };
  const Time& time_;
  Logger& log_;
  std::vector<Call> calls_;
  uint64_t nextOrder_ = 0;
};

}  // namespace engine
