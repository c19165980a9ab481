/*
 * The constructor prepares everything before a test body runs: the log capture first, so that it
 * also hears the platform's installation, then the platform, then the receiver. Frames moves the
 * engine on by hand, and first and second look their network up among the engine's services on
 * each call.
 */
#pragma once
// An engine with the simulated platform (ad networks included) and a receiver component
// that SDK events are attached to.

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <optional>
#include <string>

#include "platform/engine/engine.h"
#include "platform/engine/log.h"
#include "platform/sim/simulated_platform.h"

namespace sdktest {

inline constexpr double kDt = 1.0 / 60;

class Receiver : public engine::Component {};

class SdkFixture : public ::testing::Test {
 protected:
  SdkFixture() {
    engine_.log().AddSink(log_);
    sim::PlatformOptions options;
    options.defaultSettings = std::filesystem::path(SHOCKER_ASSETS_DIR) / "settings.json";
    // Every variable reads as unset, so the environment of the machine running the tests cannot
    // change the settings.
    options.environment = [](const std::string&) { return std::optional<std::string>(); };
    platform_ = &sim::InstallSimulatedPlatform(engine_, options);
    receiverObject_ = &engine_.CreateObject("Receiver");
    receiver_ = receiverObject_->AddComponent<Receiver>();
  }

  void Frames(int n) {
    for (int i = 0; i < n; ++i) engine_.RunFrame(kDt);
  }
  sim::AdSimulator& ads() { return platform_->ads(); }
  sdk::FirstNetwork& first() { return *engine_.FindService<sdk::FirstNetwork>(); }
  sdk::SecondNetwork& second() { return *engine_.FindService<sdk::SecondNetwork>(); }

  engine::Engine engine_;
  std::shared_ptr<engine::LogCapture> log_ = std::make_shared<engine::LogCapture>();
  sim::SimulatedPlatform* platform_ = nullptr;
  engine::GameObject* receiverObject_ = nullptr;
  Receiver* receiver_ = nullptr;
};

}  // namespace sdktest
