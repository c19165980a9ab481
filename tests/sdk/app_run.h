#pragma once
// The real app binary run as a separate process with a script, its output read back.

#include <sys/wait.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <random>
#include <sstream>
#include <string>
#include <vector>

namespace sdktest {

struct AppRun {
  int status = -1;
  std::string out, err;
  std::vector<nlohmann::json> lines;  // standard output, one JSON value a line
};

class AppDir {
 public:
  AppDir() {
    std::random_device rd;
    path_ = std::filesystem::temp_directory_path() / ("shocker-sdk-" + std::to_string(rd()));
    std::filesystem::create_directories(path_);
  }
  ~AppDir() { std::filesystem::remove_all(path_); }
  const std::filesystem::path& path() const { return path_; }

  // `env` goes before the command ("NAME=value ..."); `args` after the script.
  AppRun Run(const std::string& script, const std::string& env = "", const std::string& args = "",
             const std::string& app = SHOCKER_APP) const {
    const auto file = path_ / "script.txt", err = path_ / "stderr.txt";
    std::ofstream(file) << script;
    AppRun r;
    const std::string command = env + " " + app + " --headless --script " + file.string() + " --data-dir " +
                                (path_ / "data").string() + " " + args + " 2>" + err.string();
    FILE* p = popen(command.c_str(), "r");
    if (!p) return r;
    char buf[4096];
    size_t n;
    while ((n = fread(buf, 1, sizeof buf, p)) > 0) r.out.append(buf, n);
    const int raw = pclose(p);
    r.status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
    std::ifstream e(err);
    r.err.assign(std::istreambuf_iterator<char>(e), {});
    std::istringstream in(r.out);
    for (std::string line; std::getline(in, line);) r.lines.push_back(nlohmann::json::parse(line, nullptr, false));
    return r;
  }

 private:
  std::filesystem::path path_;
};

// The first output line that holds an object under this key (a report, not a setter's echo).
inline const nlohmann::json* Line(const AppRun& r, const std::string& key) {
  for (const auto& l : r.lines) {
    if (l.is_object() && l.contains(key) && !l[key].is_string()) return &l;
  }
  return nullptr;
}

}  // namespace sdktest
