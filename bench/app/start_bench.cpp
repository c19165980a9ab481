// The whole app from its start to its first frame, as a person or a test harness sees it:
// the process is started with a script that quits at once, and timed until it has gone;
// its peak resident memory comes from the kernel's accounting of the finished child.
// Headless always; in a window too when a display is there (DISPLAY set).

#include <benchmark/benchmark.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

struct Child {
  double seconds = 0;
  double peakMiB = 0;
  int status = -1;
};

Child RunApp(bool headless, const fs::path& dataDir, const fs::path& script) {
  std::vector<std::string> args = {SHOCKER_APP, "--script", script.string(), "--data-dir", dataDir.string(),
                                   "--seed", "1"};
  if (headless) args.insert(args.begin() + 1, "--headless");
  std::vector<char*> argv;
  for (auto& a : args) argv.push_back(a.data());
  argv.push_back(nullptr);
  const auto start = std::chrono::steady_clock::now();
  const pid_t pid = fork();
  if (pid == 0) {
    // The app's own output would drown the figures.
    freopen("/dev/null", "w", stdout);
    freopen("/dev/null", "w", stderr);
    execv(argv[0], argv.data());
    _exit(127);
  }
  Child c;
  rusage usage{};
  if (pid < 0 || wait4(pid, &c.status, 0, &usage) != pid) return c;
  c.seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  c.peakMiB = static_cast<double>(usage.ru_maxrss) / 1024.0;  // kilobytes on Linux
  return c;
}

void StartToFirstFrame(benchmark::State& state, bool headless) {
  if (!headless && !std::getenv("DISPLAY")) {
    state.SkipWithError("no display (run it under xvfb-run)");
    return;
  }
  const fs::path dir = fs::temp_directory_path() / ("shocker-start-bench-" + std::to_string(getpid()));
  fs::create_directories(dir);
  const fs::path script = dir / "quit.txt";
  std::ofstream(script) << "quit\n";
  double peak = 0;
  for (auto _ : state) {
    // A fresh data folder each time: a first start, as after installing.
    state.PauseTiming();
    fs::remove_all(dir / "data");
    state.ResumeTiming();
    const Child c = RunApp(headless, dir / "data", script);
    if (!WIFEXITED(c.status) || WEXITSTATUS(c.status) != 0) {
      state.SkipWithError("the app did not start and quit cleanly");
      break;
    }
    state.SetIterationTime(c.seconds);
    peak = std::max(peak, c.peakMiB);
  }
  state.counters["peak_MiB"] = peak;
  fs::remove_all(dir);
}

void BM_StartHeadless(benchmark::State& state) { StartToFirstFrame(state, true); }
BENCHMARK(BM_StartHeadless)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(10);

void BM_StartWindow(benchmark::State& state) { StartToFirstFrame(state, false); }
BENCHMARK(BM_StartWindow)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(10);

}  // namespace
