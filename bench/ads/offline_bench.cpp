// The ad chains with no network and every answer failing: load requests per chain per
// simulated minute (the counters), and the cost of a simulated minute of frames. Each chain's
// rate is set by its retry pauses (the exit panel's by the network's answer time, as it
// reloads at once); a chain that forks or storms shows here as a rate that grows.

#include <benchmark/benchmark.h>

#include "support/game_bench.h"

#include <map>
#include <string>

#include "platform/sim/ad_simulator.h"
#include "prefs/keys.h"

namespace {

std::string ChainOf(const sim::LoadRecord& r) {
  if (r.network == sim::Network::Second) return "second " + r.format;
  const std::string s = r.setting.value_or("");
  auto starts = [&](const char* p) { return s.rfind(p, 0) == 0; };
  if (starts("adUnits.nativeRewarded") || starts("adUnits.rewarded")) return "Rewarded";
  if (starts("adUnits.appOpen")) return "OpenUpAd";
  if (starts("adUnits.nativeFullScreen")) return "NativeInterstitial";
  if (starts("adUnits.banner") || starts("adUnits.nativeBanner")) return "AdmobBANER";
  if (starts("adUnits.nativeTiles")) return "tiles";
  if (starts("adUnits.exitNative")) return "OnExit";
  return "other";
}

void BM_OfflineMinute(benchmark::State& state, const char* scene) {
  GameBench game;
  game.SetInt(prefs::kPermisionForFirstTime, 1);
  game.Boot(scene, 0);
  sim::AdSimulator& ads = game.platform->ads();
  game.platform->app().SetReachability(application::NetworkReachability::NotReachable);
  ads.SetAnswer("all", sim::Answer::Fail);
  ads.SetAnswer("second-banner", sim::Answer::Fail);
  ads.SetAnswer("second-interstitial", sim::Answer::Fail);
  ads.SetVideoAvailable(false);
  // The first minute settles the start-up loads; the rates are taken after it.
  for (int i = 0; i < 3600; ++i) game.engine->RunFrame(1.0 / 60);
  ads.TakeRequests();
  std::map<std::string, double> requests;
  for (auto _ : state) {
    for (int i = 0; i < 3600; ++i) game.engine->RunFrame(1.0 / 60);
    for (const sim::LoadRecord& r : ads.TakeRequests()) requests[ChainOf(r)] += 1;
  }
  for (const auto& [chain, n] : requests) state.counters[chain + " /min"] = benchmark::Counter(n, benchmark::Counter::kAvgIterations);
}
BENCHMARK_CAPTURE(BM_OfflineMinute, ChoseRegularOrSkin, "ChoseRegularOrSkin")->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK_CAPTURE(BM_OfflineMinute, ChoseGun1, "ChoseGun1")->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK_CAPTURE(BM_OfflineMinute, SampleScene, "SampleScene")->Unit(benchmark::kMillisecond)->Iterations(5);

}  // namespace
