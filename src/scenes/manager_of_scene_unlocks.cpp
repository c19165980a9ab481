#include "scenes/manager_of_scene.h"

#include <string>
#include <vector>

#include "ads/native_interstitial.h"
#include "ads/rewarded.h"
#include "platform/application/services_of.h"
#include "prefs/formats.h"
#include "prefs/keys.h"
#include "scenes/selection_names.h"
#include "scenes/settings_panel.h"
#include "services/host_bridge.h"
#include "services/video_is.h"

// The selection scenes' manager: choosing a list and a model, the lock overlays and the
// rewarded unlocks.

using namespace selection_scenes;

// ---------------------------------------------------------------- choosing and unlocking

void ManagerOfScene::RegularOrSkinGunChose(int i) {
  Effect(EffectClip::Click);
  prefs::WriteInt(prefs(), prefs::kRegularOrSkinGun, i);
  prefs().Save();
  scenes().LoadScene(i != 0 ? kSkinList : kRegularList);
}

void ManagerOfScene::GunChose(int i) {
  Effect(EffectClip::Click);
  prefs::WriteInt(prefs(), prefs::kShocker, i);
  prefs::WriteInt(prefs(), prefs::kSkin, skin ? 1 : 0);
  if (Ads::IHaveWW) {
    NativeInterstitial::instance->ShowNative();
  } else {
    Ads::IHaveWW = true;  // the choice right after a reward shows no full-screen ad
  }
  prefs().Save();
  scenes().LoadScene("SampleScene");
}

void ManagerOfScene::CheckForUnlockedShocker() {
  const bool regular = scenes().IsLoaded(kRegularList);
  if (!regular && !scenes().IsLoaded(kSkinList)) return;
  const std::string stored =
      prefs().GetString(std::string(regular ? prefs::kUnlockedShockerString : prefs::kUnlockedShockerStringSKIN), "");
  std::vector<engine::Ref<engine::GameObject>>& locks = regular ? LockPanel : LockPanelSkin;
  for (int k = 0; k < kLockSlots; ++k) {
    engine::GameObject* lock = static_cast<size_t>(k) < locks.size() ? locks[static_cast<size_t>(k)].get() : nullptr;
    if (!lock) {
      log().Warning("Lock slot " + std::to_string(k) + " is on no tile of this list; skipped");
      continue;
    }
    if (prefs::ContainsUnlockedSlot(stored, k)) {
      lock->SetActive(false);
      ChangeTextAfterReward(regular, k);
    } else {
      lock->SetActive(true);
    }
  }
}

void ManagerOfScene::UnlockBtn(int i) {
  // The first ready kind: the native panel, the full-screen ad, the second network's video.
  // With none ready the tile stays locked and nothing is shown.
  if (Rewarded::loadedNativeRewarded) {
    Rewarded::instance->ShowNativeRewardedAd(i);
  } else if (Rewarded::rewardedVideoLoaded) {
    Rewarded::instance->ShowRewardedAd(i);
  } else if (Rewarded::instance->ironSource->Video->LoadedAd) {
    log().Log("Ima IS Rewarded!! ");
    Rewarded::instance->ironSource->ShowVideo([i] {
      if (Rewarded* rewarded = Rewarded::instance.get()) rewarded->ShowAndRealodISVideo(i);
    });
  }
}

void ManagerOfScene::ChangeTextAfterReward(bool off, int i) {
  const int t = TemplateForSlot(off, i);
  engine::GameObject* tile = TileInstance(t);
  if (!tile) {
    log().Warning("The tile of lock slot " + std::to_string(i) + " (template " + std::to_string(t) + ") is not in this list; its label stays");
    return;
  }
  engine::GameObject& label = *tile->GetChild(0)->GetChild(0);
  if (const std::string* word = Ads::PlayWord(prefs())) {
    if (auto* text = label.GetComponent<engine::Text>()) text->text = *word;
  }
  if (auto* key = label.GetComponent<tx_LOC>()) key->STRING = "Play";
}

