#pragma once
// The second ad network, simulated. Until Init (or the rewarded-video-only init) nothing is
// answered; the banner and the interstitial are answered as scripted under "second-banner"
// and "second-interstitial"; the rewarded video's availability is told from outside.

#include <optional>

#include "platform/sdk/second_network.h"

namespace sim {

class AdSimulator;
enum class Answer;

class SecondNetworkSim : public sdk::SecondNetwork {
 public:
  explicit SecondNetworkSim(AdSimulator& sim) : sim_(sim) {}

  void Init(const std::string& appKey) override;
  void InitRewardedVideo(const std::string& appKey) override;
  void ShouldTrackNetworkState(bool track) override { trackingNetwork_ = track; }
  void OnApplicationPause(bool paused) override {
    paused_ = paused;
    ++pauseCalls_;
  }

  void LoadBanner(sdk::SecondBannerSize size, sdk::SecondBannerPosition position) override;
  void DestroyBanner() override;
  void DisplayBanner() override;
  void HideBanner() override;

  void LoadInterstitial() override;
  bool IsInterstitialReady() const override;
  void ShowInterstitial() override;
  void ShowRewardedVideo() override;

  // ---- from outside
  void SetVideoAvailable(bool available);
  void ReportUnavailable();

  // ---- what a script sees
  bool initialised() const { return initialised_; }
  bool videoInitialised() const { return initialised_ || videoOnly_; }
  bool trackingNetwork() const { return trackingNetwork_; }
  std::optional<bool> paused() const { return paused_; }
  int pauseCalls() const { return pauseCalls_; }
  bool videoAvailable() const { return videoAvailable_; }

 private:
  void ReportAvailability();
  void RefreshBanner(Answer answer);
  sdk::AdInfo Info(const char* unit) const { return {unit, "simulated test network", "test"}; }

  AdSimulator& sim_;
  bool initialised_ = false, videoOnly_ = false;
  bool trackingNetwork_ = false;
  std::optional<bool> paused_;
  int pauseCalls_ = 0;
  int banner_ = 0;           // the banner view, 0 when none
  int bannerGeneration_ = 0;
  bool bannerShown_ = true, bannerLoaded_ = false;
  int interstitialGeneration_ = 0;
  bool interstitialReady_ = false;
  bool videoAvailable_ = false;
};

}  // namespace sim
