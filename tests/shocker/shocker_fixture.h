#pragma once
// The shocker screen's components on a small fixture scene, with the simulated phone.

#include <gtest/gtest.h>

#include <functional>
#include <memory>

#include "platform/audio/wav.h"
#include "platform/render/image_io.h"
#include "platform/ui/animation/animator_controller.h"
#include "platform/engine/engine.h"
#include "platform/sim/simulated_platform.h"
#include "platform/storage/sqlite_preferences.h"
#include "scenes/manager.h"
#include "shocker/flash_manager.h"
#include "shocker/shocker_manager.h"
#include "shocker/sound_manager.h"

class ShockerScene : public ::testing::Test {
 protected:
  ShockerScene() : capture_(std::make_shared<engine::LogCapture>()) {
    log_.AddSink(capture_);
    store_ = engine::SqlitePreferences::OpenInMemory(log_);
  }

  // Builds the scene with the given stored values and runs its first two frames, so that the
  // shown model's controller has had its first frame too.
  void Open(const std::function<void(engine::Preferences&)>& prefs = nullptr, double dt = 1.0 / 60) {
    if (prefs) prefs(*store_);
    dt_ = dt;
    if (!engine_) {
      engine::EngineOptions o;
      // The fixture stands in for the shocker scene under its own name, which the game tests for.
      o.assetFolders = {std::string(SHOCKER_TEST_DATA_DIR) + "/shocker_case", SHOCKER_TEST_DATA_DIR, SHOCKER_ASSETS_DIR,
                        SHOCKER_COOKED_DIR};
      o.seed = 3;
      o.log = &log_;
      o.prefs = store_.get();
      engine_ = std::make_unique<engine::Engine>(o);
      engine::RegisterAudioLoaders(engine_->assets());
      engine::RegisterImageLoaders(engine_->assets());
      engine::RegisterAnimationLoaders(engine_->assets());
      platform_ = &sim::InstallSimulatedPlatform(*engine_);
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

  engine::Logger log_;
  std::shared_ptr<engine::LogCapture> capture_;
  std::unique_ptr<engine::SqlitePreferences> store_;
  std::unique_ptr<engine::Engine> engine_;
  sim::SimulatedPlatform* platform_ = nullptr;
  double dt_ = 1.0 / 60;
};
