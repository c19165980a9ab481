/*
 * Carries a named message from whichever thread sends it to the components of a scene object. Send
 * only queues the message; Deliver later runs on the main thread, finds the object and calls the
 * matching operation on each component that has it.
 */
#include "platform/android/host_messages.h"

#include <utility>
#include <vector>

#include "platform/engine/engine.h"
#include "platform/engine/input_limits.h"
#include "platform/engine/registry.h"

namespace android {

void HostMessages::Send(std::string objectName, std::string entryPoint, std::string text) {
  // The strings move into the task because it runs after Send has returned. It also holds a plain
  // pointer to this object, which must still exist when the task runs.
  engine_.mainThread().Post([this, objectName = std::move(objectName), entryPoint = std::move(entryPoint),
                             text = std::move(text)] { Deliver(objectName, entryPoint, text); });
}

void HostMessages::Deliver(const std::string& objectName, const std::string& entryPoint, const std::string& text) {
  // The names come from the host unchecked; messages quote only the start of them.
  const std::string what = "Host message " + engine::Excerpt(objectName) + "." + engine::Excerpt(entryPoint);
  engine::GameObject* object = engine_.Find(objectName);
  if (!object) {
    engine_.log().Error(what + ": no active object named " + engine::Quote(objectName));
    return;
  }
  // Handles, because an entry point may destroy components of the object while we go through them.
  std::vector<engine::Ref<engine::Component>> targets;
  for (const auto& c : object->components()) targets.emplace_back(c.get());

  bool delivered = false;
  for (const auto& ref : targets) {
    engine::Component* c = ref.get();
    // An empty handle means an earlier entry point in this loop destroyed that component.
    if (!c || !c->classInfo()) continue;
    const engine::OpInfo* op = c->classInfo()->FindOp(entryPoint);
    if (!op) continue;
    // Set before the argument check, so an operation that takes, say, a boolean logs the type
    // error without a second "no entry point" error.
    delivered = true;
    if (op->arg != engine::OpInfo::Arg::Text && op->arg != engine::OpInfo::Arg::None) {
      engine_.log().Error(what + ": " + c->className() + "." + engine::Excerpt(entryPoint) + " takes " + engine::OpArgName(op->arg) +
                          ", not a text");
      continue;
    }
    engine::Value arg = op->arg == engine::OpInfo::Arg::Text ? engine::Value(text) : engine::Value();
    // Guard contains a failure inside the entry point, so the remaining components still get the
    // message.
    engine_.Guard(*c, entryPoint.c_str(), [&] { engine::InvokeOp(*op, *c, arg); });
  }
  if (!delivered) {
    engine_.log().Error(what + ": " + engine::Quote(objectName) + " has no entry point " + engine::Quote(entryPoint));
  }
}

}  // namespace android
