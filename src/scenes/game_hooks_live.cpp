// The game's own hooks: the calls of the lower folders made on the live instances of the
// placements and scene managers, which this, the top folder, sees.

#include <string>
#include <vector>

#include "ads/admob.h"
#include "ads/admob_banner.h"
#include "ads/native_interstitial.h"
#include "ads/open_up_ad.h"
#include "ads/rewarded.h"
#include "flags/flags.h"
#include "hooks/game_hooks.h"
#include "localization/tx_loc.h"
#include "platform/engine/engine.h"
#include "platform/storage/preferences.h"
#include "platform/ui/graphic.h"
#include "prefs/formats.h"
#include "prefs/keys.h"
#include "scenes/manager.h"
#include "scenes/manager_of_scene.h"
#include "services/host_bridge.h"

namespace {

constexpr const char* kRegularList = "ChoseGun1";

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

void HideLock(engine::Engine& e, std::vector<engine::Ref<engine::GameObject>>& locks, int k) {
  engine::GameObject* lock = static_cast<size_t>(k) < locks.size() ? locks[static_cast<size_t>(k)].get() : nullptr;
  if (lock) lock->SetActive(false);
  else e.log().Warning("Lock slot " + std::to_string(k) + " is on no tile of this list; nothing to hide");
}

tx_LOC* SlotLabel(std::vector<engine::Ref<tx_LOC>>& labels, int k) {
  return static_cast<size_t>(k) < labels.size() ? labels[static_cast<size_t>(k)].get() : nullptr;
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

  void RewardInOpenList(bool regular, int k) override {
    ManagerOfScene* manager = ManagerOfScene::instance.Require();
    engine::Preferences& store = engine_.prefs();
    if (regular) {
      HideLock(engine_, manager->LockPanel, k);
      const std::string stored = store.GetString(std::string(prefs::kUnlockedShockerString), "");
      if (prefs::ContainsUnlockedSlot(stored, k)) return;
      const std::string updated = prefs::AppendUnlockedSlot(stored, k);
      Ads::num = k;
      Ads::WhichLanguage();
      if (tx_LOC* label = SlotLabel(manager->TextsRegularShockers, k)) label->STRING = "Play";
      manager->ChangeTextAfterReward(true, k);
      store.SetString(std::string(prefs::kUnlockedShockerString), updated);
      store.Save();
      manager->GunChose(ManagerOfScene::RegularModelForSlot(k));
    } else {
      HideLock(engine_, manager->LockPanelSkin, k);
      const std::string stored = store.GetString(std::string(prefs::kUnlockedShockerStringSKIN), "");
      if (prefs::ContainsUnlockedSlot(stored, k)) return;
      store.SetString(std::string(prefs::kUnlockedShockerStringSKIN), prefs::AppendUnlockedSlot(stored, k));
      store.Save();
      Ads::num = k;
      manager->GunChose(ManagerOfScene::SkinModelForSlot(k));
      Ads::WhichLanguage();
      if (tx_LOC* label = SlotLabel(manager->TextsSkinShockers, k)) label->STRING = "Play";
      manager->ChangeTextAfterReward(false, k);
    }
  }

  void PlayWordOnLabel(int slot) override {
    ManagerOfScene* manager = ManagerOfScene::instance.get();
    if (!manager) throw engine::MissingObject("no selection scene holds the label to change");
    const bool regular = manager->scenes().IsLoaded(kRegularList);
    const std::string* word = Ads::PlayWord(manager->prefs());
    if (!word) return;
    tx_LOC* label = SlotLabel(regular ? manager->TextsRegularShockers : manager->TextsSkinShockers, slot);
    if (!label) {
      manager->log().Warning("Lock slot " + std::to_string(slot) + " has no label in this list");
      return;
    }
    if (auto* text = label->gameObject().GetComponent<engine::Text>()) text->text = *word;
  }

  engine::GameObject& ShownModel() override {
    Manager& manager = *Manager::instance;
    return *manager.shockers.at(static_cast<size_t>(manager.shockerNum));
  }

 private:
  engine::Engine& engine_;
};

const bool kMakerSet = GameHooks::SetMaker(
    [](engine::Engine& e) -> GameHooks& { return e.Service<LiveGameHooks>(); },
    []() -> engine::Engine* {
      ManagerOfScene* manager = ManagerOfScene::instance.get();
      return manager ? &manager->engine() : nullptr;
    });

}  // namespace
