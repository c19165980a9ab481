#pragma once
// The manager of the shocker scene: shows the chosen model, applies and toggles the stored
// settings, runs the camera-permission panel, the colour-picker button, charging after an
// empty battery, the back key, the links to other apps and the rate-us schedule.

#include <string>
#include <vector>

#include "platform/engine/registry.h"
#include "platform/ui/animation/animator.h"
#include "platform/ui/controls.h"
#include "shocker/effect_clip.h"

class Manager : public engine::Component {
 public:
  static engine::Ref<Manager> instance;

  engine::Ref<engine::GameObject> hueAndOutput;
  bool onHue = true;
  engine::Ref<engine::Animator> hueAnimator;
  engine::Ref<engine::Animator> hueButtonAnimator;
  std::vector<engine::Ref<engine::GameObject>> shockers;
  int shockerNum = 0;
  engine::Ref<engine::GameObject> SettingsPanel;
  engine::Ref<engine::GameObject> BatteryPanel;
  bool bateryPanelActive = false;
  engine::Ref<engine::GameObject> SoundOffImage, SoundOnImage;
  bool soundActive = false;
  engine::Ref<engine::GameObject> VibrationOffImage, VibrationOnImage;
  bool vibrationActive = false;
  engine::Ref<engine::GameObject> lightOnImage, lightOffImage;
  engine::Ref<engine::GameObject> LightPermisionPanel;
  bool lightActive = false;
  bool permisionOnStart = false;
  // Rate-us and feedback.
  engine::Ref<engine::GameObject> RateUSPanel;
  engine::Ref<engine::GameObject> TellUsWhyPanel;
  engine::Ref<engine::InputField> InputFieldBox;
  int num = 0;
  std::string recipientEmail;
  std::string urlCrossPromo1, urlCrossPromo2, urlCrossPromo3;
  engine::Ref<engine::GameObject> cam;
  bool InIF = true;
  bool InElse = true;

  void Awake() override;
  void Start() override;
  void Update() override;

  void TurnOnShocker();
  void CheckSettings();
  void CheckPermisionOnStart();
  void BannerUpdate();
  void MoveUpCamera(bool native);
  void MoveDownCamera();
  void TurnOnAndOfHue();
  engine::Sequence TurnOffHueWithAnimation();
  void SettingButton(int X);
  void SoundButton();
  void VibrationButton();
  void LightButton();
  void AllowDenyForPermision(int i);
  void LightOnOFF(bool on);
  engine::Sequence WaitToTurnOnLight();
  void CallCharge();
  engine::Sequence ChargeButton();
  void BackButton();
  void BackBtnOnMobile();
  void CrossPromoLinks(int i);

  // Rate-us and feedback.
  void CheckForRateUsPanel();
  void TurnOnRatePanel();
  void ButtonsForRatePanel(int i);
  void X();
  void SendButton();
  void OpenEmailToSendFeedback(const std::string& feedback);
  void Rate();

  static void Register(engine::ClassBuilder<Manager>& c);

 private:
  void Effect(EffectClip clip);
  void OpenURL(const std::string& address);
  static std::string UnencryptedPage(const std::string& page);
  void ShowDuePermissionPanel();
  bool permissionPanelDue_ = false;  // the first visit's permission panel waits for the rate panel
  std::string storeWebPage_;  // the rate fallback's address, from the store page setting
};
