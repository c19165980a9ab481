/*
 * Hands out the Java bridge on Android only, giving nullptr on other platforms or when the
 * application services are not registered.
 */
#include "shocker/phone.h"

#include "platform/android/java_bridge.h"
#include "platform/application/app_services.h"
#include "platform/engine/engine.h"

android::JavaBridge* AndroidBridge(engine::Engine& engine) {
  const auto* services = engine.FindService<application::AppServices>();
  if (!services || services->platform() != application::RuntimePlatform::Android) return nullptr;
  return engine.FindService<android::JavaBridge>();
}
