#include "services/placement_calls.h"

#include <stdexcept>
#include <string>

#include "flags/flags.h"
#include "platform/engine/engine.h"
#include "platform/engine/registry.h"

namespace {

const engine::ClassInfo& ClassNamed(const char* name) {
  const engine::ClassInfo* info = engine::Registry::Get().Find(name);
  if (!info) throw std::logic_error(std::string("there is no class ") + name + " in this build");
  return *info;
}

// The class's live static instance; the first active one where the class has no slot.
engine::Component& LiveInstance(engine::Engine& engine, const engine::ClassInfo& info) {
  // A class that has a slot is judged by the slot alone: if it is empty, the code throws and does
  // not search the scene.
  if (info.instanceSlot) {
    if (engine::Component* c = info.instanceSlot().get()) return *c;
  } else {
    auto found = engine.FindComponents(info, true);
    if (!found.empty()) return *found.front();
  }
  throw engine::MissingObject(info.name + ".instance is not set to an object");
}

void Call(engine::Engine& engine, const char* className, const char* operation, const engine::Value& arg = {}) {
  const engine::ClassInfo& info = ClassNamed(className);
  // The name must match one the class registered; a mismatch shows up at run time, not at compile
  // time.
  const engine::OpInfo* op = info.FindOp(operation);
  if (!op) throw std::logic_error(std::string(className) + " has no operation " + operation);
  engine::InvokeOp(*op, LiveInstance(engine, info), arg);
}

}  // namespace

PlacementCalls& PlacementCalls::Of(engine::Engine& engine) {
  if (auto* provided = engine.FindService<PlacementCalls>()) return *provided;
  auto& own = engine.Service<RegistryPlacementCalls>();
  // Publishing the default under the interface type lets the next call return at the first lookup.
  engine.ProvideService<PlacementCalls>(&own);
  return own;
}

void RegistryPlacementCalls::BannerTryAgain() { Call(engine_, "AdmobBANER", "TryAgain"); }
void RegistryPlacementCalls::BannersControl(bool show) { Call(engine_, "AdmobBANER", "BannersControl", engine::Value(show)); }
void RegistryPlacementCalls::NativeInterstitialTryAgain() { Call(engine_, "NativeInterstitial", "TryAgain"); }
void RegistryPlacementCalls::NativeInterstitialPermanentReload() { Call(engine_, "NativeInterstitial", "PermanentReload"); }
void RegistryPlacementCalls::RewardedTryAgain() { Call(engine_, "Rewarded", "TryAgain"); }

void RegistryPlacementCalls::SetSomethingIsTurnedOn(bool on) { flags::leftApp = on; }
