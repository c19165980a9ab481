#include "scenes/back_key.h"

#include "ads/native_interstitial.h"
#include "ads/open_up_ad.h"
#include "ads/rewarded.h"
#include "platform/engine/engine.h"
#include "services/internet_manager.h"
#include "services/video_is.h"

namespace scene_back {

namespace {
bool Shown(const engine::Ref<engine::GameObject>& panel) { return panel && panel->activeInHierarchy(); }
}  // namespace

std::string CoverOfScene(engine::Engine& engine) {
  if (const NativeInterstitial* full = NativeInterstitial::instance.get(); full && Shown(full->adNativePanel)) return "the full-screen ad";
  if (const Rewarded* rewarded = Rewarded::instance.get(); rewarded && Shown(rewarded->adNativePanel)) return "the rewarded ad";
  if (const OpenUpAd* openUp = OpenUpAd::Instance.get(); openUp && Shown(openUp->adNativePanel)) return "the app-open ad";
  if (const OpenUpAd* openUp = OpenUpAd::Instance.get(); openUp && openUp->OpenUPOpened) return "the network's app-open page";
  if (Rewarded::RewardedShowed) return "the network's rewarded page";
  if (VideoIS::ShowIsActive) return "the second network's video";
  if (const InternetManager* net = engine.FindObjectOfType<InternetManager>(); net && Shown(net->InternetBG)) return "the no-connection cover";
  return {};
}

}  // namespace scene_back
