// What a button press costs when it writes a few preferences and saves: ten changed keys
// written and synced to a store file.

#include <benchmark/benchmark.h>
#include <unistd.h>

#include <filesystem>
#include <random>
#include <string>

#include "platform/storage/sqlite_preferences.h"

namespace {

void BM_PrefsSaveTenKeys(benchmark::State& state) {
  std::random_device random;
  const auto dir = std::filesystem::temp_directory_path() /
                   ("shocker-prefs-bench-" + std::to_string(getpid()) + "-" + std::to_string(random()));
  std::filesystem::create_directories(dir);
  engine::Logger log;
  const auto errors = std::make_shared<engine::LogCapture>();
  log.AddSink(errors);
  {
    auto store = engine::SqlitePreferences::Open(dir / "prefs.sqlite", log);
    std::string keys[10];
    for (int i = 0; i < 10; ++i) keys[i] = "key" + std::to_string(i);
    int round = 0;
    for (auto _ : state) {
      // New values every round, so every key really is changed.
      ++round;
      for (int i = 0; i < 5; ++i) store->SetInt(keys[i], round * 10 + i);
      for (int i = 5; i < 10; ++i) store->SetString(keys[i], std::to_string(round) + "," + keys[i]);
      store->Save();
    }
    if (store->IsInMemory() || errors->Count(engine::LogLevel::Error) > 0) {
      state.SkipWithError("the store did not save to its file");
    }
  }
  std::error_code ec;
  std::filesystem::remove_all(dir, ec);
}
// Wall time: the cost is waiting for the disk, not CPU.
BENCHMARK(BM_PrefsSaveTenKeys)->Unit(benchmark::kMicrosecond)->UseRealTime();

}  // namespace
