#include "ads/full_screen.h"

#include <exception>

#include "ads/native_interstitial.h"
#include "platform/engine/log.h"
#include "scenes/manager_of_scene.h"

namespace ads {

namespace {
bool Shown(const engine::Ref<engine::GameObject>& panel) { return panel && panel->activeInHierarchy(); }
}  // namespace

bool NativeFullScreenPanelShown() {
  const NativeInterstitial* full = NativeInterstitial::instance.get();
  return full && Shown(full->adNativePanel);
}

bool FullScreenAdOpen() { return NativeFullScreenPanelShown(); }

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
