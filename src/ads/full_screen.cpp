#include "ads/full_screen.h"

#include <exception>

#include "ads/native_interstitial.h"
#include "ads/open_up_ad.h"
#include "ads/rewarded.h"
#include "platform/engine/log.h"
#include "scenes/manager_of_scene.h"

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

void SwitchTileColliders(engine::Logger& log, bool off, const char* onDone, const char* onFailure) {
  try {
    ManagerOfScene::instance->TurnOffColidersForCommercials(off);
  } catch (const std::exception&) {
    log.Log(onFailure);
    return;
  }
  if (onDone) log.Log(onDone);
}

}  // namespace ads
