// The shocker scene while shocking: one frame of update plus rendering into the software
// surface (on a small and on the largest model, in both looks, and without the electricity
// drawn, so that the arc's own share shows), and what one torch switch costs over the Java
// bridge.

#include <benchmark/benchmark.h>

#include "platform/audio/wav.h"
#include "platform/engine/engine.h"
#include "platform/render/image_io.h"
#include "platform/render/software_renderer.h"
#include "platform/sim/simulated_platform.h"
#include "platform/storage/sqlite_preferences.h"
#include "platform/ui/animation/animator_controller.h"
#include "prefs/keys.h"
#include "shocker/flash_manager.h"
#include "shocker/shocker_manager.h"

namespace {

struct ShockerScene {
  engine::Logger log;
  std::unique_ptr<engine::SqlitePreferences> store = engine::SqlitePreferences::OpenInMemory(log);
  std::unique_ptr<engine::Engine> engine;
  sim::SimulatedPlatform* platform = nullptr;

  explicit ShockerScene(int light, int model = 0, int skin = 0) {
    store->SetInt(std::string(prefs::kLight), light);
    store->SetInt(std::string(prefs::kShocker), model);
    store->SetInt(std::string(prefs::kSkin), skin);
    store->SetInt(std::string(prefs::kVibration), 1);
    store->SetInt(std::string(prefs::kPermisionForFirstTime), 1);
    engine::EngineOptions o;
    o.assetFolders = {SHOCKER_ASSETS_DIR, SHOCKER_COOKED_DIR};
    o.seed = 1;
    o.prefs = store.get();
    o.log = &log;
    engine = std::make_unique<engine::Engine>(o);
    engine::RegisterImageLoaders(engine->assets());
    engine::RegisterAudioLoaders(engine->assets());
    engine::RegisterAnimationLoaders(engine->assets());
    platform = &sim::InstallSimulatedPlatform(*engine);
    engine->Boot("SampleScene");
    for (int i = 0; i < 3; ++i) engine->RunFrame(1.0 / 60);
  }
};

// Arguments: the model, the skin look (0 or 1), whether the electricity is drawn (1) or
// hidden right after the press (0).
void BM_ShockingFrame(benchmark::State& state) {
  ShockerScene scene(1, static_cast<int>(state.range(0)), static_cast<int>(state.range(1)));
  auto& renderer = scene.engine->Service<engine::SoftwareRenderer>();
  ShockerManager::instance->buttonPlayShocker(true);
  const bool arc = state.range(2) != 0;
  if (!arc) ShockerManager::instance->electricity->SetActive(false);
  for (auto _ : state) {
    // Keep the shock going: a full gauge lasts six seconds, so refill it off the clock.
    if (ShockerManager::instance->batteryFill->fillAmount() < 0.1f) {
      state.PauseTiming();
      ShockerManager::instance->batteryFill->set_fillAmount(1);
      state.ResumeTiming();
    }
    scene.engine->RunFrame(1.0 / 60);
    benchmark::DoNotOptimize(renderer.Render());
  }
  if (ShockerManager::instance->ShockIsEnable || ShockerManager::instance->electricity->activeSelf() != arc) {
    state.SkipWithError("the shock ended during the benchmark");
  }
}
// Model 0 (the VIPER X, a middle-sized arc) and model 6 (the TITAN T-9, the widest).
BENCHMARK(BM_ShockingFrame)
    ->ArgNames({"model", "skin", "arc"})
    ->Args({0, 0, 1})
    ->Args({0, 0, 0})
    ->Args({6, 0, 1})
    ->Args({6, 0, 0})
    ->Args({6, 1, 1})
    ->Unit(benchmark::kMillisecond);

void BM_TorchSwitch(benchmark::State& state) {
  ShockerScene scene(1);
  sim::Device& device = scene.platform->device();
  FlashManager& flash = *FlashManager::instance;
  const uint64_t before = device.methodCalls();
  int64_t switches = 0;
  for (auto _ : state) {
    flash.FlashlightOn();
    flash.FlashlightOff();
    switches += 2;
  }
  state.counters["bridge_method_calls_per_switch"] =
      static_cast<double>(device.methodCalls() - before) / static_cast<double>(switches);
  if (device.LiveRefs() > 1) state.SkipWithError("a torch switch left a bridge reference live");
  state.SetItemsProcessed(switches);
}
BENCHMARK(BM_TorchSwitch);

}  // namespace
