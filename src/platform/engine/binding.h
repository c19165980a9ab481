#pragma once
// A control's binding to a registered operation: the component it calls, the operation's
// name and its argument. Scene files write it as
//   {"target": "Path/To/Object", "class": "ShockerManager", "op": "buttonPlayShocker", "arg": true}
// With "arg": "$value" the control passes its own value (a slider's, for example).

#include <string>
#include <vector>

#include "platform/engine/ref.h"
#include "platform/engine/value.h"

namespace engine {

class Component;
class Logger;

struct Binding {
  Ref<Component> target;
  std::string targetClass;  // as written, for messages
  std::string op;
  Value arg;
  bool passesValue = false;
};

// Calls every binding in order; a failure is logged and the rest still run.
void InvokeBindings(const std::vector<BindingPtr>& bindings, Logger& log, const Value& dynamicValue = {});

}  // namespace engine
