#pragma once
// Runs driver scripts through the real app in a fresh process, on one data folder per test.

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

class AppScript : public ::testing::Test {
 protected:
  using Json = nlohmann::json;

  void SetUp() override {
    std::random_device rd;
    dir_ = std::filesystem::temp_directory_path() / ("shocker-flow-" + std::to_string(rd()));
    std::filesystem::create_directories(dir_);
  }
  void TearDown() override { std::filesystem::remove_all(dir_); }

  // Every output line parsed; `scene` empty starts where the app starts; `options` go to the
  // app's command line as they are.
  std::vector<Json> Run(const std::string& script, const std::string& scene = "", const std::string& options = "") {
    const auto file = dir_ / "script.txt";
    std::ofstream(file) << script;
    std::string command = std::string(SHOCKER_APP) + " --headless --seed 5 --data-dir " + (dir_ / "data").string();
    if (!scene.empty()) command += " --scene " + scene;
    if (!options.empty()) command += " " + options;
    command += " --script " + file.string() + " 2>/dev/null";
    return RunAppLines(command, status_);
  }

  // The first line that has `key`, after line `from`; a null value when there is none.
  static Json Find(const std::vector<Json>& lines, const std::string& key, const Json& value = nullptr, size_t from = 0) {
    for (size_t i = from; i < lines.size(); ++i) {
      if (lines[i].contains(key) && (value.is_null() || lines[i][key] == value)) return lines[i];
    }
    return nullptr;
  }
  // The value of every `get` and `prefs get` line, in order.
  static std::vector<Json> Values(const std::vector<Json>& lines) {
    std::vector<Json> v;
    for (const Json& l : lines) {
      if (l.contains("value") && (l.contains("get") || l.contains("key"))) v.push_back(l["value"]);
    }
    return v;
  }
  static bool Logged(const std::vector<Json>& lines, const std::string& level, const std::string& part) {
    for (const Json& l : lines) {
      if (l.contains("level") && l["level"] == level && l["text"].get<std::string>().find(part) != std::string::npos) return true;
    }
    return false;
  }

  std::filesystem::path dir_;
  int status_ = -1;
};
