/*
 * Fetches the SDK's default app asynchronously and publishes it in a mutex-guarded slot that the
 * component shares with the continuation. Until the check reports Available, app() returns null;
 * with another status an error is logged and the slot stays empty.
 */
#include "services/fire_base.h"

#include <stdexcept>
#include <string>

#include "platform/engine/engine.h"

void FireBase::Start() {
  auto* services = engine().FindService<sdk::AppServicesSdk>();
  if (!services) throw std::logic_error("this run has no app-services SDK");
  engine::Logger& log = this->log();
  // Captures the slot's shared_ptr and not this, so a late continuation still writes to live
  // memory.
  services->CheckAndFixDependenciesAsync([slot = app_, services, &log](sdk::DependencyStatus status) {
    if (status == sdk::DependencyStatus::Available) {
      // Fetched before locking, so readers in app() do not wait for the SDK.
      auto app = services->DefaultInstance();
      std::lock_guard lock(slot->mutex);
      slot->app = std::move(app);
    } else {
      log.Error(std::string("Could not resolve all Firebase dependencies: ") + sdk::DependencyStatusName(status));
    }
  });
}

std::shared_ptr<const sdk::ServicesApp> FireBase::app() const {
  std::lock_guard lock(app_->mutex);
  return app_->app;
}

void FireBase::Register(engine::ClassBuilder<FireBase>& c) {
  // The app object as its name, empty while there is none.
  c.property<std::string>("app", [](const FireBase& f) {
    auto app = f.app();
    return app ? app->name : std::string();
  });
}

ENGINE_REGISTER(FireBase);
