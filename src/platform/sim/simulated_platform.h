#pragma once
// The simulated phone and every platform service around it, put on an engine in one call:
//
//   sim::InstallSimulatedPlatform(engine, {.settingsFile = options.settingsFile, .editor = options.editor});
//
// Afterwards the engine provides, through FindService:
//   sim::Device                            the phone: its state, its faults
//   android::JavaBridge, android::Permissions   the phone as the game reaches it
//   android::HostMessages                  messages from the host activity to scene objects
//   application::AppServices (and SwitchableAppServices, to switch platform, network, clock)
//   application::Settings                  the checked deployment settings
//   sdk::FirstNetwork, sdk::SecondNetwork  the two ad networks (sim::AdSimulator to script them)
//   sdk::Analytics, sdk::AppServicesSdk    the analytics and app-services SDKs
// The engine owns them, so they outlive every scene object that holds a bridge reference.

#include <filesystem>
#include <memory>
#include <optional>

#include "platform/application/app_services.h"
#include "platform/application/settings.h"
#include "platform/sim/ad_simulator.h"
#include "platform/sim/device.h"

namespace engine {
class Engine;
}

namespace sim {

struct PlatformOptions {
  std::optional<std::filesystem::path> settingsFile;     // merged over the defaults (--settings FILE)
  std::optional<std::filesystem::path> defaultSettings;  // "settings.json" of the asset folders when absent
  bool editor = false;                                   // report running in the development editor
  application::Environment environment;                  // the process environment when empty
  std::shared_ptr<application::Clock> clock;             // the system clock when empty
};

class SimulatedPlatform {
 public:
  explicit SimulatedPlatform(engine::Engine& engine) : engine_(engine) {}

  application::Settings& settings() { return settings_; }
  Device& device() { return *device_; }
  application::SwitchableAppServices& app() { return *app_; }
  AdSimulator& ads() { return *ads_; }

 private:
  friend SimulatedPlatform& InstallSimulatedPlatform(engine::Engine&, const PlatformOptions&);
  void Build(application::Settings settings, const PlatformOptions& options);

  engine::Engine& engine_;
  application::Settings settings_;
  std::unique_ptr<Device> device_;
  std::unique_ptr<application::SwitchableAppServices> app_;
  std::unique_ptr<AdSimulator> ads_;
};

// Throws application::SettingsError when the settings cannot be used (nothing is installed
// then), std::logic_error when the engine has a platform already.
SimulatedPlatform& InstallSimulatedPlatform(engine::Engine& engine, const PlatformOptions& options = {});

}  // namespace sim
