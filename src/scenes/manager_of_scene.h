#pragma once
// The manager of the three selection scenes: the main menu ("ChoseRegularOrSkin") and the
// two model lists ("ChoseGun1" regular, "ChoseGun2" skin). It builds a list's tiles in the
// install's own stored order and places the ad tiles among them, finds the lock overlays,
// chooses models, hands rewarded unlocks on, and runs the settings, language and main-menu
// panels, the swipe that closes the main-menu panel, the back key and the outbound links.
//
// One class over four files, by concern: manager_of_scene.cpp (its life and registration),
// manager_of_scene_lists.cpp (the lists in their stored order, the ad tiles among them),
// manager_of_scene_unlocks.cpp (choosing models, the locks and rewarded unlocks) and
// manager_of_scene_menu.cpp (the menu, settings, language, back key and links).

#include <string>
#include <vector>

#include "flags/flags.h"
#include "localization/tx_loc.h"
#include "platform/engine/registry.h"
#include "platform/ui/animation/animator.h"
#include "shocker/effect_clip.h"

class ManagerOfScene : public engine::Component {
 public:
  // The manager of the selection scene loaded last (its objects may be gone since).
  static engine::Ref<ManagerOfScene> instance;
  // Left-app flag: set whenever the app hands the screen to another app, a system dialog
  // or a full-screen ad; the app-open ad reads and clears it on the next return.
  static constexpr bool& SomethingIsTurnedOn = flags::leftApp;
  // True once the main-menu panel's opening clip has ended, so that it may be closed.
  static constexpr bool& animFinished = flags::menuOpeningEnded;
  // Vibration setting as shown in the selection scenes.
  static bool vibrationActive;

  // ---- list building
  std::vector<engine::Ref<engine::GameObject>> shockersArray;  // tile templates
  std::vector<int> shuffledIndices;
  std::vector<int> shuffledIndicesSkin;
  std::vector<engine::Ref<engine::GameObject>> LockPanel;      // 4 lock slots, regular list
  std::vector<engine::Ref<engine::GameObject>> LockPanelSkin;  // 4 lock slots, skin list
  std::vector<engine::Ref<engine::GameObject>> Commercials;    // ad tiles in placement order
  std::vector<engine::Ref<engine::GameObject>> ListOfCommercials;
  engine::Ref<engine::GameObject> content;

  // ---- choosing and unlocking
  bool skin = false;
  std::vector<engine::Ref<tx_LOC>> TextsRegularShockers;  // labels by lock slot
  std::vector<engine::Ref<tx_LOC>> TextsSkinShockers;

  // ---- menu, settings, links
  engine::Ref<engine::GameObject> SettingsPanel;
  engine::Ref<engine::GameObject> MainMenuPanel;
  engine::Ref<engine::Animator> mainMenuAnimator;
  engine::Ref<engine::GameObject> SoundOffImage, SoundOnImage;
  bool soundActive = false;
  engine::Ref<engine::GameObject> VibrationOffImage, VibrationOnImage;
  engine::Ref<engine::GameObject> lightOnImage, lightOffImage;
  engine::Ref<engine::GameObject> LightPermisionPanel;
  bool lightActive = false;
  engine::Ref<engine::GameObject> LanguagePanel;
  std::vector<engine::Ref<engine::GameObject>> lightning;
  engine::Ref<engine::GameObject> cam;
  bool InIF = true;
  bool InElse = true;
  bool permisionOnStart = false;
  std::string urlCrossPromo1, urlCrossPromo2, urlCrossPromo3;

  void Awake() override;
  void Start() override;
  void Update() override;

  // ---- list building
  void CheckShuffleOnStart();
  std::vector<int> ShuffleRegularGuns(int length);
  void SetCommercialsOnPositions();
  void TurnOnCommercial();
  void CloseInterstitial();
  void TurnOffColidersForCommercials(bool off);

  // ---- choosing and unlocking
  void RegularOrSkinGunChose(int i);
  void GunChose(int i);
  void CheckForUnlockedShocker();
  void UnlockBtn(int i);
  void ChangeTextAfterReward(bool off, int i);

  // ---- menu, settings, links
  void CheckSettings();
  void CheckSoundOnStart();
  void BannerUpdate();
  void MoveUpCamera(bool native);
  void MoveDownCamera();
  void TurnOffPanel();
  void MainMenuPanelOnOff(int i);
  engine::Sequence MainMenuAnimationOFF();
  void SettingButton(int X);
  void SoundButton();
  void VibrationButton();
  void LightButton();
  void AllowDenyForPermision(int i);
  void LightOnOFF(bool on);
  engine::Sequence WaitToTurnOnLight();
  void LanguageBtn(bool on);
  void BackButton();
  void CrossPromoLinks(int i);
  void Rate();
  void MoreGames();
  void Share();
  void PrivacyPolicy();

  // Model numbers chosen by lock slot 0..3, and the templates that carry each slot's overlay.
  static int RegularModelForSlot(int slot);
  static int SkinModelForSlot(int slot);
  static int TemplateForSlot(bool regular, int slot);

  static void Register(engine::ClassBuilder<ManagerOfScene>& c);

 private:
  void Effect(EffectClip clip);
  // The lock slots of the list this scene shows (empty in the main menu).
  std::vector<engine::Ref<engine::GameObject>>& Locks();
  std::vector<int> StoredOrder(std::string_view flagKey, std::string_view orderKey, int n);
  engine::GameObject* TileInstance(int templateIndex) const;
};
