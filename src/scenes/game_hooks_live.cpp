// The game's own hooks: the calls of the lower folders made on the live instances of the
// placements and scene managers, which this, the top folder, sees.

#include <string>

#include "ads/admob.h"
#include "ads/admob_banner.h"
#include "ads/native_interstitial.h"
#include "ads/open_up_ad.h"
#include "ads/rewarded.h"
#include "flags/flags.h"
#include "hooks/game_hooks.h"
#include "platform/engine/engine.h"
#include "scenes/manager.h"
#include "scenes/manager_of_scene.h"

namespace {

// The class's live static instance, failing as a call by name on an absent one does.
template <class T>
T& Live(const engine::Ref<T>& slot, const char* name) {
  if (T* live = slot.get()) return *live;
  throw engine::MissingObject(std::string(name) + ".instance is not set to an object");
}

// A placement's start-up routine, when the placement is there; the others restart regardless.
template <class T>
void Restart(const engine::Ref<T>& slot, const char* name, engine::Logger& log) {
  if (T* placement = slot.get()) {
    placement->StartUp();
  } else {
    log.Warning(std::string(name) + " is not there to restart its ads");
  }
}

class LiveGameHooks : public GameHooks {
 public:
  explicit LiveGameHooks(engine::Engine& engine) : engine_(engine) {}

  void BannerTryAgain() override { Live(AdmobBANER::instance, "AdmobBANER").TryAgain(); }
  void BannersControl(bool show) override { Live(AdmobBANER::instance, "AdmobBANER").BannersControl(show); }
  void NativeInterstitialTryAgain() override { Live(NativeInterstitial::instance, "NativeInterstitial").TryAgain(); }
  void NativeInterstitialPermanentReload() override {
    Live(NativeInterstitial::instance, "NativeInterstitial").PermanentReload();
  }
  void RewardedTryAgain() override { Live(Rewarded::instance, "Rewarded").TryAgain(); }
  void SetSomethingIsTurnedOn(bool on) override { flags::leftApp = on; }

  void RestartPlacements(engine::Logger& log) override {
    Restart(NativeInterstitial::instance, "NativeInterstitial", log);
    Restart(OpenUpAd::Instance, "OpenUpAd", log);
    Restart(Rewarded::instance, "Rewarded", log);
    Restart(AdmobBANER::instance, "AdmobBANER", log);
  }

  void SwitchTileColliders(bool off) override { ManagerOfScene::instance->TurnOffColidersForCommercials(off); }

  void ClearBannerForPanel() override {
    AdmobBANER& B = *AdmobBANER::instance;
    if (B.nativeLoaded) {
      B.adNativePanel->SetActive(false);
      Manager::instance->MoveDownCamera();
    } else if (B.isBannerLoaded) {
      B.Hide();
      Manager::instance->MoveDownCamera();
      engine_.log().Log("Ukljucen je AdMob baner, spustam kameru i iskljucujem ga ");
    }
  }

  void BatteryRanOut() override {
    Admob::instance->CallNative();
    Manager& manager = *Manager::instance;
    manager.BatteryPanel->SetActive(true);
    manager.bateryPanelActive = true;
  }

  engine::GameObject& ShownModel() override {
    Manager& manager = *Manager::instance;
    return *manager.shockers.at(static_cast<size_t>(manager.shockerNum));
  }

 private:
  engine::Engine& engine_;
};

const bool kMakerSet = GameHooks::SetMaker([](engine::Engine& e) -> GameHooks& { return e.Service<LiveGameHooks>(); });

}  // namespace
