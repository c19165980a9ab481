#include "ads/full_screen.h"

#include <exception>

#include "ads/native_interstitial.h"
#include "ads/open_up_ad.h"
#include "ads/rewarded.h"
#include "flags/flags.h"
#include "hooks/game_hooks.h"
#include "platform/engine/engine.h"
#include "shocker/sound_manager.h"

namespace ads {

namespace {
// An unset panel counts as not shown.
bool Shown(const engine::Ref<engine::GameObject>& panel) { return panel && panel->activeInHierarchy(); }
}  // namespace

bool NativeFullScreenPanelShown() {
  const NativeInterstitial* full = NativeInterstitial::instance.get();
  const Rewarded* rewarded = Rewarded::instance.get();
  const OpenUpAd* openUp = OpenUpAd::Instance.get();
  return (full && Shown(full->adNativePanel)) || (rewarded && Shown(rewarded->adNativePanel)) ||
         (openUp && Shown(openUp->adNativePanel));
}

bool OtherThanOpenUpShown() {
  const NativeInterstitial* full = NativeInterstitial::instance.get();
  const Rewarded* rewarded = Rewarded::instance.get();
  return (full && Shown(full->adNativePanel)) || (rewarded && Shown(rewarded->adNativePanel)) || Rewarded::RewardedShowed;
}

bool FullScreenAdOpen() {
  const OpenUpAd* openUp = OpenUpAd::Instance.get();
  // RewardedShowed is static, so it counts even without a live Rewarded object.
  return NativeFullScreenPanelShown() || (openUp && openUp->OpenUPOpened) || Rewarded::RewardedShowed;
}

void SwitchTileColliders(engine::Engine& engine, bool off, const char* onDone, const char* onFailure) {
  engine::Logger& log = engine.log();
  try {
    GameHooks::Of(engine).SwitchTileColliders(off);
  } catch (const std::exception&) {
    log.Log(onFailure);
    return;
  }
  if (onDone) log.Log(onDone);
}

namespace {
constexpr const char* kTilesOffFailed = "Nema sta da ikljuci";
constexpr const char* kTilesOn = "Ukljucuje kolajdere.";
constexpr const char* kTilesOnFailed = "Nema sta da ukljuci";
}  // namespace

void OpenFullScreen(engine::Component& owner, const PanelRef& panel, const PanelRef& button, const FullScreenRoutine& routine) {
  using Music = FullScreenRoutine::MusicOnOpen;
  if (routine.musicOnOpen == Music::Stop ||
      (routine.musicOnOpen == Music::StopIfPlaying && SoundManager::instance->BgSoundIsActive)) {
    SoundManager::instance->PauseBG(true);
  }
  if (routine.leftAppOnOpen) flags::leftApp = *routine.leftAppOnOpen;
  GameHooks::Of(owner.engine()).BannersControl(false);
  panel->SetActive(true);
  button->SetActive(true);
  if (routine.tilesOffOnOpen) SwitchTileColliders(owner.engine(), true, nullptr, kTilesOffFailed);
}

void CloseFullScreen(engine::Component& owner, const PanelRef& panel, const PanelRef& button, const FullScreenRoutine& routine) {
  panel->SetActive(false);
  button->SetActive(false);
  if (routine.closeKeepsUnderOtherAd && OtherThanOpenUpShown()) return;
  GameHooks::Of(owner.engine()).BannersControl(true);
  if (routine.tilesOnOnClose) SwitchTileColliders(owner.engine(), false, kTilesOn, kTilesOnFailed);
  switch (routine.musicOnClose) {
    case FullScreenRoutine::MusicOnClose::Keep: break;
    case FullScreenRoutine::MusicOnClose::Resume: SoundManager::instance->PauseBG(false); break;
    case FullScreenRoutine::MusicOnClose::RestartMenuMusic: SoundManager::instance->PlayBGSound(0, 0.2f); break;
  }
  if (routine.leftAppOnClose) flags::leftApp = *routine.leftAppOnClose;
}

}  // namespace ads
