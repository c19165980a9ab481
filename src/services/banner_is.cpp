#include "services/banner_is.h"

#include "hooks/game_hooks.h"
#include "platform/engine/engine.h"
#include "platform/sdk/second_network.h"
#include "services/iron_source_manager.h"

void BannerIS::RequestBanner() {
  sdk::SecondNetwork& net = SecondNetworkOf(engine());
  LoadedAd = false;
  net.DestroyBanner();
  answers_.Next("the second network's banner", services::Now(*this), [this] { FirstLoadFailed(); });
  net.LoadBanner(sdk::SecondBannerSize::Banner, sdk::SecondBannerPosition::Bottom);
  net.HideBanner();  // invisible until displayed
  Attach();
}

void BannerIS::Attach() {
  if (attached_) return;
  attached_ = true;
  sdk::SecondNetwork& net = SecondNetworkOf(engine());
  // Loaded acts for the load the wrapper waits on; a failure for it, or for a loaded banner
  // on a later refresh. Anything else (a repeat, an answer to a banner destroyed since) is
  // dropped.
  net.BannerAdLoaded.Subscribe(*this, [this](const sdk::AdInfo& info) {
    if (LoadedAd || !answers_.TakeCurrent(*this)) return;
    log().Log("BannerAdLoadedEvent With AdInfo " + info.ToString());
    LoadedAd = true;
  });
  net.BannerAdLoadFailed.Subscribe(*this, [this](const sdk::SecondError& error) {
    if (answers_.waiting()) {
      answers_.Forget();
      log().Log("BannerAdLoadFailedEvent With Error " + error.ToString());
      FirstLoadFailed();
      return;
    }
    if (!LoadedAd) {
      answers_.Drop(log(), services::Now(*this), "a failure of no loaded banner");
      return;
    }
    log().Log("BannerAdLoadFailedEvent With Error " + error.ToString());
    LoadedAd = false;
    GameHooks::Of(engine()).BannerTryAgain();
  });
  net.BannerAdClicked.Subscribe(*this, [this](const sdk::AdInfo& info) {
    log().Log("BannerAdClickedEvent With AdInfo " + info.ToString());
    GameHooks::Of(engine()).SetSomethingIsTurnedOn(true);
  });
}

// A first load that fails (or is never answered) hands the slot back like a later failure
// would, instead of leaving it empty for good: the banner chain starts over after its pause.
void BannerIS::FirstLoadFailed() { GameHooks::Of(engine()).BannerTryAgain(); }

void BannerIS::Update() { answers_.Watch(*this); }

void BannerIS::ShowBanner() {
  if (!LoadedAd) return;
  ISShowedBanner = true;
  SecondNetworkOf(engine()).DisplayBanner();
}

void BannerIS::HideBanner() {
  if (!LoadedAd) return;
  ISShowedBanner = false;
  SecondNetworkOf(engine()).HideBanner();
}

void BannerIS::Register(engine::ClassBuilder<BannerIS>& c) {
  c.field("LoadedAd", &BannerIS::LoadedAd);
  c.field("ISShowedBanner", &BannerIS::ISShowedBanner);
  c.op("RequestBanner", &BannerIS::RequestBanner);
  c.op("ShowBanner", &BannerIS::ShowBanner);
  c.op("HideBanner", &BannerIS::HideBanner);
}

ENGINE_REGISTER(BannerIS);
