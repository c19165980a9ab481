#include "ads/rewarded.h"

#include <memory>
#include <stdexcept>
#include <string>
#include <utility>

#include "ads/full_screen.h"
#include "ads/native_fill.h"
#include "ads/native_loading.h"
#include "flags/flags.h"
#include "platform/application/settings.h"
#include "platform/engine/engine.h"
#include "services/answer_guard.h"
#include "services/host_bridge.h"
#include "services/iron_source_manager.h"
#include "services/video_is.h"

engine::Ref<Rewarded> Rewarded::instance;
bool Rewarded::rewardedVideoLoaded = false;
bool Rewarded::loadedNativeRewarded = false;
bool Rewarded::RewardedShowed = false;

// Both id members are arrays of two, so without Settings the indexes 0 and 1 still stay within
// bounds.
void Rewarded::Awake() {
  engine::ClaimSlot(instance, *this);
  if (const auto* settings = engine().FindService<application::Settings>()) {
    idNative = settings->adUnits.nativeRewarded;
    _adUnitId = settings->adUnits.rewarded;
  }
}

void Rewarded::StartUp() {
  ads::InitializeNetwork(*this);
  IdRewardedNumber = 0;
  idAppIndex = 0;
  RequestNativeAdRewarded();
}

// Does what StartUp does without initializing the network again, so it can run after each reward
// or close.
void Rewarded::Restart() {
  IdRewardedNumber = 0;
  idAppIndex = 0;
  RequestNativeAdRewarded();
}

void Rewarded::RequestNativeAdRewarded() {
  if (idAppIndex < 2) {
    log().Log("Pokusava da ucita nativeReward broj: " + std::to_string(idAppIndex));
    ads::StartNativeLoad(*this, answers_, idNative[static_cast<size_t>(idAppIndex)], &Rewarded::HandleOnUnifiedNativeAdLoaded,
                         &Rewarded::HandleOnUnifiedNativeAdFailed, &Rewarded::HandleOnUnifiedNativeClicked, &Rewarded::adLoader_);
  } else {
    log().Log("Nije ucitao nijedan native REWARD, pokusava da ucita VIDEO");
    LoadRewardedAdVideo();
  }
}

void Rewarded::Update() { answers_.Watch(*this); }

void Rewarded::HandleOnUnifiedNativeAdLoaded(std::shared_ptr<sdk::NativeAd> ad) {
  adNative = std::move(ad);
  nativeLoaded = true;
  log().Log("UCitaoooo NativeAdRewarded" + std::string(56, '_') + " " + std::to_string(idAppIndex));
  CallNativeRewarde();
}

// The index is raised before the next request; otherwise the same id would be asked for again and
// the video stage never reached.
void Rewarded::HandleOnUnifiedNativeAdFailed() {
  log().Log("Nije uspeo da ucita nativeRewarded broj: " + std::to_string(idAppIndex) + " i poziva sledeci broj");
  loadedNativeRewarded = false;
  nativeLoaded = false;
  ++idAppIndex;
  RequestNativeAdRewarded();
}

void Rewarded::HandleOnUnifiedNativeClicked() { flags::leftApp = true; }

// The static flag is set after the panel has been filled, so it does not announce a native ad
// whose texts and images are not in place yet.
void Rewarded::CallNativeRewarde() {
  if (!nativeLoaded) return;
  ads::NativeFill(*adNative, {adSecondImage, adChoices, adHeadline, adCallToActionTextInButton, adAdvertiser, adMainImage});
  loadedNativeRewarded = true;
}

void Rewarded::LoadRewardedAdVideo() {
  if (IdRewardedNumber < 2) {
    if (rewardedAd) {
      rewardedAd->Destroy();
      rewardedAd.reset();
    }
    const std::string& unit = _adUnitId[static_cast<size_t>(IdRewardedNumber)];
    const uint64_t request = answers_.Next(unit, services::Now(*this), [this] { HandleRewardedLoaded(nullptr, sdk::AdError{0, "no answer"}); });
    ads::Network(engine()).LoadRewardedAd(
        unit, sdk::AdRequest{},
        sdk::RewardedAdLoaded(*this, answers_.Answer(request, *this, [this](std::shared_ptr<sdk::RewardedAd> ad, std::optional<sdk::AdError> e) {
          HandleRewardedLoaded(std::move(ad), e);
        })));
  } else {
    log().Log("Nije ucitao nijedan Rewarded (Native ili AdMob) i pokusava IS");
    answers_.Forget();  // the second network answers through its wrapper now
    ironSource->Video->RequestVideo();
  }
}

// A missing ad and a reported error count alike as failure. The first failure leads to id 1, the
// second raises the number to 2 and sends LoadRewardedAdVideo to ironSource.
void Rewarded::HandleRewardedLoaded(std::shared_ptr<sdk::RewardedAd> ad, const std::optional<sdk::AdError>& error) {
  if (!ad || error) {
    ++IdRewardedNumber;
    rewardedVideoLoaded = false;
    LoadRewardedAdVideo();
    return;
  }
  rewardedAd = std::move(ad);
  RegisterEventHandlers(*rewardedAd);
  rewardedVideoLoaded = true;
  log().Log("Ucitan AdMob Rewarded video ");
}

void Rewarded::RegisterEventHandlers(sdk::RewardedAd& ad) {
  // One end per ad: a repeated close or failure must not start the chain twice.
  auto ended = std::make_shared<bool>(false);
  ad.OnAdFullScreenContentClosed.Subscribe(*this, [this, ended] {
    if (std::exchange(*ended, true)) return;
    log().Log("Rewarded ad full screen content closed.");
    RewardedShowed = false;
    Restart();
    flags::leftApp = false;
  });
  ad.OnAdFullScreenContentFailed.Subscribe(*this, [this, ended](const sdk::AdError& e) {
    if (std::exchange(*ended, true)) return;
    log().Error("Rewarded ad failed to open full screen content with error : " + e.ToString());
    RewardedShowed = false;
    Restart();
  });
}

void Rewarded::ShowRewardedAd(int i) {
  if (!rewardedAd || !rewardedAd->CanShowAd()) return;
  auto earned = std::make_shared<bool>(false);  // one reward per show
  flags::leftApp = true;     // a full-screen ad takes the screen
  rewardedAd->Show(*this, [this, i, earned](sdk::Reward) {
    if (std::exchange(*earned, true)) return;
    Restart();  // the next ad loads while this one is still on screen
    flags::leftApp = true;
    Ads::VideoEndedGood(std::to_string(i));
    RewardedShowed = true;
  });
}

namespace {
// The close sets the left-app flag again instead of clearing it.
const ads::FullScreenRoutine kPanel{.musicOnOpen = ads::FullScreenRoutine::MusicOnOpen::StopIfPlaying, .musicOnClose = ads::FullScreenRoutine::MusicOnClose::Resume,
                                    .leftAppOnOpen = true, .leftAppOnClose = true};
}  // namespace

void Rewarded::ShowNativeRewardedAd(int i) {
  rewaredNumber = i;
  ads::OpenFullScreen(*this, adNativePanel, button, kPanel);
  nativeLoaded = false;
}

// Closing the panel is what earns the native reward. The next load starts first, then the panel is
// hidden, and the reward is reported last, when banners and sound have been switched back.
void Rewarded::CloseNativeRewarded() {
  Restart();
  log().Log("Ucitava novi Native Reward ");
  HideNative();
  Ads::VideoEndedGood(std::to_string(rewaredNumber));
}

void Rewarded::HideNative() {
  ads::CloseFullScreen(*this, adNativePanel, button, kPanel);
}

void Rewarded::ShowAndRealodISVideo(int i) {
  log().Log("Pozvana je ta funkcija ! ");
  Restart();
  flags::leftApp = true;
  Ads::VideoEndedGood(std::to_string(i));
}

// Like Restart, but the request waits for a delay of 5. The method is named as text, so the name
// must stay the same as the op in Register.
void Rewarded::TryAgain() {
  IdRewardedNumber = 0;
  idAppIndex = 0;
  Invoke("RequestNativeAdRewarded", 5);
}

void Rewarded::Des() {
  if (rewardedAd) rewardedAd->Destroy();
}

void Rewarded::Register(engine::ClassBuilder<Rewarded>& c) {
  c.base<NativePlacement>();
  c.field("ironSource", &Rewarded::ironSource)
      .field("IdRewardedNumber", &Rewarded::IdRewardedNumber)
      .staticField("rewardedVideoLoaded", &Rewarded::rewardedVideoLoaded)
      .field("idAppIndex", &Rewarded::idAppIndex)
      .field("button", &Rewarded::button)
      .staticField("loadedNativeRewarded", &Rewarded::loadedNativeRewarded)
      .field("rewaredNumber", &Rewarded::rewaredNumber)
      .staticField("RewardedShowed", &Rewarded::RewardedShowed)
      .property<bool>("holdsRewardedAd", [](const Rewarded& r) { return r.rewardedAd != nullptr; })
      .op("StartUp", &Rewarded::StartUp)
      .op("ShowNativeRewardedAd", &Rewarded::ShowNativeRewardedAd)
      .op("ShowRewardedAd", &Rewarded::ShowRewardedAd)
      .op("ShowAndRealodISVideo", &Rewarded::ShowAndRealodISVideo)
      .op("CloseNativeRewarded", &Rewarded::CloseNativeRewarded)
      .op("HideNative", &Rewarded::HideNative)
      .op("TryAgain", &Rewarded::TryAgain)
      .op("RequestNativeAdRewarded", &Rewarded::RequestNativeAdRewarded)
      .op("LoadRewardedAdVideo", &Rewarded::LoadRewardedAdVideo)
      .op("CallNativeRewarde", &Rewarded::CallNativeRewarde)
      .op("Des", &Rewarded::Des)
      .instanceSlot(&instance);
}

ENGINE_REGISTER(Rewarded);
