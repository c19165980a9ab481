#pragma once
// The app services of a running engine, for the components that cannot go on without them.

#include "platform/application/app_services.h"
#include "platform/engine/engine.h"

namespace application {

inline AppServices& ServicesOf(engine::Engine& e) {
  auto* services = e.FindService<AppServices>();
  if (!services) throw engine::MissingObject("the app services are not running");
  return *services;
}

}  // namespace application
