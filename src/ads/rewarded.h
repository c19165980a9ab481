#pragma once
// Rewarded: the ads that unlock a locked shocker model. It keeps the first ready of three
// kinds: a native ad shown in the app's own full-screen panel (the reward comes when the
// panel is closed), a full-screen rewarded ad (the reward comes when the network says it
// was earned) and, failing both, the second network's rewarded video. After every reward
// or close the chain starts over from the native kind.

#include <array>
#include <memory>
#include <optional>
#include <string>

#include "ads/native_placement.h"
#include "platform/engine/registry.h"
#include "platform/sdk/first_network.h"
#include "platform/ui/graphic.h"
#include "services/answer_guard.h"

class IronSourceManager;

class Rewarded : public NativePlacement {
 public:
  engine::Ref<IronSourceManager> ironSource;
  static engine::Ref<Rewarded> instance;
  int IdRewardedNumber = 0;
  static bool rewardedVideoLoaded;
  std::array<std::string, 2> _adUnitId;
  std::array<std::string, 2> idNative;
  int idAppIndex = 0;
  engine::Ref<engine::GameObject> button;
  static bool loadedNativeRewarded;
  int rewaredNumber = 0;
  static bool RewardedShowed;
  std::shared_ptr<sdk::RewardedAd> rewardedAd;

  void Awake() override;
  void Start() override { StartUp(); }
  void Update() override;  // the watchdog of the load in flight
  // The start-up routine: the first frame, and again when the network comes back.
  void StartUp();

  void ShowNativeRewardedAd(int i);
  void ShowRewardedAd(int i);
  void ShowAndRealodISVideo(int i);
  void CloseNativeRewarded();
  void HideNative();
  void TryAgain();
  void RequestNativeAdRewarded();
  void LoadRewardedAdVideo();
  void CallNativeRewarde();
  void Des();

  static void Register(engine::ClassBuilder<Rewarded>& c);

 private:
  void RegisterEventHandlers(sdk::RewardedAd& ad);
  void HandleOnUnifiedNativeAdLoaded(std::shared_ptr<sdk::NativeAd> ad);
  void HandleOnUnifiedNativeAdFailed();
  void HandleOnUnifiedNativeClicked();
  void HandleRewardedLoaded(std::shared_ptr<sdk::RewardedAd> ad, const std::optional<sdk::AdError>& error);
  void Restart();  // both indexes to 0, then the native kind again
  std::shared_ptr<sdk::NativeAdLoader> adLoader_;  // the loader of adNative: its clicks come through it
  services::AnswerGuard answers_{"Rewarded"};  // the one load the chain waits on
};
