// The first frame of a model list: twenty tiles made from their templates in the stored order
// (or a new order on the first visit), the lock slots, the ad tiles' moves and the settings.

#include <benchmark/benchmark.h>

#include "support/game_bench.h"

#include <vector>

#include "platform/engine/engine.h"
#include "prefs/keys.h"
#include "scenes/manager_of_scene.h"

namespace {

struct App : GameBench {
  App() { Boot("ChoseRegularOrSkin", 1); }
};

// Argument: 1 with the order stored, 0 for the first visit (shuffle, store and save).
void BM_ListFirstFrame(benchmark::State& state) {
  App app;
  const bool stored = state.range(0) != 0;
  for (auto _ : state) {
    state.PauseTiming();
    if (!stored) app.store->SetInt(std::string(prefs::kHasEnteredGame), 0);
    app.engine->LoadSceneNow("ChoseGun1");
    state.ResumeTiming();
    app.engine->RunFrame(1.0 / 60);
  }
  if (ManagerOfScene::instance->content->childCount() != 23) state.SkipWithError("the list was not built");
}
BENCHMARK(BM_ListFirstFrame)->Arg(1)->Arg(0)->Unit(benchmark::kMillisecond);

// The list's own share of that frame: the twenty copies, the lock lookups and the moves.
void BM_CheckShuffleOnStart(benchmark::State& state) {
  App app;
  app.engine->LoadSceneNow("ChoseGun1");
  app.engine->RunFrame(1.0 / 60);
  ManagerOfScene& m = *ManagerOfScene::instance;
  engine::GameObject& content = *m.content;
  for (auto _ : state) {
    state.PauseTiming();
    // back to the scene's own children, the three ad tiles
    std::vector<engine::GameObject*> copies;
    for (const auto& child : content.children()) {
      if (child->name().ends_with("(Clone)")) copies.push_back(child.get());
    }
    for (engine::GameObject* copy : copies) app.engine->Destroy(*copy);
    app.engine->CollectGarbage();
    state.ResumeTiming();
    m.CheckShuffleOnStart();
  }
}
BENCHMARK(BM_CheckShuffleOnStart)->Unit(benchmark::kMicrosecond);

}  // namespace
