#pragma once
// Scripts run through the real app and its real scenes, with the ad networks' answers
// scripted by the driver's ads commands; helpers to read the answers back by command.

#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "support/app_lines.h"

namespace flow {

// From the loading scene through its continue button into the main menu.
inline constexpr const char* kIntoMenu =
    "wait 5.2\n"
    "call LoadingManager.ContinueButton\n"
    "frames 3\n"
    "call NativeInterstitial.CloseInterstital\n"  // the full-screen ad the continue button showed
    "frames 3\n";

namespace fs = std::filesystem;
using Json = nlohmann::json;

class Lines {
 public:
  Lines() = default;
  explicit Lines(std::vector<Json> lines) : lines_(std::move(lines)) {}

  const std::vector<Json>& all() const { return lines_; }
  // The value printed by the nth `get NAME` (0 the first); null when there is none.
  Json Got(const std::string& name, int nth = 0) const {
    for (const Json& l : lines_) {
      if (l.contains("get") && l["get"] == name && nth-- == 0) return l.value("value", Json());
    }
    return Json("<no such get>");
  }
  // The value printed by the nth `prefs get KEY ...`.
  Json Pref(const std::string& key, int nth = 0) const {
    for (const Json& l : lines_) {
      if (l.contains("key") && l["key"] == key && l.contains("value") && nth-- == 0) return l["value"];
    }
    return Json("<no such key>");
  }
  // The nth output of `ads` (0 the first).
  Json Ads(int nth = 0) const {
    for (const Json& l : lines_) {
      if (l.contains("ads") && l["ads"].is_object() && nth-- == 0) return l["ads"];
    }
    return Json();
  }
  // The scene printed by the nth `scene`.
  std::string Scene(int nth = 0) const {
    for (const Json& l : lines_) {
      if (l.contains("scene") && !l.contains("frames") && nth-- == 0) return l["scene"];
    }
    return "<no scene>";
  }
  // Log lines (from `log` commands) between the nth and the next `echo` marker "mark".
  int Count(const std::string& text) const {
    int n = 0;
    for (const Json& l : lines_) n += l.contains("text") && l["text"] == text;
    return n;
  }
  bool Logged(const std::string& text) const { return Count(text) > 0; }
  // The log lines printed after `echo MARK`, up to the next echo.
  std::vector<std::string> LogAfter(const std::string& mark) const {
    std::vector<std::string> out;
    bool on = false;
    for (const Json& l : lines_) {
      if (l.contains("echo")) {
        on = l["echo"] == mark;
        continue;
      }
      if (on && l.contains("text") && l.contains("level")) out.push_back(l["text"]);
    }
    return out;
  }
  // Error lines of commands that failed.
  std::vector<std::string> Errors() const {
    std::vector<std::string> out;
    for (const Json& l : lines_) {
      if (l.contains("error") && l.contains("line")) out.push_back(l.dump());
      if (l.contains("ok") && l["ok"] == false) out.push_back(l.dump());
    }
    return out;
  }
  // Engine errors in the log: a callback that threw, a binding or sequence that failed.
  std::vector<std::string> EngineErrors() const {
    std::vector<std::string> out;
    for (const Json& l : lines_) {
      if (!l.contains("level") || l["level"] != "error") continue;
      const std::string t = l["text"];
      for (const char* p : {"Exception in ", "A control's binding", "Sequence ", "Delayed call of", "Scene \""}) {
        if (t.rfind(p, 0) == 0) out.push_back(t);
      }
    }
    return out;
  }

 private:
  std::vector<Json> lines_;
};

// Load requests of one `ads` answer whose settings field starts with `prefix` (or whose
// format is `prefix` on the second network).
inline std::vector<Json> Requests(const Json& ads, const std::string& prefix) {
  std::vector<Json> out;
  if (!ads.is_object()) return out;
  for (const Json& r : ads["requests"]) {
    const bool second = r["network"] == "second" && r["format"] == prefix;
    const bool first = r["setting"].is_string() && r["setting"].get<std::string>().rfind(prefix, 0) == 0;
    if (first || second) out.push_back(r);
  }
  return out;
}

class AppTest : public ::testing::Test {
 protected:
  void SetUp() override {
    std::random_device rd;
    dir_ = fs::temp_directory_path() / ("shocker-rewards-" + std::to_string(rd()));
    fs::create_directories(dir_);
  }
  void TearDown() override { fs::remove_all(dir_); }

  // Runs the script in a fresh process starting in `scene`, on this test's data folder.
  Lines Run(const std::string& script, const std::string& scene = "ChoseGun1") {
    const fs::path file = dir_ / "script.txt";
    std::ofstream(file) << script;
    const std::string command = std::string(SHOCKER_APP) + " --headless --seed 7 --data-dir " + (dir_ / "data").string() +
                                (scene.empty() ? "" : " --scene " + scene) + " --script " + file.string() + " 2>/dev/null";
    return Lines(RunAppLines(command, status_));
  }

  fs::path dir_;
  int status_ = -1;
};

}  // namespace flow
