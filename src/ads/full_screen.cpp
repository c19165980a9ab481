#include "ads/full_screen.h"

#include <exception>

#include "ads/native_interstitial.h"
#include "ads/open_up_ad.h"
#include "ads/rewarded.h"
#include "hooks/game_hooks.h"
#include "platform/engine/engine.h"

namespace ads {

namespace {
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

}  // namespace ads
