#pragma once
// FireBase: on its first frame, asks the app-services SDK to check and repair its
// dependencies, and keeps the SDK's default app once they are available. The check's
// continuation runs on the SDK's thread: it touches only the log and `app`, which is
// guarded for that reason.

#include <memory>
#include <mutex>

#include "platform/engine/component.h"
#include "platform/engine/registry.h"
#include "platform/sdk/analytics.h"

class FireBase : public engine::Component {
 public:
  void Start() override;

  std::shared_ptr<const sdk::ServicesApp> app() const;  // none until the check succeeded

  static void Register(engine::ClassBuilder<FireBase>& c);

 private:
  // Shared with the continuation, which may outlive this component.
  struct AppSlot {
    mutable std::mutex mutex;
    std::shared_ptr<const sdk::ServicesApp> app;
  };
  std::shared_ptr<AppSlot> app_ = std::make_shared<AppSlot>();
};
