#pragma once
// A one-shot conversion: attached to the root of a hierarchy of world sprites, CreateIt turns
// that hierarchy into interface elements (rect transforms, images, buttons), reverses the order
// of the children at every level, and then removes the component.

#include "platform/engine/component.h"
#include "platform/engine/registry.h"

namespace engine {
class Transform;
}

class ChangeToUi : public engine::Component {
 public:
  // Converts everything under this component's object, then removes the component at once.
  void CreateIt();
  // Converts the children of `Parent` and everything below them, and reverses their order.
  // A child whose conversion fails is left as far as it got, and the next one goes on.
  void SetIt(engine::Transform& Parent);

  static void Register(engine::ClassBuilder<ChangeToUi>& c);
};
