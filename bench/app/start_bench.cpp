// The whole app from its start to its first frame, as a person or a test harness sees it:
// the process is started with a script that runs one frame (shown, in a window) and quits;
// the time is taken when the frame's answer arrives on its output. Its peak resident memory
// comes from the kernel's accounting of the finished child.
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
  double seconds = 0;       // to the first frame
  double exitSeconds = 0;   // to the end of the process
  double peakMiB = 0;
  int status = -1;
};

// The app (or, with `floor`, the bare SDL2 program) started with the script.
Child RunApp(bool headless, const fs::path& dataDir, const fs::path& script, bool floor = false) {
  std::vector<std::string> args = {SHOCKER_APP, "--script", script.string(), "--data-dir", dataDir.string(),
                                   "--seed", "1"};
  if (headless) args.insert(args.begin() + 1, "--headless");
  if (floor) args = {SDL_FLOOR};
  std::vector<char*> argv;
  for (auto& a : args) argv.push_back(a.data());
  argv.push_back(nullptr);
  int out[2];
  if (pipe(out) != 0) return {};
  const auto start = std::chrono::steady_clock::now();
  const pid_t pid = fork();
  if (pid == 0) {
    dup2(out[1], STDOUT_FILENO);
    close(out[0]);
    close(out[1]);
    // The app's own messages would drown the figures.
    if (!freopen("/dev/null", "w", stderr)) _exit(127);
    execv(argv[0], argv.data());
    _exit(127);
  }
  close(out[1]);
  Child c;
  // The first line is the answer to "frames 1".
  std::string line;
  char ch;
  while (read(out[0], &ch, 1) == 1 && ch != '\n') line += ch;
  c.seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  while (read(out[0], &ch, 1) == 1) {
  }
  close(out[0]);
  rusage usage{};
  if (pid < 0 || wait4(pid, &c.status, 0, &usage) != pid) return c;
  if (line.rfind("{\"frames\"", 0) != 0) c.status = -1;
  c.exitSeconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  c.peakMiB = static_cast<double>(usage.ru_maxrss) / 1024.0;  // kilobytes on Linux
  return c;
}

// With `frames` 2 and `toExit`, the time taken is to the end of the process (a window run
// that shows two frames and quits); else to the first frame's answer.
void StartToFirstFrame(benchmark::State& state, bool headless, int frames = 1, bool toExit = false, bool floor = false) {
  if (!headless && !std::getenv("DISPLAY")) {
    state.SkipWithError("no display (run it under xvfb-run)");
    return;
  }
  const fs::path dir = fs::temp_directory_path() / ("shocker-start-bench-" + std::to_string(getpid()));
  fs::create_directories(dir);
  const fs::path script = dir / "quit.txt";
  std::ofstream(script) << "frames " << frames << "\nquit\n";
  double peak = 0, exitTotal = 0;
  for (auto _ : state) {
    // A fresh data folder each time: a first start, as after installing.
    state.PauseTiming();
    fs::remove_all(dir / "data");
    state.ResumeTiming();
    const Child c = RunApp(headless, dir / "data", script, floor);
    if (!WIFEXITED(c.status) || WEXITSTATUS(c.status) != 0) {
      state.SkipWithError("the app did not start and quit cleanly");
      break;
    }
    state.SetIterationTime(toExit ? c.exitSeconds : c.seconds);
    peak = std::max(peak, c.peakMiB);
    exitTotal += c.exitSeconds;
  }
  state.counters["peak_MiB"] = peak;
  state.counters["to_exit_ms"] = state.iterations() ? 1000 * exitTotal / static_cast<double>(state.iterations()) : 0;
  fs::remove_all(dir);
}

void BM_StartHeadless(benchmark::State& state) { StartToFirstFrame(state, true); }
BENCHMARK(BM_StartHeadless)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(10);

void BM_StartWindow(benchmark::State& state) { StartToFirstFrame(state, false); }
BENCHMARK(BM_StartWindow)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(10);

// A window run of two frames from the start to the end of the process, and the same for the
// bare SDL2 program with SDL's software renderer (the floor).
void BM_WindowRunTwoFrames(benchmark::State& state) { StartToFirstFrame(state, false, 2, true); }
BENCHMARK(BM_WindowRunTwoFrames)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(10);
void BM_SdlFloorTwoFrames(benchmark::State& state) { StartToFirstFrame(state, false, 2, true, true); }
BENCHMARK(BM_SdlFloorTwoFrames)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(10);

}  // namespace
