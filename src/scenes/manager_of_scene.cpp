#include "scenes/manager_of_scene.h"

#include "platform/application/services_of.h"
#include "platform/application/settings.h"
#include "platform/input/input.h"
#include "scenes/back_key.h"
#include "scenes/selection_names.h"
#include "scenes/settings_panel.h"
#include "shocker/sound_manager.h"

engine::Ref<ManagerOfScene> ManagerOfScene::instance;
bool ManagerOfScene::vibrationActive = false;

using namespace selection_scenes;

void ManagerOfScene::Effect(EffectClip clip) { SoundManager::instance->PlayEffect(clip); }

// Gives the model number behind a lock slot, or -1 for a slot outside 0 to 3, which a caller has
// to test for. Model numbers differ from template indexes: regular slot 1 is model 11 here but
// template 7 in TemplateForSlot.
int ManagerOfScene::RegularModelForSlot(int slot) {
  static constexpr int kModels[kLockSlots] = {2, 11, 14, 3};
  return slot >= 0 && slot < kLockSlots ? kModels[slot] : -1;
}

int ManagerOfScene::SkinModelForSlot(int slot) {
  static constexpr int kModels[kLockSlots] = {2, 6, 14, 1};
  return slot >= 0 && slot < kLockSlots ? kModels[slot] : -1;
}

// Gives the index in shockersArray of the tile that carries a lock slot: slot 3 is template 14 in
// the regular list and 13 in the skin list. A number outside the slots comes back as it is, and
// TileInstance then checks it against the array.
int ManagerOfScene::TemplateForSlot(bool regular, int slot) {
  static constexpr int kRegular[kLockSlots] = {0, 7, 10, 14};
  static constexpr int kSkin[kLockSlots] = {0, 6, 10, 13};
  if (slot < 0 || slot >= kLockSlots) return slot;
  return regular ? kRegular[slot] : kSkin[slot];
}

void ManagerOfScene::Awake() {
  engine::ClaimSlot(instance, *this);
  // Without a settings service the three links keep the values they already have.
  if (const auto* settings = engine().FindService<application::Settings>()) {
    urlCrossPromo1 = settings->crossPromo[0];
    urlCrossPromo2 = settings->crossPromo[1];
    urlCrossPromo3 = settings->crossPromo[2];
  }
}

void ManagerOfScene::Start() {
  // Has to come before CheckForUnlockedShocker, which walks the lock references filled here and
  // looks up the tiles created here. The other way round it would find no locks to open.
  CheckShuffleOnStart();
  CheckSettings();
  animFinished = false;
  CheckSoundOnStart();
  CheckForUnlockedShocker();
  permisionOnStart = false;
}

void ManagerOfScene::Update() {
  BannerUpdate();
  TurnOffPanel();
  if (engine().Service<engine::Input>().GetKeyUp(engine::Key::Escape) && scene_back::CoverOfScene(engine()).empty()) BackButton();
}

// The lists are built in manager_of_scene_lists.cpp, models chosen and unlocked in
// manager_of_scene_unlocks.cpp, the menu, settings and links run in manager_of_scene_menu.cpp.

void ManagerOfScene::Register(engine::ClassBuilder<ManagerOfScene>& c) {
  // The strings are the outside names of these members, so they have to stay in step with whatever
  // refers to them. Helpers such as StoredOrder, TileInstance and TemplateForSlot are not listed
  // and are reached from C++ only.
  c.field("shockersArray", &ManagerOfScene::shockersArray)
      .field("shuffledIndices", &ManagerOfScene::shuffledIndices)
      .field("shuffledIndicesSkin", &ManagerOfScene::shuffledIndicesSkin)
      .field("LockPanel", &ManagerOfScene::LockPanel)
      .field("LockPanelSkin", &ManagerOfScene::LockPanelSkin)
      .field("Commercials", &ManagerOfScene::Commercials)
      .field("ListOfCommercials", &ManagerOfScene::ListOfCommercials)
      .field("content", &ManagerOfScene::content)
      .field("skin", &ManagerOfScene::skin)
      .field("TextsRegularShockers", &ManagerOfScene::TextsRegularShockers)
      .field("TextsSkinShockers", &ManagerOfScene::TextsSkinShockers)
      .field("SettingsPanel", &ManagerOfScene::SettingsPanel)
      .field("MainMenuPanel", &ManagerOfScene::MainMenuPanel)
      .field("mainMenuAnimator", &ManagerOfScene::mainMenuAnimator)
      .field("SoundOffImage", &ManagerOfScene::SoundOffImage)
      .field("SoundOnImage", &ManagerOfScene::SoundOnImage)
      .field("soundActive", &ManagerOfScene::soundActive)
      .field("VibrationOffImage", &ManagerOfScene::VibrationOffImage)
      .field("VibrationOnImage", &ManagerOfScene::VibrationOnImage)
      .field("lightOnImage", &ManagerOfScene::lightOnImage)
      .field("lightOffImage", &ManagerOfScene::lightOffImage)
      .field("LightPermisionPanel", &ManagerOfScene::LightPermisionPanel)
      .field("lightActive", &ManagerOfScene::lightActive)
      .field("LanguagePanel", &ManagerOfScene::LanguagePanel)
      .field("lightning", &ManagerOfScene::lightning)
      .field("cam", &ManagerOfScene::cam)
      .field("InIF", &ManagerOfScene::InIF)
      .field("InElse", &ManagerOfScene::InElse)
      .field("permisionOnStart", &ManagerOfScene::permisionOnStart)
      .field("urlCrossPromo1", &ManagerOfScene::urlCrossPromo1)
      .field("urlCrossPromo2", &ManagerOfScene::urlCrossPromo2)
      .field("urlCrossPromo3", &ManagerOfScene::urlCrossPromo3)
      .op("CheckShuffleOnStart", &ManagerOfScene::CheckShuffleOnStart)
      .op("ShuffleRegularGuns", &ManagerOfScene::ShuffleRegularGuns)
      .op("SetCommercialsOnPositions", &ManagerOfScene::SetCommercialsOnPositions)
      .op("TurnOnCommercial", &ManagerOfScene::TurnOnCommercial)
      .op("CloseInterstitial", &ManagerOfScene::CloseInterstitial)
      .op("TurnOffColidersForCommercials", &ManagerOfScene::TurnOffColidersForCommercials)
      .op("RegularOrSkinGunChose", &ManagerOfScene::RegularOrSkinGunChose)
      .op("GunChose", &ManagerOfScene::GunChose)
      .op("CheckForUnlockedShocker", &ManagerOfScene::CheckForUnlockedShocker)
      .op("UnlockBtn", &ManagerOfScene::UnlockBtn)
      .op("ChangeTextAfterReward", &ManagerOfScene::ChangeTextAfterReward)
      .op("CheckSettings", &ManagerOfScene::CheckSettings)
      .op("CheckSoundOnStart", &ManagerOfScene::CheckSoundOnStart)
      .op("BannerUpdate", &ManagerOfScene::BannerUpdate)
      .op("MoveUpCamera", &ManagerOfScene::MoveUpCamera)
      .op("MoveDownCamera", &ManagerOfScene::MoveDownCamera)
      .op("TurnOffPanel", &ManagerOfScene::TurnOffPanel)
      .op("MainMenuPanelOnOff", &ManagerOfScene::MainMenuPanelOnOff)
      .op("MainMenuAnimationOFF", &ManagerOfScene::MainMenuAnimationOFF)
      .op("SettingButton", &ManagerOfScene::SettingButton)
      .op("SoundButton", &ManagerOfScene::SoundButton)
      .op("VibrationButton", &ManagerOfScene::VibrationButton)
      .op("LightButton", &ManagerOfScene::LightButton)
      .op("AllowDenyForPermision", &ManagerOfScene::AllowDenyForPermision)
      .op("LightOnOFF", &ManagerOfScene::LightOnOFF)
      .op("WaitToTurnOnLight", &ManagerOfScene::WaitToTurnOnLight)
      .op("LanguageBtn", &ManagerOfScene::LanguageBtn)
      .op("BackButton", &ManagerOfScene::BackButton)
      .op("CrossPromoLinks", &ManagerOfScene::CrossPromoLinks)
      .op("Rate", &ManagerOfScene::Rate)
      .op("MoreGames", &ManagerOfScene::MoreGames)
      .op("Share", &ManagerOfScene::Share)
      .op("PrivacyPolicy", &ManagerOfScene::PrivacyPolicy)
      .instanceSlot(&instance);
  // Statics are registered by plain address: they belong to no object, so a pointer to member
  // cannot name them.
  c.staticField("SomethingIsTurnedOn", &SomethingIsTurnedOn);
  c.staticField("animFinished", &animFinished);
  c.staticField("vibrationActive", &vibrationActive);
}

ENGINE_REGISTER(ManagerOfScene);
