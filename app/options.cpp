#include "options.h"

#include <charconv>

#ifndef SHOCKER_VERSION
#error "SHOCKER_VERSION must give the version the build makes"
#endif

AppOptions ParseOptions(const std::vector<std::string>& args) {
  AppOptions o;
  auto value = [&](size_t& i, const std::string& flag) -> const std::string& {
    // A flag's value never looks like a flag: "--script --headless" is a missing value.
    if (i + 1 >= args.size() || args[i + 1].empty() || args[i + 1].rfind("--", 0) == 0) throw UsageError(flag + " needs a value");
    return args[++i];
  };
  for (size_t i = 0; i < args.size(); ++i) {
    const std::string& a = args[i];
    if (a == "--headless") {
      o.headless = true;
    } else if (a == "--script") {
      o.script = value(i, a);
    } else if (a == "--data-dir") {
      o.dataDir = std::filesystem::path(value(i, a));
    } else if (a == "--seed") {
      const std::string& s = value(i, a);
      uint64_t seed = 0;
      auto res = std::from_chars(s.data(), s.data() + s.size(), seed);
      if (res.ec != std::errc() || res.ptr != s.data() + s.size()) throw UsageError("--seed needs a whole number, not \"" + s + "\"");
      o.seed = seed;
    } else if (a == "--scene") {
      o.scene = value(i, a);
      o.sceneGiven = true;
      if (o.scene.empty()) throw UsageError("--scene needs a scene name");
    } else if (a == "--assets") {
      o.assetFolders.emplace_back(value(i, a));
    } else if (a == "--settings") {
      o.settingsFile = std::filesystem::path(value(i, a));
    } else if (a == "--platform") {
      o.platform = value(i, a);
      if (o.platform != "sim" && o.platform != "jni") throw UsageError("--platform takes sim or jni, not \"" + o.platform + "\"");
    } else if (a == "--editor") {
      o.editor = true;
    } else if (a == "--verbose") {
      o.verbose = true;
    } else if (a == "--help" || a == "-h") {
      o.help = true;
    } else if (a == "--version") {
      o.version = true;
    } else {
      throw UsageError("unknown argument \"" + a + "\"");
    }
  }
  if (o.headless && !o.script && !o.help && !o.version) throw UsageError("--headless needs --script FILE (or --script - for standard input)");
  return o;
}

const char* UsageText() {
  return "usage: shocker [--headless] [--script FILE|-] [--data-dir DIR] [--seed N] [--scene NAME] [--assets DIR]\n"
         "               [--settings FILE] [--editor] [--platform sim|jni] [--verbose] [--version]\n"
         "  --headless      run without a window (needs --script)\n"
         "  --script FILE   run an automation script (- reads standard input)\n"
         "  --data-dir DIR  where preferences and logs live (default: $XDG_DATA_HOME/shocker)\n"
         "  --seed N        seed the shared random generator\n"
         "  --scene NAME    start in this scene instead of LoadingScene\n"
         "  --assets DIR    an extra asset folder, searched before the built-in one\n"
         "  --settings FILE deployment settings over the built-in assets/settings.json\n"
         "  --editor        behave as inside the development editor (no device calls)\n"
         "  --platform P    the phone's Java side: sim (default, simulated) or jni (the project's\n"
         "                  Java classes in a JVM, reached over JNI)\n"
         "  --verbose       every log line on the terminal (otherwise warnings and errors; all go to log.txt)\n"
         "  --version       print the version and quit\n";
}

const char* VersionText() { return "shocker " SHOCKER_VERSION; }
