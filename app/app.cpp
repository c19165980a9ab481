// The app's body: reads the command line, sets up logging, the preferences store and the engine,
// then runs the automation script (headless) or the window.

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iostream>
#include <memory>
#include <optional>

#include "asset_folders.h"
#include "driver/driver.h"
#include "options.h"
#include "platform/engine/engine.h"
#include "platform/engine/scene_loader.h"
#include "platform/android/permissions.h"
#if SHOCKER_HAVE_JNI
#include "platform/sim/jni_platform.h"
#endif
#include "platform/input/input.h"
#include "platform/audio/wav.h"
#include "platform/render/image_io.h"
#include "platform/sdl/sdl_audio.h"
#include "platform/sim/simulated_platform.h"
#include "platform/ui/animation/animator_controller.h"
#include "platform/sdl/device_overlay.h"
#include "platform/sdl/sdl_window.h"
#include "platform/storage/data_dir.h"
#include "platform/storage/sqlite_preferences.h"
#include "run_shocker.h"

#ifndef SHOCKER_ASSETS_DIR
#error "SHOCKER_ASSETS_DIR must name the built-in asset folder"
#endif
#ifndef SHOCKER_COOKED_DIR
#error "SHOCKER_COOKED_DIR must name the folder of assets cooked at build time"
#endif
#ifndef SHOCKER_APP_ID
#error "SHOCKER_APP_ID must give the app id that names the installed menu entry"
#endif
#ifndef SHOCKER_INSTALLED_ASSETS
#error "SHOCKER_INSTALLED_ASSETS must name the installed asset folder relative to the installed program's folder"
#endif

namespace {

namespace fs = std::filesystem;

// The folder for the store and the log, made when missing; nullopt (with a message) when unusable.
std::optional<fs::path> PrepareDataDir(const AppOptions& options) {
  const fs::path dataDir = options.dataDir ? *options.dataDir : engine::DefaultDataDir();
  std::error_code ec;
  fs::create_directories(dataDir, ec);
  if (ec) {
    std::fprintf(stderr, "shocker: cannot use the data folder %s: %s\n", dataDir.string().c_str(), ec.message().c_str());
    return std::nullopt;
  }
  return dataDir;
}

// Every line goes to log.txt in the data folder; the terminal shows warnings and errors, or
// everything with --verbose.
void AddLogSinks(engine::Logger& log, const fs::path& dataDir, std::shared_ptr<engine::LogCapture> capture, bool verbose) {
  log.AddSink(std::make_shared<engine::TerminalSink>(verbose ? engine::LogLevel::Log : engine::LogLevel::Warning));
  log.AddSink(std::make_shared<engine::FileSink>(dataDir / "log.txt"));
  log.AddSink(std::move(capture));
}

engine::EngineOptions EngineOptionsFor(const AppOptions& options, engine::Preferences* store, engine::Logger* log) {
  engine::EngineOptions engineOptions;
  engineOptions.assetFolders = AssetFolders(options.assetFolders, InstalledAssetFolder(RunningExecutable(), SHOCKER_INSTALLED_ASSETS),
                                            // not installed: the sources' assets, then the sprites and sounds the build made
                                            {SHOCKER_ASSETS_DIR, SHOCKER_COOKED_DIR});
  engineOptions.seed = options.seed;
  engineOptions.prefs = store;
  engineOptions.log = log;
  return engineOptions;
}

// Loaders, input and sound; then the simulated phone. False (with a message) when the phone
// cannot be set up.
bool EquipEngine(engine::Engine& engine, const AppOptions& options, engine::SdlMixerBackend* mixer) {
  engine.Service<engine::Input>();  // touches and keys reach the game from the first frame on
  engine::RegisterImageLoaders(engine.assets());
  engine::RegisterAudioLoaders(engine.assets());
  engine::RegisterAnimationLoaders(engine.assets());
  if (mixer) engine.ProvideService<engine::AudioBackend>(mixer);
  sim::PlatformOptions platformOptions;
  platformOptions.settingsFile = options.settingsFile;
  platformOptions.editor = options.editor;
  sim::SimulatedPlatform* platform = nullptr;
  try {
    platform = &sim::InstallSimulatedPlatform(engine, platformOptions);
  } catch (const std::exception& e) {
    std::fprintf(stderr, "shocker: %s\n", e.what());
    return false;
  }
  if (!options.headless && !options.script) {
    // A person at the window answers the camera dialog; scripts keep the headless default so
    // that they run the same with and without a window.
    platform->device().SetPermissionMode(std::string(android::kCameraPermission), sim::PermissionMode::Ask);
  }
  if (options.platform == "jni") {
#if SHOCKER_HAVE_JNI
    try {
      sim::InstallJniPlatform(engine);
    } catch (const std::exception& e) {
      std::fprintf(stderr, "shocker: the JVM's phone: %s\n", e.what());
      return false;
    }
#else
    std::fprintf(stderr, "shocker: this build has no JNI backend (no JDK was found when it was configured)\n");
    return false;
#endif
  }
  return true;
}

// The script to run, if any: standard input or a file kept open in `file`. False (with a
// message) when it cannot be read.
bool OpenScript(const AppOptions& options, std::unique_ptr<std::ifstream>& file, std::istream*& script) {
  script = nullptr;
  if (!options.script) return true;
  if (*options.script == "-") {
    script = &std::cin;
    return true;
  }
  std::error_code ec;
  if (fs::is_directory(*options.script, ec)) {
    std::fprintf(stderr, "shocker: the script %s is a folder, not a file\n", options.script->c_str());
    return false;
  }
  file = std::make_unique<std::ifstream>(*options.script);
  if (!*file) {
    std::fprintf(stderr, "shocker: cannot read the script %s\n", options.script->c_str());
    return false;
  }
  script = file.get();
  return true;
}

// The app starts in the loading scene unless the command line names another.
bool BootFirstScene(engine::Engine& engine, const AppOptions& options) {
  const std::string& firstScene = options.scene;
  try {
    engine.Boot(firstScene);
  } catch (const std::exception& e) {
    std::fprintf(stderr, "shocker: cannot start in scene \"%s\": %s\n", firstScene.c_str(), e.what());
    return false;
  }
  return true;
}

// Runs the script, showing each frame in the window when there is one.
int RunScript(engine::Engine& engine, std::istream& script, engine::LogCapture& capture, engine::SqlitePreferences& store,
              engine::SdlWindow* window, engine::DeviceOverlay& overlay) {
  driver::Driver drv({engine, capture, store, &store, [&overlay](engine::Framebuffer& fb) { overlay.Draw(fb); }}, std::cout);
  if (window) {
    // Each frame the script runs is shown; the script keeps its own input.
    drv.OnEveryFrame([window] {
      window->PumpEvents(false);
      window->Present();
    });
  }
  const int status = drv.Run(script);
  if (window) window->Present();
  return status;
}

// A window needs a display to show on: without one (no X11 or Wayland display named, and no
// video driver chosen by hand) the window would be an invisible one that runs until killed.
bool HasDisplay() {
  for (const char* name : {"DISPLAY", "WAYLAND_DISPLAY", "SDL_VIDEODRIVER"}) {
    const char* value = std::getenv(name);
    if (value && *value) return true;
  }
  return false;
}

// Everything of a run that the engine takes part in; the exit status.
int RunWithStore(const AppOptions& options, engine::Logger& log, const std::shared_ptr<engine::LogCapture>& capture,
                 engine::SqlitePreferences* store) {
  // The sound device outlives the engine; headless runs keep the same state without one.
  std::unique_ptr<engine::SdlMixerBackend> mixer;
  if (!options.headless) mixer = std::make_unique<engine::SdlMixerBackend>(log);

  engine::Engine engine(EngineOptionsFor(options, store, &log));
  if (!EquipEngine(engine, options, mixer.get())) return 2;

  std::unique_ptr<std::ifstream> file;
  std::istream* script = nullptr;
  if (!OpenScript(options, file, script)) return 2;
  if (!BootFirstScene(engine, options)) return 2;

  if (options.headless) {
    engine::DeviceOverlayOptions overlayOptions;
    overlayOptions.interactive = false;
    engine::DeviceOverlay overlay(engine, overlayOptions);  // for screenshots of the phone
    return RunScript(engine, *script, *capture, *store, nullptr, overlay);
  }

  engine::WindowOptions windowOptions;
  windowOptions.appId = SHOCKER_APP_ID;  // the installed menu entry's name
  if (script) {
    // A script runs as fast as it can; the window only shows where it is.
    windowOptions.vsync = false;
    windowOptions.frameCap = 0;
  }
  std::unique_ptr<engine::SdlWindow> window;
  try {
    window = std::make_unique<engine::SdlWindow>(engine, windowOptions);
  } catch (const std::exception& e) {
    std::fprintf(stderr, "shocker: %s (use --headless --script FILE without a display)\n", e.what());
    return 2;
  }
  engine::DeviceOverlayOptions overlayOptions;
  overlayOptions.interactive = !script;  // a script keeps its own input and answers dialogs itself
  engine::DeviceOverlay overlay(engine, *window, overlayOptions);  // after the window: it goes first
  if (!script) {
    window->Present();
    window->Run();
    return 0;
  }
  return RunScript(engine, *script, *capture, *store, window.get(), overlay);
}

int RunApp(const AppOptions& options) {
  if (!options.headless && !HasDisplay()) {
    std::fprintf(stderr,
                 "shocker: no display to open the window on (neither DISPLAY nor WAYLAND_DISPLAY is set); "
                 "run without a window with --headless --script FILE\n");
    return 2;
  }
  const std::optional<fs::path> dataDir = PrepareDataDir(options);
  if (!dataDir) return 2;

  engine::Logger log;
  auto capture = std::make_shared<engine::LogCapture>();
  AddLogSinks(log, *dataDir, capture, options.verbose);

  auto store = engine::SqlitePreferences::Open(engine::PrefsFile(*dataDir), log);
  int status = RunWithStore(options, log, capture, store.get());
  // Changes a failed save kept get one more try on every way out, after the engine (whose
  // objects may still write) is gone.
  store->SaveAtExit();
  // A save that failed was reported as it happened; the run as a whole failed too, even when
  // a later save wrote what it had kept.
  if (status == 0 && store->FailedSaves() > 0) status = 1;
  return status;
}

}  // namespace

int RunShocker(int argc, char** argv) {
  AppOptions options;
  try {
    options = ParseOptions(std::vector<std::string>(argv + 1, argv + argc));
  } catch (const UsageError& e) {
    std::fprintf(stderr, "shocker: %s\n%s", e.what(), UsageText());
    return 2;
  }
  if (options.help) {
    std::fputs(UsageText(), stdout);
    return 0;
  }
  if (options.version) {
    std::printf("%s\n", VersionText());
    return 0;
  }
  return RunApp(options);
}
