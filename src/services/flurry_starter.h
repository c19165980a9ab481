#pragma once
// FlurryStarter: on its first frame, starts the analytics SDK with crash reporting and logging
// on. FlurryCall reports an origin (name and version) to it.
//
// FLURRY_API_KEY holds a placeholder in scene data; the deployment's analytics key from the
// settings (or SHOCKER_ANALYTICS_KEY) is used in its place whenever there is one, and is never
// written into the field, so that nothing can read it back.

#include <string>

#include "platform/engine/component.h"
#include "platform/engine/registry.h"

class FlurryStarter : public engine::Component {
 public:
  static constexpr const char* kPlaceholderKey = "FLURRY_API_KEY_PLACEHOLDER";

  std::string FLURRY_API_KEY = kPlaceholderKey;

  void Start() override;

  // The analytics SDK of the caller's engine; nothing else.
  static void FlurryCall(engine::Engine& engine, const std::string& what, const std::string& what1);

  static void Register(engine::ClassBuilder<FlurryStarter>& c);

 private:
  void FlurryCallHere(const std::string& what, const std::string& what1) { FlurryCall(engine(), what, what1); }
};
