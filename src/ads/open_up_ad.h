#pragma once
// OpenUpAd: an ad when the user comes back to the app. It keeps a native ad ready for the
// app's own open-up panel and, when none loads, a full-screen app-open ad of the first
// network (valid for 4 hours after its load). A return that follows an in-app action that
// sent the user away (the left-app flag) shows nothing, and so do returns before the loading
// scene's continue button.

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/application/app_services.h"
#include "ads/native_placement.h"
#include "platform/engine/registry.h"
#include "platform/sdk/first_network.h"
#include "platform/ui/animation/animator.h"
#include "platform/ui/graphic.h"
#include "services/answer_guard.h"

class OpenUpAd : public NativePlacement {
 public:
  std::shared_ptr<sdk::AppOpenAd> appOpenAd;
  int idAppIndex = 0;
  std::vector<std::string> _adUnitId;
  application::LocalTime _expireTime{};
  static engine::Ref<OpenUpAd> Instance;
  bool youCanTurnOn = false;
  bool OpenUPOpened = false;
  engine::Ref<engine::GameObject> button;
  engine::Ref<engine::Animator> animator;
  engine::Ref<engine::GameObject> arrow;
  engine::Ref<engine::GameObject> load;
  engine::Ref<engine::GameObject> Btn;
  std::string idNative;

  void Awake() override;
  void Start() override { StartUp(); }
  void Update() override;  // the watchdog of the load in flight
  // The start-up routine: the first frame, and again when the network comes back.
  void StartUp();
  void OnApplicationFocus(bool hasFocus) override;

  void RequestNativeAd();
  void LoadAppOpenAd();
  bool IsAdAvailable() const;
  void ShowAppOpenAd();
  void ShowNativeOpenUp();
  void ButtonForClose();

  static void Register(engine::ClassBuilder<OpenUpAd>& c);

 private:
  void TryAgain();
  void CallNativeOpenUp();
  void CloseNativeOpenUp();
  engine::Sequence WaitForLoading();
  void HandleNativeLoaded(std::shared_ptr<sdk::NativeAd> ad);
  void HandleNativeFailed();
  void HandleAppOpenLoaded(std::shared_ptr<sdk::AppOpenAd> ad, const std::optional<sdk::AdError>& error);
  void HandleNativeClicked();
  std::shared_ptr<sdk::NativeAdLoader> adLoader_;  // the loader of adNative: its clicks come through it
  services::AnswerGuard answers_{"OpenUpAd"};  // the one load the chain waits on
  void RegisterEventHandlers(sdk::AppOpenAd& ad);
  void StartCycle();  // idAppIndex to 0, then the native ad again
};
