#pragma once
// The shocker screen's components on a small fixture scene, with the simulated phone.

#include <gtest/gtest.h>

#include <functional>
#include <memory>

#include "platform/engine/engine.h"
#include "platform/sim/simulated_platform.h"
#include "platform/storage/sqlite_preferences.h"
#include "scenes/manager.h"
#include "shocker/flash_manager.h"
#include "shocker/shocker_manager.h"
#include "shocker/sound_manager.h"
#include "support/test_app.h"

class ShockerScene : public ::testing::Test {
 protected:

  // Builds the scene with the given stored values and runs its first two frames, so that the
  // shown model's controller has had its first frame too.
  void Open(const std::function<void(engine::Preferences&)>& prefs = nullptr, double dt = 1.0 / 60) {
    if (prefs) prefs(*store_);
    dt_ = dt;
    if (!engine_) {
      // The fixture stands in for the shocker scene under its own name, which the game tests for.
      engine_ = &app_.MakeEngine({{std::string(SHOCKER_TEST_DATA_DIR) + "/shocker_case", SHOCKER_TEST_DATA_DIR,
                                   SHOCKER_ASSETS_DIR, SHOCKER_COOKED_DIR},
                                  3});
      platform_ = &sim::InstallSimulatedPlatform(*engine_, platformOptions_);
      engine_->Boot("SampleScene");
    } else {
      engine_->LoadSceneNow("SampleScene");
    }
    Frame(2);
  }

  void LoadSceneAgain() {
    engine_->LoadSceneNow("SampleScene");
    Frame(2);
  }
  void Frame(int n = 1) {
    for (int i = 0; i < n; ++i) engine_->RunFrame(dt_);
  }
  ShockerManager& Shocker() { return *ShockerManager::instance; }
  Manager& Scene() { return *Manager::instance; }
  sim::Device& Device() { return platform_->device(); }
  engine::AudioSource& ShockSource() { return *SoundManager::instance->ListOfSources[0]; }
  float Battery() { return Shocker().batteryFill->fillAmount(); }

  testsupport::TestApp app_;
  engine::SqlitePreferences* store_ = &app_.store();
  engine::LogCapture* capture_ = &app_.capture();
  engine::Engine* engine_ = nullptr;
  sim::SimulatedPlatform* platform_ = nullptr;
  sim::PlatformOptions platformOptions_;  // read by the first Open
  double dt_ = 1.0 / 60;
};
