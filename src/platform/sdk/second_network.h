#pragma once
// The second ad network's SDK as the game sees it: one banner at a time, one interstitial,
// the rewarded video whose availability the SDK reports by itself, and the app's pause state.
// Reached through the engine: engine().FindService<sdk::SecondNetwork>().
//
// Threads and timing: as for the first network (first_network.h). Every operation is called
// on the main thread; every event is raised on the main thread at the start of a later frame.
// Nothing is available before Init: loads asked for before the SDK has started (or when it
// never starts) are never answered, and the rewarded video reports nothing.
//
// Handlers are attached per component (dropped with a log line once it is gone), never
// detached; a wrapper that attaches at every request sees each event once per attachment,
// and the SDK may itself deliver one event more than once. Guard on your own flags.
//
// How a wrapper uses it:
//   net.Init(appKey);
//   net.BannerAdLoaded.Subscribe(*this, [this](const sdk::AdInfo& info) { ... });
//   net.LoadBanner(sdk::SecondBannerSize::Banner, sdk::SecondBannerPosition::Bottom);
//   net.InterstitialAdReady.Subscribe(*this, ...); net.LoadInterstitial();
//   net.ShouldTrackNetworkState(true);   // then RewardedVideoAvailabilityChanged reports come
// "Loaded"/"ready" carry only the ad's description; the SDK draws its ads itself.

#include <string>

#include "platform/sdk/event.h"

namespace sdk {

// The SDK's description of an ad, for the log.
struct AdInfo {
  std::string adUnit;        // "banner", "interstitial", "rewarded-video"
  std::string adNetwork;     // which demand source filled it
  std::string instanceName;
  std::string ToString() const { return "adUnit: " + adUnit + ", adNetwork: " + adNetwork + ", instanceName: " + instanceName; }
};

struct SecondError {
  int code = 0;
  std::string description;
  std::string ToString() const { return "code: " + std::to_string(code) + ", description: " + description; }
};

enum class SecondBannerSize { Banner };  // the SDK's standard banner, 320 x 50
enum class SecondBannerPosition { Top, Bottom };

class SecondNetwork {
 public:
  virtual ~SecondNetwork() = default;

  virtual void Init(const std::string& appKey) = 0;
  // Starts the SDK for the rewarded-video ad unit only.
  virtual void InitRewardedVideo(const std::string& appKey) = 0;
  virtual void ShouldTrackNetworkState(bool track) = 0;
  virtual void OnApplicationPause(bool paused) = 0;

  virtual void LoadBanner(SecondBannerSize size, SecondBannerPosition position) = 0;
  virtual void DestroyBanner() = 0;
  virtual void DisplayBanner() = 0;
  virtual void HideBanner() = 0;

  virtual void LoadInterstitial() = 0;
  virtual bool IsInterstitialReady() const = 0;
  virtual void ShowInterstitial() = 0;  // nothing when none is ready

  virtual void ShowRewardedVideo() = 0;  // nothing when none is available

  Event<AdInfo> BannerAdLoaded;
  Event<SecondError> BannerAdLoadFailed;
  Event<AdInfo> BannerAdClicked;

  Event<AdInfo> InterstitialAdReady;
  Event<SecondError> InterstitialAdLoadFailed;
  Event<AdInfo> InterstitialAdClicked;
  Event<AdInfo> InterstitialAdClosed;

  Event<bool> RewardedVideoAvailabilityChanged;
  Event<AdInfo> RewardedVideoAdClosed;  // the video page was dismissed (watched to the end or not)
  Event<> RewardedVideoAdUnavailable;   // no video can be had now
};

}  // namespace sdk
