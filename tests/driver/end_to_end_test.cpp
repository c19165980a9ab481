// The real app binary (with the probe component) run as a separate process: exit statuses,
// standard output holding only JSON, the data folder across runs, the seed, standard input.

#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <nlohmann/json.hpp>
#include <random>
#include <sstream>

namespace {

namespace fs = std::filesystem;
using Json = nlohmann::json;

// Starts the app through the shell, once per script, and judges it by its exit status and the text
// it prints. Each test gets a temporary folder that holds the script and the app's data, so runs
// within a test share saved data while tests do not. The folder is removed after the test.
struct Result {
  int status = -1;
  std::vector<std::string> lines;
};

class EndToEnd : public ::testing::Test {
 protected:
  void SetUp() override {
    std::random_device rd;
    // The random suffix keeps test processes that run at the same time out of each other's
    // folders.
    dir_ = fs::temp_directory_path() / ("shocker-e2e-" + std::to_string(rd()));
    fs::create_directories(dir_);
  }
  void TearDown() override { fs::remove_all(dir_); }

  // Runs a shell command line and captures standard output (standard error is dropped).
  static Result Shell(const std::string& command, bool withErrors = false) {
    Result r;
    // The redirection is added at the end, so in a pipeline it applies to the last command, which
    // is the app.
    FILE* p = popen((command + (withErrors ? " 2>&1" : " 2>/dev/null")).c_str(), "r");
    if (!p) return r;
    std::string out;
    char buf[4096];
    size_t n;
    while ((n = fread(buf, 1, sizeof buf, p)) > 0) out.append(buf, n);
    // Called only after reading to the end of the output, since closing the pipe early could stop
    // an app that is still writing.
    int raw = pclose(p);
    // The raw value is a wait status that must be unpacked. An app ended by a signal has no exit
    // code and gives -1, as does a shell that could not be started.
    r.status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
    std::istringstream in(out);
    for (std::string line; std::getline(in, line);) r.lines.push_back(line);
    return r;
  }

  Result RunScript(const std::string& script, const std::string& extra = "") {
    fs::path file = dir_ / "script.txt";
    // The unnamed stream is destroyed at the end of this statement, which writes out and closes
    // the file before the app opens it.
    std::ofstream(file) << script;
    return Shell(App() + " --headless --script " + file.string() + " " + Common() + " " + extra);
  }

  static std::string App() { return SHOCKER_FIXTURE_APP; }
  std::string Common() const {
    return "--data-dir " + (dir_ / "data").string() + " --assets " + SHOCKER_TEST_DATA_DIR + " --scene DriverScene";
  }

  fs::path dir_;
};

TEST_F(EndToEnd, EveryLineOfStandardOutputIsJson) {
  // The start-up's own log lines (the persistent set's) come out first.
  Result r = RunScript("frames 2\nlog\ncall DriverProbe.Shout\nlog\nobj Probe\nbogus\necho ok\n");
  EXPECT_EQ(r.status, 1);  // the unknown command failed; the rest still ran
  for (const std::string& line : r.lines) {
    EXPECT_TRUE(Json::accept(line)) << line;
  }
  // Six is the frames line plus the five counted below; with fewer, the unsigned subtraction could
  // wrap round.
  ASSERT_GE(r.lines.size(), 6u);
  // Counted from the end because the number of start-up log lines before the call is not fixed.
  const size_t call = r.lines.size() - 5;  // call, its log line, obj, the error, echo
  EXPECT_EQ(Json::parse(r.lines[call])["call"], "DriverProbe.Shout");
  EXPECT_EQ(Json::parse(r.lines[call + 1])["text"], "probe shout");
  EXPECT_EQ(Json::parse(r.lines.back())["echo"], "ok");
}

TEST_F(EndToEnd, ExitStatuses) {
  // A finished script gives 0, a failed command 1, and a run whose arguments, script or scene
  // cannot be used gives 2.
  EXPECT_EQ(RunScript("frames 1\n").status, 0);
  EXPECT_EQ(RunScript("call DriverProbe.Fail\n").status, 1);
  EXPECT_EQ(Shell(App() + " --headless --script " + (dir_ / "missing.txt").string() + " " + Common()).status, 2);
  EXPECT_EQ(Shell(App() + " --headless " + Common()).status, 2);             // no script
  EXPECT_EQ(RunScript("frames 1\n", "--no-such-flag").status, 2);
  EXPECT_EQ(RunScript("frames 1\n", "--seed many").status, 2);
  EXPECT_EQ(RunScript("frames 1\n", "--scene NoSuchScene").status, 2);
}

TEST_F(EndToEnd, AScriptThatIsNoFileIsAUsageError) {
  struct Case {
    std::string args;
    std::string message;
  };
  const Case cases[] = {
      {"--headless --script " + dir_.string(), "is a folder, not a file"},
      {"--headless --script", "--script needs a value"},
      {"--script --headless", "--script needs a value"},
      {"--headless --script ''", "--script needs a value"},
  };
  for (const Case& c : cases) {
    // The case's arguments go last, so that a closing --script really has nothing after it.
    // Standard error is merged in because the message is looked for in all the output.
    Result r = Shell(App() + " " + Common() + " " + c.args, true);
    EXPECT_EQ(r.status, 2) << c.args;
    std::string all;
    for (const auto& line : r.lines) all += line + "\n";
    EXPECT_NE(all.find(c.message), std::string::npos) << c.args << ": " << all;
  }
}

// Without a display a window cannot be seen: the app says so, names the way without one, and
// ends at once instead of running an invisible window.
TEST_F(EndToEnd, AWindowWithoutADisplayIsAUsageErrorThatNamesHeadless) {
  const fs::path script = dir_ / "script.txt";
  std::ofstream(script) << "frames 1\n";
  for (const std::string& args : {std::string(), " --script " + script.string()}) {
    Result r = Shell("env -u DISPLAY -u WAYLAND_DISPLAY -u SDL_VIDEODRIVER timeout 20 " + App() + " " + Common() + args, true);
    EXPECT_EQ(r.status, 2) << args;
    std::string all;
    for (const auto& line : r.lines) all += line + "\n";
    EXPECT_NE(all.find("--headless"), std::string::npos) << all;
  }
}

// The terminal shows the game's warnings and errors; its ordinary log lines go to log.txt only,
// unless --verbose asks for everything.
TEST_F(EndToEnd, TheTerminalShowsWarningsAndErrorsAndTheLogFileEverything) {
  const fs::path script = dir_ / "script.txt";
  const fs::path errors = dir_ / "errors.txt";
  // Standard error of one run, standard output dropped.
  auto terminal = [&](const std::string& args) {
    Shell("(" + App() + " --headless --script " + script.string() + " " + args + " 2>" + errors.string() + " >/dev/null)");
    std::ifstream in(errors);
    return std::string((std::istreambuf_iterator<char>(in)), {});
  };
  std::ofstream(script) << "frames 20\n";
  for (bool verbose : {false, true}) {
    fs::remove_all(dir_ / "data");
    const std::string shown = terminal("--data-dir " + (dir_ / "data").string() + (verbose ? " --verbose" : ""));
    std::ifstream file(dir_ / "data" / "log.txt");
    const std::string logged((std::istreambuf_iterator<char>(file)), {});
    // The loading scene's start: the English texts load and the ad placements begin.
    const std::string line = "Languages/local_en: loaded";
    EXPECT_NE(logged.find("log: " + line), std::string::npos) << logged;
    EXPECT_EQ(shown.find(line) != std::string::npos, verbose) << shown;
  }
  std::ofstream(script) << "call DriverProbe.Shout\n";
  EXPECT_EQ(terminal(Common()), "[warning] probe shout\n");
}

// In a window the sound device is probed; on a machine without a sound card the ALSA library's
// own lines about each failed step stay off the terminal (the game's one warning says it).
TEST_F(EndToEnd, TheSoundProbeOfAWindowedRunPrintsNoAudioLibraryLines) {
  if (std::system("command -v xvfb-run >/dev/null 2>&1") != 0) GTEST_SKIP() << "no xvfb-run for a virtual display";
  const fs::path script = dir_ / "script.txt";
  std::ofstream(script) << "frames 2\n";
  const fs::path errors = dir_ / "errors.txt";
  Shell("(SDL_AUDIODRIVER=alsa timeout 60 xvfb-run -a " + App() + " --script " + script.string() + " " + Common() + " 2>" +
        errors.string() + " >/dev/null)");
  std::ifstream in(errors);
  const std::string shown((std::istreambuf_iterator<char>(in)), {});
  EXPECT_EQ(shown.find("ALSA lib"), std::string::npos) << shown;
}

TEST_F(EndToEnd, TheDataFolderKeepsPreferencesBetweenRuns) {
  Result first = RunScript("prefs set Vibration int 1\ncall DriverProbe.Remember 9\n");
  ASSERT_EQ(first.status, 0);
  // A new process that shares only the data folder with the first, so both values must have come
  // from disk.
  Result second = RunScript("prefs get Vibration int\ncall DriverProbe.Recall\n");
  ASSERT_EQ(second.status, 0);
  ASSERT_EQ(second.lines.size(), 2u);
  EXPECT_EQ(Json::parse(second.lines[0])["value"], 1);
  EXPECT_EQ(Json::parse(second.lines[1])["value"], 9);
  EXPECT_TRUE(fs::exists(dir_ / "data" / "prefs.sqlite"));
  EXPECT_TRUE(fs::exists(dir_ / "data" / "log.txt"));
}

TEST_F(EndToEnd, TheSeedFixesTheRandomSequence) {
  auto roll = [&](const std::string& seed) {
    Result r = RunScript("call DriverProbe.Roll\ncall DriverProbe.Roll\n", seed);
    EXPECT_EQ(r.lines.size(), 2u);
    return r.lines;
  };
  // The output is compared as text, each roll coming from a fresh process.
  EXPECT_EQ(roll("--seed 42"), roll("--seed 42"));
  EXPECT_NE(roll("--seed 42"), roll("--seed 43"));
}

TEST_F(EndToEnd, ScriptFromStandardInput) {
  // The doubled backslashes leave \n for printf to turn into line ends, and the dash in place of a
  // file name selects standard input.
  Result r = Shell("printf 'echo from stdin\\nscene\\n' | " + App() + " --headless --script - " + Common());
  EXPECT_EQ(r.status, 0);
  ASSERT_EQ(r.lines.size(), 2u);
  EXPECT_EQ(Json::parse(r.lines[0])["echo"], "from stdin");
  EXPECT_EQ(Json::parse(r.lines[1])["scene"], "DriverScene");
}

}  // namespace
