// Frames at rest on the menu and on a model list, where no pixel changes: a whole frame
// (update and drawing), and the drawing alone over an unchanged state.

#include <benchmark/benchmark.h>

#include "support/game_bench.h"

#include <string>

#include "platform/engine/engine.h"
#include "platform/render/software_renderer.h"
#include "prefs/keys.h"

namespace {

const char* const kScenes[] = {"ChoseRegularOrSkin", "ChoseGun1"};

struct Resting : GameBench {
  explicit Resting(int scene) {
    SetInt(prefs::kPermisionForFirstTime, 1);
    SetInt(prefs::kLight, 1);
    SetInt(prefs::kVibration, 1);
    Boot(kScenes[0], 1);
    if (scene != 0) engine->LoadSceneNow(kScenes[scene]);
    // Long enough for the opening moves to end.
    for (int i = 0; i < 600; ++i) {
      engine->RunFrame(1.0 / 60);
      engine->Service<engine::SoftwareRenderer>().Render();
    }
  }
};

// Argument: 0 the menu, 1 the list.
void BM_RestingFrame(benchmark::State& state) {
  Resting app(static_cast<int>(state.range(0)));
  auto& renderer = app.engine->Service<engine::SoftwareRenderer>();
  size_t drawn = 0;
  for (auto _ : state) {
    app.engine->RunFrame(1.0 / 60);
    renderer.Render();
    drawn += renderer.damage().size();
  }
  state.counters["damaged"] = benchmark::Counter(static_cast<double>(drawn), benchmark::Counter::kAvgIterations);
}
BENCHMARK(BM_RestingFrame)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

void BM_RestingRender(benchmark::State& state) {
  Resting app(static_cast<int>(state.range(0)));
  auto& renderer = app.engine->Service<engine::SoftwareRenderer>();
  for (auto _ : state) renderer.Render();
  if (!renderer.damage().empty()) state.SkipWithError("an unchanged state drew something");
}
BENCHMARK(BM_RestingRender)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

}  // namespace
