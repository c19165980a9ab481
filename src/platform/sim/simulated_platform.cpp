#include "platform/sim/simulated_platform.h"

#include <stdexcept>

#include "platform/android/host_messages.h"
#include "platform/engine/engine.h"

namespace sim {

void SimulatedPlatform::Build(application::Settings settings, const PlatformOptions& options) {
  settings_ = std::move(settings);
  device_ = std::make_unique<Device>(engine_);
  application::AppServicesOptions appOptions;
  appOptions.editor = options.editor;
  appOptions.clock = options.clock;
  app_ = std::make_unique<application::SwitchableAppServices>(engine_, settings_, appOptions);

  Device* device = device_.get();
  app_->SetUrlOpener([device](const std::string& url, application::RuntimePlatform platform) {
    device->OpenUrl(url, platform == application::RuntimePlatform::Android);
  });

  engine_.ProvideService<Device>(device);
  engine_.ProvideService<android::JavaBridge>(device);
  engine_.ProvideService<android::Permissions>(device);
  engine_.ProvideService<application::SwitchableAppServices>(app_.get());
  engine_.ProvideService<application::AppServices>(app_.get());
  engine_.ProvideService<application::Settings>(&settings_);
  engine_.Service<android::HostMessages>();

  ads_ = std::make_unique<AdSimulator>(engine_, settings_);
  AdSimulator* ads = ads_.get();
  ads->SetLeaveApp([device] { device->LeaveApp(); });
  engine_.ProvideService<AdSimulator>(ads);
  engine_.ProvideService<sdk::FirstNetwork>(&ads->first());
  engine_.ProvideService<sdk::SecondNetwork>(&ads->second());
  engine_.ProvideService<sdk::Analytics>(&ads->analytics());
  engine_.ProvideService<sdk::AppServicesSdk>(&ads->appServices());
  // The SDKs' answers due in a frame are on the main-thread queue before it drains.
  engine_.AddStage(engine::FrameStage::Queue, [ads, &e = engine_] { ads->Tick(e.frameCount()); });
  engine_.AddStage(engine::FrameStage::Queue, [device] { device->Tick(); });
  engine_.AddStage(engine::FrameStage::Clocks, [ads, &e = engine_] { ads->Advance(e.time().unscaledDeltaTimeExact()); });

  // The phone's own clock runs with real time: a one-shot vibration ends by itself.
  engine::Engine& e = engine_;
  engine_.AddStage(engine::FrameStage::Clocks, [device, &e] { device->Advance(e.time().unscaledDeltaTimeExact()); });
}

SimulatedPlatform& InstallSimulatedPlatform(engine::Engine& engine, const PlatformOptions& options) {
  if (engine.FindService<SimulatedPlatform>()) throw std::logic_error("the simulated platform is installed already");
  std::filesystem::path defaults;
  if (options.defaultSettings) {
    defaults = *options.defaultSettings;
  } else {
    defaults = engine.assets().Locate("settings.json");
    if (defaults.empty()) throw application::SettingsError("no settings.json in the asset folders");
  }
  const application::Environment environment = options.environment ? options.environment : application::ProcessEnvironment();
  application::Settings settings = application::LoadSettings(defaults, options.settingsFile, environment);

  // The check at the top found no platform, so this call creates one. Its device, app and ads
  // pointers are null until Build has run.
  SimulatedPlatform& platform = engine.Service<SimulatedPlatform>();
  platform.Build(std::move(settings), options);
  return platform;
}

}  // namespace sim
