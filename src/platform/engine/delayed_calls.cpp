#include "platform/engine/delayed_calls.h"

#include <algorithm>

#include "platform/engine/component.h"
#include "platform/engine/log.h"
#include "platform/engine/registry.h"
#include "platform/engine/time.h"

namespace engine {

namespace {
// Times are sums of frame durations, and delays often come as floats that round up (by up
// to 6e-8 of their value): without this slack a wait of a whole number of frames would
// often end one frame late. Ten microseconds is far below any frame.
constexpr double kTimeEpsilon = 1e-5;
}

void DelayedCalls::Add(Component& target, std::string operation, double delay) {
  const ClassInfo* info = target.classInfo();
  const OpInfo* op = info ? info->FindOp(operation) : nullptr;
  if (!op || op->arg != OpInfo::Arg::None) {
    log_.Error("Delayed call of " + target.className() + "." + operation +
               " cannot run: no such operation without arguments");
    return;
  }
  calls_.push_back({Ref<Component>(&target), std::move(operation), time_.time() + std::max(0.0, delay), nextOrder_++});
}

void DelayedCalls::RunDue() {
  const double now = time_.time() + kTimeEpsilon;
  std::vector<Call> due;
  for (auto it = calls_.begin(); it != calls_.end();) {
    if (it->due <= now) {
      due.push_back(std::move(*it));
      it = calls_.erase(it);
    } else {
      ++it;
    }
  }
  std::stable_sort(due.begin(), due.end(), [](const Call& a, const Call& b) {
    return a.due < b.due || (a.due == b.due && a.order < b.order);
  });
  // Calls added while these run are due in a later frame at the earliest.
  for (auto& call : due) {
    Component* target = call.target.get();
    if (!target) continue;
    const OpInfo* op = target->classInfo()->FindOp(call.operation);
    try {
      InvokeOp(*op, *target, {});
    } catch (const std::exception& e) {
      log_.Error("Exception in " + target->className() + "." + call.operation + ": " + e.what());
    }
  }
}

}  // namespace engine
