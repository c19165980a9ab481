#pragma once
// The localization components on the shipped assets, with the simulated phone, an in-memory
// store and a scratch asset folder searched first (for language files made by a test).

#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <string>
#include <variant>
#include <vector>

#include "localization/language_manager.h"
#include "localization/text_manager.h"
#include "platform/application/app_services.h"
#include "platform/audio/wav.h"
#include "platform/engine/engine.h"
#include "platform/render/image_io.h"
#include "platform/sim/simulated_platform.h"
#include "platform/storage/sqlite_preferences.h"
#include "platform/ui/animation/animator_controller.h"
#include "platform/ui/graphic.h"

// The app services with a record of every text resource asked for.
class RecordingAppServices : public application::SwitchableAppServices {
 public:
  using SwitchableAppServices::SwitchableAppServices;
  std::optional<std::string> LoadTextResource(const std::string& path) const override {
    requested.push_back(path);
    return SwitchableAppServices::LoadTextResource(path);
  }
  mutable std::vector<std::string> requested;
};

// The store, remembering which values a Save made durable.
class SaveTrackingPrefs : public engine::Preferences {
 public:
  explicit SaveTrackingPrefs(engine::Preferences& inner) : inner_(inner) {}
  int GetInt(const std::string& key, int d) override { return inner_.GetInt(key, d); }
  std::string GetString(const std::string& key, const std::string& d) override { return inner_.GetString(key, d); }
  void SetInt(const std::string& key, int v) override {
    inner_.SetInt(key, v);
    unsaved_[key] = v;
  }
  void SetString(const std::string& key, const std::string& v) override {
    inner_.SetString(key, v);
    unsaved_[key] = v;
  }
  void Save() override {
    inner_.Save();
    for (auto& [k, v] : unsaved_) saved[k] = v;
    if (!unsaved_.empty()) saves.push_back(std::move(unsaved_));
    unsaved_.clear();
  }
  std::map<std::string, std::variant<int, std::string>> saved;
  // What each Save that had changes wrote, in order.
  std::vector<std::map<std::string, std::variant<int, std::string>>> saves;

 private:
  engine::Preferences& inner_;
  std::map<std::string, std::variant<int, std::string>> unsaved_;
};

class LocalizationTest : public ::testing::Test {
 protected:
  LocalizationTest()
      : capture_(std::make_shared<engine::LogCapture>()),
        scratch_(std::filesystem::temp_directory_path() /
                 ("localization_" + std::to_string(::getpid()) + "_" +
                  ::testing::UnitTest::GetInstance()->current_test_info()->name())) {
    log_.AddSink(capture_);
    store_ = engine::SqlitePreferences::OpenInMemory(log_);
    prefs_ = std::make_unique<SaveTrackingPrefs>(*store_);
    std::filesystem::remove_all(scratch_);
    std::filesystem::create_directories(scratch_);
    // The table and the persistent manager are process-wide; every test starts without them.
    TextManager::textTable.reset();
    TextManager::Instance1.reset();
  }
  ~LocalizationTest() override {
    engine_.reset();
    TextManager::textTable.reset();
    std::filesystem::remove_all(scratch_);
  }

  // A text resource below the scratch folder's "Resources/", found before the shipped ones.
  void WriteResource(const std::string& path, const std::string& text) {
    std::filesystem::path file = scratch_ / "Resources" / path;
    std::filesystem::create_directories(file.parent_path());
    std::ofstream(file, std::ios::binary) << text;
    if (engine_) engine_->assets().Rescan();
  }

  // Without the shipped assets, only the scratch folder's files exist.
  engine::Engine& MakeEngine(bool shippedAssets = true) {
    engine::EngineOptions o;
    o.assetFolders = {scratch_};
    if (shippedAssets) o.assetFolders.insert(o.assetFolders.end(), {SHOCKER_ASSETS_DIR, SHOCKER_COOKED_DIR});
    o.seed = 5;
    o.log = &log_;
    o.prefs = prefs_.get();
    engine_ = std::make_unique<engine::Engine>(o);
    engine::RegisterImageLoaders(engine_->assets());
    engine::RegisterAudioLoaders(engine_->assets());
    engine::RegisterAnimationLoaders(engine_->assets());  // the persistent set's panels have clips
    sim::PlatformOptions platform;
    platform.defaultSettings = std::filesystem::path(SHOCKER_ASSETS_DIR) / "settings.json";
    platform_ = &sim::InstallSimulatedPlatform(*engine_, platform);
    services_ = std::make_unique<RecordingAppServices>(*engine_, platform_->settings());
    engine_->ProvideService<application::AppServices>(services_.get());
    return *engine_;
  }

  // Builds the scene (after the autoload set) without running a frame.
  void Boot(const std::string& scene = "LanguageFixture") {
    MakeEngine();
    engine_->Boot(scene);
  }
  void Frame(int n = 1) {
    for (int i = 0; i < n; ++i) engine_->RunFrame(1.0 / 60);
  }

  engine::GameObject& At(const std::string& path) {
    engine::GameObject* o = engine_->FindPath(path);
    if (!o) throw std::runtime_error("no object at " + path);
    return *o;
  }
  std::string TextAt(const std::string& path) { return At(path).GetComponent<engine::Text>()->text; }

  engine::Logger log_;
  std::shared_ptr<engine::LogCapture> capture_;
  std::unique_ptr<engine::SqlitePreferences> store_;
  std::unique_ptr<SaveTrackingPrefs> prefs_;
  std::filesystem::path scratch_;
  std::unique_ptr<RecordingAppServices> services_;
  std::unique_ptr<engine::Engine> engine_;
  sim::SimulatedPlatform* platform_ = nullptr;
};
