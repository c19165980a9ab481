#pragma once
// The app on the JVM's phone: the simulated platform with its Java side replaced.
//
//   sim::InstallSimulatedPlatform(engine, options);
//   sim::InstallJniPlatform(engine);
//
// Afterwards the game's bridge calls (android::JavaBridge) go over JNI into the JVM, where
// the project's own classes stand in for the phone's (vibrator, camera service, intents, the
// host activity) and record what they are asked. The simulated device stays for what is not
// the Java bridge (the runtime permissions, opened addresses, the app services) and shows
// the Java side's record: it is read back from the JVM on Sync and at every frame, and the
// faults set on the device (store app, intent handlers, torch) are handed to the JVM's phone
// then too. The engine owns the platform.

#include <memory>
#include <vector>
#include <string>

#include "platform/android/jni_bridge.h"

namespace engine {
class Engine;
}
namespace sim {

class Device;

class JniPlatform {
 public:
  explicit JniPlatform(engine::Engine& engine) : engine_(engine) {}

  android::JniBridge& bridge() { return *bridge_; }
  // Hands the device's faults to the JVM's phone and reads its record into the device.
  void Sync();

 private:
  friend JniPlatform& InstallJniPlatform(engine::Engine&, const std::vector<std::string>&);
  void Build(sim::Device& device, const std::vector<std::string>& classPath);

  engine::Engine& engine_;
  sim::Device* device_ = nullptr;
  std::unique_ptr<android::JniBridge> bridge_;
};

// Throws BridgeError when the JVM cannot start, std::logic_error without the simulated
// platform. `classPath`: more classes for the JVM, when this starts it.
JniPlatform& InstallJniPlatform(engine::Engine& engine, const std::vector<std::string>& classPath = {});

}  // namespace sim
