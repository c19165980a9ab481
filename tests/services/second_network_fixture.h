#pragma once
// The second network's wrappers on the simulated platform, with the placements they call
// replaced by a recorder.

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "hooks/game_hooks.h"
#include "platform/engine/engine.h"
#include "platform/sim/second_network_sim.h"
#include "platform/sim/simulated_platform.h"
#include "services/banner_is.h"
#include "services/interstitial_is.h"
#include "services/iron_source_manager.h"
#include "services/video_is.h"

namespace services_test {

inline constexpr double kDt = 1.0 / 60;

class RecordingCalls : public GameHooks {
 public:
  void BannerTryAgain() override { calls.push_back("AdmobBANER.TryAgain"); }
  void BannersControl(bool show) override { calls.push_back(std::string("AdmobBANER.BannersControl(") + (show ? "true)" : "false)")); }
  void NativeInterstitialTryAgain() override { calls.push_back("NativeInterstitial.TryAgain"); }
  void NativeInterstitialPermanentReload() override { calls.push_back("NativeInterstitial.PermanentReload"); }
  void RewardedTryAgain() override { calls.push_back("Rewarded.TryAgain"); }
  void SetSomethingIsTurnedOn(bool on) override {
    somethingIsTurnedOn = on;
    calls.push_back(std::string("SomethingIsTurnedOn=") + (on ? "true" : "false"));
  }
  void RestartPlacements(engine::Logger&) override { calls.push_back("RestartPlacements"); }
  void SwitchTileColliders(bool off) override { calls.push_back(std::string("SwitchTileColliders(") + (off ? "true)" : "false)")); }
  void ClearBannerForPanel() override { calls.push_back("ClearBannerForPanel"); }
  void BatteryRanOut() override { calls.push_back("BatteryRanOut"); }
  void RewardInOpenList(bool regular, int slot) override {
    calls.push_back(std::string("RewardInOpenList(") + (regular ? "regular, " : "skin, ") + std::to_string(slot) + ")");
  }
  void PlayWordOnLabel(int slot) override { calls.push_back("PlayWordOnLabel(" + std::to_string(slot) + ")"); }
  engine::GameObject& ShownModel() override { throw engine::MissingObject("no shocker scene in these tests"); }
  size_t Count(const std::string& call) const { return static_cast<size_t>(std::count(calls.begin(), calls.end(), call)); }

  std::vector<std::string> calls;
  bool somethingIsTurnedOn = false;
};

// The variables the platform will see; a name that is not listed reads as unset.
struct Environment {
  std::map<std::string, std::string> vars;
};

class SecondNetworkFixture : public ::testing::Test {
 protected:
  explicit SecondNetworkFixture(std::vector<std::filesystem::path> assetFolders = {SHOCKER_ASSETS_DIR}, Environment env = {})
      : engine_(Options(std::move(assetFolders))) {
    InterstitalIS::InterstitialReady = false;
    InterstitalIS::IsLoaded = true;
    VideoIS::ShowIsActive = false;
    IronSourceManager::appKey.clear();
    engine_.log().AddSink(log_);
    sim::PlatformOptions options;
    options.defaultSettings = std::filesystem::path(SHOCKER_ASSETS_DIR) / "settings.json";
    options.environment = [vars = env.vars](const std::string& name) -> std::optional<std::string> {
      auto it = vars.find(name);
      if (it == vars.end()) return std::nullopt;
      return it->second;
    };
    platform_ = &sim::InstallSimulatedPlatform(engine_, options);
    engine_.ProvideService<GameHooks>(&calls_);
  }

  // Static because it runs while engine_ is being initialised, before the members declared after
  // it exist.
  static engine::EngineOptions Options(std::vector<std::filesystem::path> folders) {
    engine::EngineOptions o;
    o.assetFolders = std::move(folders);
    return o;
  }

  // The manager and its three wrappers, as the persistent set has them; enabling it starts the SDK.
  void Build() {
    engine::GameObject& root = engine_.CreateObject("IronSource");
    banner_ = engine_.CreateObject("BannerIS", &root).AddComponent<BannerIS>();
    interstitial_ = engine_.CreateObject("InterstitalIS", &root).AddComponent<InterstitalIS>();
    video_ = engine_.CreateObject("VideoIS", &root).AddComponent<VideoIS>();
    manager_ = root.AddComponent<IronSourceManager>();
    // The links are set after AddComponent has returned, so whatever the manager does while it is
    // being added does not see them yet. They are in place before the next frame.
    manager_->Banner = banner_;
    manager_->Interstital = interstitial_;
    manager_->Video = video_;
  }

  void Frames(int n) {
    for (int i = 0; i < n; ++i) engine_.RunFrame(kDt);
  }
  sim::AdSimulator& ads() { return platform_->ads(); }
  // The cast is unchecked and relies on the simulator's second network being a SecondNetworkSim.
  sim::SecondNetworkSim& net() { return static_cast<sim::SecondNetworkSim&>(ads().second()); }
  // Counts entries of any level whose text is exactly the given one; a partial match does not
  // count.
  size_t Logged(const std::string& text) const {
    size_t n = 0;
    for (const auto& e : log_->Entries()) n += e.text == text;
    return n;
  }

  engine::Engine engine_;
  std::shared_ptr<engine::LogCapture> log_ = std::make_shared<engine::LogCapture>();
  sim::SimulatedPlatform* platform_ = nullptr;
  RecordingCalls calls_;
  IronSourceManager* manager_ = nullptr;
  BannerIS* banner_ = nullptr;
  InterstitalIS* interstitial_ = nullptr;
  VideoIS* video_ = nullptr;
};

}  // namespace services_test
