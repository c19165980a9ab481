// The ad panels: the cost of one native fill into the battery panel's ad, and of a frame of
// the shocker scene (update plus rendering into the software surface) with the native banner
// up at the bottom of the screen.

#include <benchmark/benchmark.h>

#include <memory>
#include <string>

#include "ads/admob.h"
#include "ads/admob_banner.h"
#include "ads/native_fill.h"
#include "platform/audio/wav.h"
#include "platform/engine/engine.h"
#include "platform/render/image_io.h"
#include "platform/render/software_renderer.h"
#include "platform/sim/simulated_platform.h"
#include "platform/storage/sqlite_preferences.h"
#include "platform/ui/animation/animator_controller.h"
#include "prefs/keys.h"

namespace {

struct ShockerScene {
  engine::Logger log;
  std::unique_ptr<engine::SqlitePreferences> store = engine::SqlitePreferences::OpenInMemory(log);
  std::unique_ptr<engine::Engine> engine;
  sim::SimulatedPlatform* platform = nullptr;

  ShockerScene() {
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
    // The placements' first loads are answered a few frames after their requests.
    for (int i = 0; i < 10; ++i) engine->RunFrame(1.0 / 60);
  }
};

void BM_NativeFill(benchmark::State& state) {
  ShockerScene scene;
  Admob& admob = *Admob::instance;
  if (!admob.nativeLoaded) {
    state.SkipWithError("the battery panel's ad did not load");
    return;
  }
  const ads::NativeWidgets widgets{admob.adSecondImage, admob.adChoices, admob.adHeadline,
                                   admob.adCallToActionTextInButton, admob.adAdvertiser, admob.adMainImage};
  for (auto _ : state) ads::NativeFill(*admob.adNative, widgets);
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
