/*
 * Runs a control's bindings by looking up each operation by name on its target's class and calling
 * it.
 */
#include "platform/engine/binding.h"

#include "platform/engine/component.h"
#include "platform/engine/log.h"
#include "platform/engine/registry.h"

namespace engine {

void InvokeBindings(const std::vector<BindingPtr>& bindings, Logger& log, const Value& dynamicValue) {
  // A copy: a handler may change the control's bindings.
  std::vector<BindingPtr> copy = bindings;
  for (const BindingPtr& b : copy) {
    if (!b) continue;
    Component* target = b->target.get();
    if (!target) {
      log.Error("A control's binding to " + b->targetClass + "." + b->op + " has lost its target");
      continue;
    }
    // A target without class info is reported the same way as an unknown operation.
    const OpInfo* op = target->classInfo() ? target->classInfo()->FindOp(b->op) : nullptr;
    if (!op) {
      log.Error("A control's binding names " + target->className() + "." + b->op + ", which does not exist");
      continue;
    }
    // Caught inside the loop so that the next binding still runs; something thrown that is not a
    // std::exception leaves the function.
    try {
      InvokeOp(*op, *target, b->passesValue ? dynamicValue : b->arg);
    } catch (const std::exception& e) {
      log.Error("Exception in " + target->className() + "." + b->op + ": " + e.what());
    }
  }
}

}  // namespace engine
