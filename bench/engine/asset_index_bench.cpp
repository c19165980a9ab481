// The asset folder index: building it once, then lookups by path and by bare name (the first
// Get of each asset), against a folder of a few thousand files.

#include <benchmark/benchmark.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "platform/engine/assets.h"

namespace {

namespace fs = std::filesystem;

class Folder {
 public:
  // File i lands in dir(i % 20)/sub(i % 7), so file 45 is dir5/sub3/file45.txt. As 20 and 7 share
  // no factor, 3000 files spread over 140 folders, 21 or 22 in each. File 0 is the
  // dir0/sub0/file0.txt that the benchmarks look up. The process id keeps runs at the same time
  // apart.
  explicit Folder(int files) : path_(fs::temp_directory_path() / ("asset_index_bench_" + std::to_string(getpid()))) {
    for (int i = 0; i < files; ++i) {
      const fs::path file = path_ / ("dir" + std::to_string(i % 20)) / ("sub" + std::to_string(i % 7)) / ("file" + std::to_string(i) + ".txt");
      fs::create_directories(file.parent_path());
      std::ofstream(file) << i;
    }
  }
  ~Folder() { fs::remove_all(path_); }
  const fs::path& path() const { return path_; }

 private:
  fs::path path_;
};

constexpr int kFiles = 3000;

void BM_IndexBuild(benchmark::State& state) {
  Folder folder(kFiles);
  engine::Assets assets;
  assets.AddFolder(folder.path());
  for (auto _ : state) {
    // The lookup is timed along with the rescan, so index work put off until first use is counted
    // too.
    assets.Rescan();
    benchmark::DoNotOptimize(assets.Locate("dir0/sub0/file0.txt"));
  }
}
BENCHMARK(BM_IndexBuild)->Unit(benchmark::kMillisecond);

void BM_FirstGetByBareName(benchmark::State& state) {
  Folder folder(kFiles);
  engine::Assets assets;
  assets.AddFolder(folder.path());
  assets.SetLoader(".txt", [](const fs::path&, const std::string& name) { return std::make_shared<engine::Asset>(name); });
  // An untimed lookup first, so that building the index does not fall into the first timed Get.
  assets.Locate("dir0/sub0/file0.txt");
  int i = 0;
  for (auto _ : state) {
    // A fresh name each time, so that the cache never answers.
    benchmark::DoNotOptimize(assets.Get("file" + std::to_string(i++ % kFiles) + ".txt"));
    // After 3000 gets the names start again at file0, so a new Assets with an empty cache takes
    // over. It needs its folder, loader and first lookup again, all outside the timing.
    if (i % kFiles == 0) {
      state.PauseTiming();
      assets = engine::Assets();
      assets.AddFolder(folder.path());
      assets.SetLoader(".txt", [](const fs::path&, const std::string& name) { return std::make_shared<engine::Asset>(name); });
      assets.Locate("dir0/sub0/file0.txt");
      state.ResumeTiming();
    }
  }
}
BENCHMARK(BM_FirstGetByBareName);

void BM_RefusedName(benchmark::State& state) {
  Folder folder(kFiles);
  engine::Assets assets;
  assets.AddFolder(folder.path());
  assets.Locate("dir0/sub0/file0.txt");
  // The name climbs two levels above the folder; only the call's time is taken, its result is not
  // checked.
  for (auto _ : state) benchmark::DoNotOptimize(assets.Locate("../../etc/hostname"));
}
BENCHMARK(BM_RefusedName);

}  // namespace
