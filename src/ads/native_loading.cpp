/*
 * Finds the first ad network among the engine's services; initialization uses the same lookup, so
 * a missing network raises the same exception there.
 */
#include "ads/native_loading.h"

namespace ads {

sdk::FirstNetwork& Network(engine::Engine& engine) {
  auto* network = engine.FindService<sdk::FirstNetwork>();
  if (!network) throw engine::MissingObject("the first ad network is not running");
  return *network;
}

void InitializeNetwork(engine::Component& owner) {
  Network(owner.engine()).Initialize(sdk::Completion<sdk::InitializationStatus>(owner, [](sdk::InitializationStatus) {}));
}

}  // namespace ads
