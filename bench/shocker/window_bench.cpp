// The desktop window on the shocker screen, on SDL's dummy video driver (frames go to the
// window's surface, as under a virtual display): the whole picture shown again, and a held
// shock's frame (the update, the render and showing what changed), in a window of the
// picture's own size, twice its size and a shrunk one. Arguments: the window's width and height.
// Then the scaler alone, each of its ways, for the 540x960 picture into a plain buffer.

#include <benchmark/benchmark.h>

#include <SDL.h>

#include <memory>
#include <random>
#include <vector>

#include "support/game_bench.h"

#include "platform/engine/engine.h"
#include "platform/sdl/sdl_window.h"
#include "prefs/keys.h"
#include "shocker/shocker_manager.h"

namespace {

struct WindowScene : GameBench {
  std::unique_ptr<engine::SdlWindow> window;

  WindowScene(benchmark::State& state) {
    SetInt(prefs::kLight, 1);
    SetInt(prefs::kVibration, 1);
    SetInt(prefs::kPermisionForFirstTime, 1);
    Boot("SampleScene", 3);
    SDL_SetHintWithPriority(SDL_HINT_VIDEODRIVER, "dummy", SDL_HINT_OVERRIDE);
    try {
      window = std::make_unique<engine::SdlWindow>(*engine);
    } catch (const std::exception& e) {
      state.SkipWithError(e.what());
      return;
    }
    SDL_SetWindowSize(window->sdlWindow(), static_cast<int>(state.range(0)), static_cast<int>(state.range(1)));
    Send(SDL_WINDOWEVENT_SIZE_CHANGED);
    window->Present();
  }
  void Send(Uint8 windowEvent) {
    SDL_Event e{};
    e.type = SDL_WINDOWEVENT;
    e.window.event = windowEvent;
    window->HandleEvent(e, true);
  }
};

void BM_WindowWhole(benchmark::State& state) {
  WindowScene scene(state);
  if (!scene.window) return;
  for (auto _ : state) {
    scene.Send(SDL_WINDOWEVENT_EXPOSED);  // the whole picture is needed again
    scene.window->Present();
  }
  state.SetItemsProcessed(state.iterations() * state.range(0) * state.range(1));
}
BENCHMARK(BM_WindowWhole)
    ->Args({540, 960})
    ->Args({1080, 1920})
    ->Args({388, 691})
    ->Args({810, 1440})
    ->Unit(benchmark::kMillisecond);

void BM_WindowShock(benchmark::State& state) {
  WindowScene scene(state);
  if (!scene.window) return;
  ShockerManager::instance->buttonPlayShocker(true);
  for (auto _ : state) {
    if (ShockerManager::instance->batteryFill->fillAmount() < 0.1f) {
      state.PauseTiming();
      ShockerManager::instance->batteryFill->SetFillAmount(1);
      state.ResumeTiming();
    }
    scene.engine->RunFrame(1.0 / 60);
    scene.window->Present();
  }
  if (!ShockerManager::instance->electricity->activeSelf()) state.SkipWithError("the shock ended during the benchmark");
}
BENCHMARK(BM_WindowShock)->Args({540, 960})->Args({1080, 1920})->Unit(benchmark::kMillisecond);

// Arguments: the letterbox's width and height, and the path (0 general, 1 general with AVX2,
// 2 twice by SSE2, 3 twice by AVX2).
void BM_Scaler(benchmark::State& state) {
  constexpr int kWidth = 540, kHeight = 960;
  const int bw = static_cast<int>(state.range(0)), bh = static_cast<int>(state.range(1));
  std::vector<engine::Color32> picture(static_cast<size_t>(kWidth) * kHeight);
  std::mt19937 random(7);
  for (engine::Color32& c : picture) c = {static_cast<uint8_t>(random()), static_cast<uint8_t>(random()), static_cast<uint8_t>(random()), 255};
  std::vector<uint32_t> surface(static_cast<size_t>(bw) * static_cast<size_t>(bh));
  engine::WindowScaler scaler;
  scaler.Prepare(kWidth, kHeight, bw, bh, {16, 8, 0, 0});
  const auto path = static_cast<engine::WindowScaler::Path>(state.range(2));
  if (!scaler.ForcePath(path)) {
    state.SkipWithError("this path does not apply here");
    return;
  }
  for (auto _ : state) {
    scaler.Scale(picture.data(), 0, bw, 0, bh, surface.data(), static_cast<ptrdiff_t>(bw) * 4);
    benchmark::DoNotOptimize(surface.data());
  }
  state.SetItemsProcessed(state.iterations() * bw * bh);
}
BENCHMARK(BM_Scaler)
    ->Args({1080, 1920, 0})
    ->Args({1080, 1920, 1})
    ->Args({1080, 1920, 2})
    ->Args({1080, 1920, 3})
    ->Args({388, 691, 0})
    ->Args({388, 691, 1})
    ->Args({810, 1440, 0})
    ->Args({810, 1440, 1})
    ->Unit(benchmark::kMillisecond);

}  // namespace
