#pragma once
// The shipped scenes with the simulated phone and ad networks, frame by frame, with the
// networks' answers scripted before the placements ask.

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "ads/admob_banner.h"
#include "ads/native_interstitial.h"
#include "platform/sim/ad_simulator.h"
#include "platform/sim/simulated_platform.h"
#include "prefs/keys.h"
#include "scenes/manager_of_scene.h"
#include "services/interstitial_is.h"
#include "support/test_app.h"

class Placements : public ::testing::Test {
 protected:
  // The process-wide flags start as a new run has them, whichever test ran before.
  Placements() {
    NativeInterstitial::firstTime = true;
    NativeInterstitial::nativeIntAvailable = false;
    AdmobBANER::AdMobBannerShowed = false;
    ManagerOfScene::SomethingIsTurnedOn = false;
    InterstitalIS::InterstitialReady = false;
    InterstitalIS::IsLoaded = true;
  }

  // Builds the persistent set and `scene` after `script` has told the networks how to answer,
  // then runs `frames` frames.
  void Open(const std::string& scene, const std::function<void(sim::AdSimulator&)>& script = nullptr, int frames = 6) {
    app_.store().SetInt(std::string(prefs::kPermisionForFirstTime), 1);
    app_.MakeEngine({.assetFolders = {SHOCKER_ASSETS_DIR, SHOCKER_COOKED_DIR}, .seed = 7});
    platform_ = &sim::InstallSimulatedPlatform(engine());
    if (script) script(ads());
    engine().Boot(scene);
    Frames(frames);
  }
  void Frames(int n) { app_.Frames(n, dt_); }
  // Frames until `seconds` of game time have passed.
  void Seconds(double seconds) { Frames(static_cast<int>(seconds / dt_ + 0.5)); }

  engine::Engine& engine() { return app_.engine(); }
  sim::AdSimulator& ads() { return platform_->ads(); }
  engine::LogCapture& log() { return app_.capture(); }

  // Every line logged since the last call.
  std::vector<std::string> Lines() {
    std::vector<std::string> out;
    for (const auto& e : log().Take()) out.push_back(e.text);
    return out;
  }
  static size_t CountOf(const std::vector<std::string>& lines, const std::string& text) {
    size_t n = 0;
    for (const auto& l : lines) n += l == text;
    return n;
  }
  static ptrdiff_t IndexOf(const std::vector<std::string>& lines, const std::string& text) {
    for (size_t i = 0; i < lines.size(); ++i) if (lines[i] == text) return static_cast<ptrdiff_t>(i);
    return -1;
  }
  // The units of the requests made since the last call, for one format of the first network.
  std::vector<std::string> Requested(const std::string& format) {
    std::vector<std::string> units;
    for (const auto& r : ads().TakeRequests()) {
      if (r.network == sim::Network::First && r.format == format && r.unit) units.push_back(*r.unit);
      if (r.network == sim::Network::Second && format == "second " + r.format) units.push_back(r.format);
    }
    return units;
  }
  const application::Settings& settings() { return platform_->settings(); }

  testsupport::TestApp app_;
  sim::SimulatedPlatform* platform_ = nullptr;
  double dt_ = 1.0 / 60;
};
