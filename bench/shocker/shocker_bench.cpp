// The shocker scene at the phone's sizes: a shocking frame (update plus rendering into the
// software surface), its update alone, the arc's own share on a middle-sized and on the widest
// model in both looks, a frame at rest where only the tap hint pulses, and what one torch
// switch costs over the Java bridge.

#include <benchmark/benchmark.h>

#include "support/game_bench.h"

#include "platform/engine/engine.h"
#include "platform/render/software_renderer.h"
#include "platform/ui/animation/animator.h"
#include "prefs/keys.h"
#include "shocker/flash_manager.h"
#include "shocker/shocker_manager.h"

namespace {

struct ShockerScene : GameBench {
  explicit ShockerScene(int light, int width = 540, int height = 960, int model = 0, int skin = 0) {
    SetInt(prefs::kLight, light);
    SetInt(prefs::kShocker, model);
    SetInt(prefs::kSkin, skin);
    SetInt(prefs::kVibration, 1);
    SetInt(prefs::kPermisionForFirstTime, 1);
    Boot("SampleScene", 3, width, height);
  }
};

// Keeps the shock going: a full gauge lasts six seconds, so it is refilled off the clock.
void KeepShocking(benchmark::State& state) {
  if (ShockerManager::instance->batteryFill->fillAmount() < 0.1f) {
    state.PauseTiming();
    ShockerManager::instance->batteryFill->SetFillAmount(1);
    state.ResumeTiming();
  }
}

void CheckStillShocking(benchmark::State& state) {
  if (!ShockerManager::instance->electricity->activeSelf()) state.SkipWithError("the shock ended during the benchmark");
}

// Arguments: the display's width and height.
void BM_ShockingFrame(benchmark::State& state) {
  ShockerScene scene(1, static_cast<int>(state.range(0)), static_cast<int>(state.range(1)));
  auto& renderer = scene.engine->Service<engine::SoftwareRenderer>();
  ShockerManager::instance->buttonPlayShocker(true);
  for (auto _ : state) {
    KeepShocking(state);
    scene.engine->RunFrame(1.0 / 60);
    benchmark::DoNotOptimize(renderer.Render());
  }
  CheckStillShocking(state);
}
BENCHMARK(BM_ShockingFrame)->Args({540, 960})->Args({1080, 1920})->Unit(benchmark::kMillisecond);

void BM_ShockingUpdate(benchmark::State& state) {
  ShockerScene scene(1, 1080, 1920);
  ShockerManager::instance->buttonPlayShocker(true);
  for (auto _ : state) {
    KeepShocking(state);
    scene.engine->RunFrame(1.0 / 60);
  }
  CheckStillShocking(state);
}
BENCHMARK(BM_ShockingUpdate)->Unit(benchmark::kMillisecond);

// The shocker screen at rest: the halo behind the shocker and the tap hint pulse. With
// `still` 1 the halo holds still, so that only the hint pulses; at the phone's size and at
// the desktop window's.
void BM_HintFrame(benchmark::State& state) {
  ShockerScene scene(1, static_cast<int>(state.range(1)), static_cast<int>(state.range(2)));
  auto& renderer = scene.engine->Service<engine::SoftwareRenderer>();
  if (state.range(0) == 1) {
    engine::GameObject* halo = scene.engine->Find("Halo");
    auto* animator = halo ? halo->GetComponent<engine::Animator>() : nullptr;
    if (!animator) return state.SkipWithError("no halo animator");
    animator->SetEnabled(false);
  }
  for (int i = 0; i < 30; ++i) {
    scene.engine->RunFrame(1.0 / 60);
    renderer.Render();
  }
  int64_t drawn = 0;
  for (auto _ : state) {
    scene.engine->RunFrame(1.0 / 60);
    benchmark::DoNotOptimize(renderer.Render());
    for (const engine::PixelRect& r : renderer.damage()) drawn += r.area();
  }
  state.counters["drawn_px"] = benchmark::Counter(static_cast<double>(drawn), benchmark::Counter::kAvgIterations);
  if (ShockerManager::instance->electricity->activeSelf()) state.SkipWithError("the screen was shocking, not at rest");
}
BENCHMARK(BM_HintFrame)
    ->ArgNames({"still", "width", "height"})
    ->Args({0, 1080, 1920})
    ->Args({1, 1080, 1920})
    ->Args({0, 540, 960})
    ->Unit(benchmark::kMillisecond);

// Arguments: the model, the skin look (0 or 1), whether the electricity is drawn (1) or
// hidden right after the press (0); at the phone's own size.
void BM_ArcFrame(benchmark::State& state) {
  ShockerScene scene(1, 1080, 1920, static_cast<int>(state.range(0)), static_cast<int>(state.range(1)));
  auto& renderer = scene.engine->Service<engine::SoftwareRenderer>();
  ShockerManager::instance->buttonPlayShocker(true);
  const bool arc = state.range(2) != 0;
  if (!arc) ShockerManager::instance->electricity->SetActive(false);
  for (auto _ : state) {
    KeepShocking(state);
    scene.engine->RunFrame(1.0 / 60);
    benchmark::DoNotOptimize(renderer.Render());
  }
  if (ShockerManager::instance->ShockIsEnable || ShockerManager::instance->electricity->activeSelf() != arc) {
    state.SkipWithError("the shock ended during the benchmark");
  }
}
// Model 0 (the VIPER X, a middle-sized arc) and model 6 (the TITAN T-9, the widest).
BENCHMARK(BM_ArcFrame)
    ->ArgNames({"model", "skin", "arc"})
    ->Args({0, 0, 1})
    ->Args({0, 0, 0})
    ->Args({6, 0, 1})
    ->Args({6, 0, 0})
    ->Args({6, 1, 1})
    ->Args({6, 1, 0})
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
