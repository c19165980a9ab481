// The ad panels: the cost of one native fill into the battery panel's ad, and of a frame of
// the shocker scene (update plus rendering into the software surface) with the native banner
// up at the bottom of the screen.

#include <benchmark/benchmark.h>

#include "support/game_bench.h"

#include <memory>
#include <string>

#include "ads/admob.h"
#include "ads/admob_banner.h"
#include "ads/native_fill.h"
#include "platform/engine/engine.h"
#include "platform/render/software_renderer.h"
#include "prefs/keys.h"

namespace {

struct ShockerScene : GameBench {
  ShockerScene() {
    SetInt(prefs::kPermisionForFirstTime, 1);
    // The placements' first loads are answered a few frames after their requests.
    Boot("SampleScene", 10);
  }
};

void BM_NativeFill(benchmark::State& state) {
  ShockerScene scene;
  Admob& admob = *Admob::instance;
  if (!admob.nativeLoaded) {
    state.SkipWithError("the battery panel's ad did not load");
    return;
  }
  for (auto _ : state) ads::NativeFill(*admob.adNative, admob);
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_NativeFill)->Unit(benchmark::kMicrosecond);

void BM_ShockerFrameWithBanner(benchmark::State& state) {
  ShockerScene scene;
  auto& renderer = scene.engine->Service<engine::SoftwareRenderer>();
  if (!AdmobBANER::instance->adNativePanel->activeInHierarchy()) {
    state.SkipWithError("the native banner is not up");
    return;
  }
  for (auto _ : state) {
    scene.engine->RunFrame(1.0 / 60);
    benchmark::DoNotOptimize(renderer.Render());
  }
}
BENCHMARK(BM_ShockerFrameWithBanner)->Unit(benchmark::kMillisecond);

}  // namespace
