#pragma once
// The app's command line.

#include <cstdint>
#include <filesystem>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

struct UsageError : std::runtime_error {
  using std::runtime_error::runtime_error;
};

struct AppOptions {
  bool headless = false;
  std::optional<std::string> script;  // a file, or "-" for standard input
  std::optional<std::filesystem::path> dataDir;
  std::optional<uint64_t> seed;
  std::string scene = "LoadingScene";
  bool sceneGiven = false;
  std::vector<std::filesystem::path> assetFolders;  // searched before the built-in assets
  std::optional<std::filesystem::path> settingsFile;  // deployment settings over the built-in ones
  bool editor = false;                                // behave as inside the development editor
  std::string platform = "sim";                       // the phone's Java side: "sim" or "jni" (a JVM)
  bool verbose = false;                               // every log line on the terminal, not only warnings and errors
  bool help = false;
  bool version = false;
};

AppOptions ParseOptions(const std::vector<std::string>& args);  // throws UsageError
const char* UsageText();
const char* VersionText();  // "shocker VERSION", the version the build was made as
