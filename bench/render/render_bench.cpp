// The showcase frame at the phone's size: a frame of the engine and a software render of it,
// the render alone of a frame where nothing changed, and the same drawn whole every time.

#include <benchmark/benchmark.h>

#include <memory>

#include "platform/engine/engine.h"
#include "platform/input/input.h"
#include "platform/render/image_io.h"
#include "platform/render/software_renderer.h"
#include "platform/ui/display.h"

namespace {

std::unique_ptr<engine::Engine> Showcase() {
  engine::EngineOptions o;
  o.assetFolders = {SHOCKER_ASSETS_DIR, SHOCKER_COOKED_DIR};
  o.seed = 5;
  auto e = std::make_unique<engine::Engine>(o);
  e->Service<engine::Input>();
  engine::RegisterImageLoaders(e->assets());
  e->LoadSceneNow("Showcase");
  for (int i = 0; i < 30; ++i) e->RunFrame(1.0 / 60);  // particles and text caches warm up
  return e;
}

void BM_ShowcaseFrame(benchmark::State& state) {
  auto e = Showcase();
  auto& renderer = e->Service<engine::SoftwareRenderer>();
  engine::Framebuffer fb;
  for (auto _ : state) {
    e->RunFrame(1.0 / 60);
    renderer.Render(fb);
    benchmark::DoNotOptimize(fb.bytes());
  }
  state.counters["fps"] = benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_ShowcaseFrame)->Unit(benchmark::kMillisecond);

void BM_ShowcaseRenderOnly(benchmark::State& state) {
  auto e = Showcase();
  auto& renderer = e->Service<engine::SoftwareRenderer>();
  engine::Framebuffer fb;
  for (auto _ : state) {
    renderer.Render(fb);
    benchmark::DoNotOptimize(fb.bytes());
  }
}
BENCHMARK(BM_ShowcaseRenderOnly)->Unit(benchmark::kMillisecond);

void BM_ShowcaseFullRedraw(benchmark::State& state) {
  auto e = Showcase();
  auto& renderer = e->Service<engine::SoftwareRenderer>();
  renderer.SetIncremental(false);
  engine::Framebuffer fb;
  for (auto _ : state) {
    renderer.Render(fb);
    benchmark::DoNotOptimize(fb.bytes());
  }
}
BENCHMARK(BM_ShowcaseFullRedraw)->Unit(benchmark::kMillisecond);

}  // namespace
