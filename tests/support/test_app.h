#pragma once
// What most tests build before their first frame: a logger with a capture, an in-memory
// store, an engine over some asset folders with the asset loaders, and (on first use) a
// driver writing to a string, so that a script's output lines can be read back.

#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "platform/engine/engine.h"
#include "platform/engine/log.h"
#include "platform/storage/sqlite_preferences.h"
#include "support/script_lines.h"

namespace testsupport {

struct EngineSetup {
  std::vector<std::filesystem::path> assetFolders;
  uint32_t seed = 1;
  bool loaders = true;  // image, sound and animation loaders
  engine::Preferences* prefs = nullptr;  // the in-memory store when null
};

class TestApp {
 public:
  TestApp();
  ~TestApp();

  // The store is there from the start, so that values can be stored before the engine reads them.
  engine::SqlitePreferences& store() { return *store_; }
  engine::Logger& log() { return log_; }
  engine::LogCapture& capture() { return *capture_; }
  const std::shared_ptr<engine::LogCapture>& captureSink() { return capture_; }

  engine::Engine& MakeEngine(const EngineSetup& setup);
  engine::Engine& engine() { return *engine_; }
  bool hasEngine() const { return engine_ != nullptr; }

  // The driver over the engine and the store (or `prefs` in its place), made on first use.
  driver::Driver& Driver(engine::Preferences* prefs = nullptr);
  ScriptLines Run(const std::string& script);

  void Frames(int n, double dt = 1.0 / 60);
  engine::GameObject& At(const std::string& path);  // throws when nothing is there
  std::string Problems() const;                      // every warning and error, one a line

 private:
  engine::Logger log_;
  std::shared_ptr<engine::LogCapture> capture_;
  std::unique_ptr<engine::SqlitePreferences> store_;
  std::unique_ptr<engine::Engine> engine_;
  std::ostringstream out_;
  std::unique_ptr<driver::Driver> driver_;
};

}  // namespace testsupport
