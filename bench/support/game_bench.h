#pragma once
// The game over the shipped assets, for the benchmarks: an in-memory store (written before
// the first scene is built), the simulated phone and SDKs, and a display of the given size.

#include <cstdlib>
#include <memory>
#include <string>
#include <string_view>

#include "platform/audio/wav.h"
#include "platform/engine/engine.h"
#include "platform/render/image_io.h"
#include "platform/sim/simulated_platform.h"
#include "platform/storage/sqlite_preferences.h"
#include "platform/ui/animation/animator_controller.h"
#include "platform/ui/display.h"

struct GameBench {
  engine::Logger log;
  std::unique_ptr<engine::SqlitePreferences> store = engine::SqlitePreferences::OpenInMemory(log);
  std::unique_ptr<engine::Engine> engine;
  sim::SimulatedPlatform* platform = nullptr;

  void SetInt(std::string_view key, int value) { store->SetInt(std::string(key), value); }

  // Builds the engine and boots `scene`, then runs `frames` frames of 1/60 s.
  void Boot(const std::string& scene, int frames, int width = 540, int height = 960) {
    engine::EngineOptions o;
    o.assetFolders = {SHOCKER_ASSETS_DIR, SHOCKER_COOKED_DIR};
    // SHOCKER_BENCH_ASSETS=DIR: a folder searched first (as the app's --assets), to weigh
    // other scenes and pictures against the shipped ones with the same build
    if (const char* extra = std::getenv("SHOCKER_BENCH_ASSETS"); extra && *extra) o.assetFolders.insert(o.assetFolders.begin(), extra);
    o.seed = 1;
    o.prefs = store.get();
    o.log = &log;
    engine = std::make_unique<engine::Engine>(o);
    auto& display = engine->Service<engine::Display>();
    display.width = width;
    display.height = height;
    engine::RegisterImageLoaders(engine->assets());
    engine::RegisterAudioLoaders(engine->assets());
    engine::RegisterAnimationLoaders(engine->assets());
    platform = &sim::InstallSimulatedPlatform(*engine);
    engine->Boot(scene);
    for (int i = 0; i < frames; ++i) engine->RunFrame(1.0 / 60);
  }
};
