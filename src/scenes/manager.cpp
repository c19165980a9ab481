#include "scenes/manager.h"

#include <algorithm>
#include <cctype>
#include <string>
#include <string_view>

#include "ads/admob.h"
#include "ads/admob_banner.h"
#include "ads/full_screen.h"
#include "ads/native_interstitial.h"
#include "platform/application/app_services.h"
#include "platform/application/services_of.h"
#include "platform/engine/engine.h"
#include "platform/input/input.h"
#include "platform/storage/preferences.h"
#include "platform/ui/camera.h"
#include "prefs/access.h"
#include "prefs/keys.h"
#include "scenes/manager_of_scene.h"
#include "scenes/back_key.h"
#include "scenes/settings_panel.h"
#include "services/banner_is.h"
#include "services/iron_source_manager.h"
#include "shocker/color_change_script.h"
#include "shocker/flash_manager.h"
#include "shocker/shocker_manager.h"
#include "services/flurry_starter.h"
#include "shocker/sound_manager.h"

engine::Ref<Manager> Manager::instance;

void Manager::Effect(EffectClip clip) { SoundManager::instance->PlayEffect(clip); }

// Lets an exception from the service reach the caller; Rate goes to the service itself because it
// needs to catch one.
void Manager::OpenURL(const std::string& address) { application::ServicesOf(engine()).OpenURL(address); }

void Manager::Awake() {
  engine::ClaimSlot(instance, *this);
  // Without a settings service the links and the recipient keep the values they already have, and
  // storeWebPage_ stays empty, which leaves Rate with no fallback page.
  if (const auto* settings = engine().FindService<application::Settings>()) {
    urlCrossPromo1 = settings->crossPromo[0];
    urlCrossPromo2 = settings->crossPromo[1];
    urlCrossPromo3 = settings->crossPromo[2];
    recipientEmail = settings->feedbackEmail;
    storeWebPage_ = UnencryptedPage(settings->storePage);
  }
}

void Manager::Start() {
  CheckForRateUsPanel();
  CheckSettings();
  if (SoundManager::instance->BgSoundIsActive) SoundManager::instance->PlayBGSound(0, 0.2f);
  hueAndOutput->SetActive(false);
  TurnOnShocker();
  engine().Service<engine::Input>().multiTouchEnabled = false;
  // Armed here so that the first ChargeButton step, and only that one, hides the battery panel and
  // the native ad panel.
  bateryPanelActive = true;
  CheckPermisionOnStart();
  permisionOnStart = false;
}

void Manager::Update() {
  BannerUpdate();
  ShowDuePermissionPanel();
  if (engine().Service<engine::Input>().GetKeyUp(engine::Key::Escape) && scene_back::CoverOfScene(engine()).empty()) BackButton();
}

void Manager::TurnOnShocker() {
  shockerNum = prefs::ReadInt(prefs(), prefs::kShocker);
  // The stored number is reported before the range check, so the analytics event carries it even
  // when model 0 is shown in its place.
  FlurryStarter::FlurryCall(engine(), "Which shocker : ", std::to_string(shockerNum));
  // With 15 models the numbers 0 to 14 pass, while 15 or -1 falls back to model 0. The list must
  // hold at least one model, since the fallback is indexed without a further test.
  if (shockerNum < 0 || static_cast<size_t>(shockerNum) >= shockers.size()) {
    // A stored model that this build does not have: show the first one instead of failing.
    log().Warning("Stored shocker " + std::to_string(shockerNum) + " is not among the " + std::to_string(shockers.size()) +
                  " models; showing model 0");
    shockerNum = 0;
  }
  engine::GameObject& model = *shockers[static_cast<size_t>(shockerNum)];
  model.SetActive(true);
  // The skin look swaps parts of the same model: children 0, 1, 4 and 5 go off and child 6 comes
  // on. A model offered with a skin therefore needs at least seven children in this fixed order.
  if (prefs::ReadInt(prefs(), prefs::kSkin) == 1) {
    for (size_t child : {0u, 1u, 4u, 5u}) model.GetChild(child)->SetActive(false);
    model.GetChild(6)->SetActive(true);
  }
}

// vibrationActive is passed separately: here it is a field of the object, in ManagerOfScene a
// static one.
void Manager::CheckSettings() { scene_panel::CheckSettings(*this, vibrationActive); }

void Manager::CheckPermisionOnStart() {
  if (prefs::ReadInt(prefs(), prefs::kPermisionForFirstTime) != 0) return;
  if (scene_panel::CameraPermissionHeld(engine())) return;  // given in the phone's settings: nothing to ask
  if (RateUSPanel && RateUSPanel->activeSelf()) {
    permissionPanelDue_ = true;  // one panel at a time: this one follows the rate panel
    return;
  }
  Effect(EffectClip::Question);
  LightPermisionPanel->SetActive(true);
}

void Manager::ShowDuePermissionPanel() {
  if (!permissionPanelDue_) return;
  const auto up = [](const engine::Ref<engine::GameObject>& panel) { return panel && panel->activeSelf(); };
  if (up(RateUSPanel) || up(TellUsWhyPanel)) return;
  permissionPanelDue_ = false;
  Effect(EffectClip::Question);
  LightPermisionPanel->SetActive(true);
}

void Manager::BannerUpdate() { scene_panel::BannerUpdate(*this); }

void Manager::MoveUpCamera(bool native) { scene_panel::MoveUpCamera(*this, native); }

void Manager::MoveDownCamera() { scene_panel::MoveDownCamera(*this); }

void Manager::TurnOnAndOfHue() {
  Effect(EffectClip::ColorPicker);
  hueButtonAnimator->Play("HueButtonAnimation");
  if (onHue) {
    hueAndOutput->SetActive(true);
    ColorChangeScript::instance->CallAllFunctions();
    hueAnimator->Play("HueAnimation");
    onHue = false;
  } else {
    StartSequence(TurnOffHueWithAnimation(), "TurnOffHueWithAnimation");
    onHue = true;
  }
}

engine::Sequence Manager::TurnOffHueWithAnimation() {
  hueAnimator->Play("HueBackAnimation");
  // Switching the object off at once would cut the closing animation short.
  co_await engine::Wait(0.2);
  hueAndOutput->SetActive(false);
}

void Manager::SettingButton(int X) {
  Effect(EffectClip::Click);
  if (X == 0) {
    SettingsPanel->SetActive(true);
  } else {
    SettingsPanel->SetActive(false);
    NativeInterstitial::instance->ShowNative();
  }
}

void Manager::SoundButton() { scene_panel::SoundButton(*this); }

void Manager::VibrationButton() { scene_panel::VibrationButton(*this, vibrationActive); }

void Manager::LightButton() { scene_panel::LightButton(*this); }

void Manager::AllowDenyForPermision(int i) { scene_panel::AllowDenyForPermision(*this, i); }

void Manager::LightOnOFF(bool on) { scene_panel::LightOnOFF(*this, on); }

engine::Sequence Manager::WaitToTurnOnLight() {
  // If a charge completes within these 0.3 seconds, the sequence is stopped and ShowLightOn is not
  // reached.
  co_await engine::Wait(0.3);
  scene_panel::ShowLightOn(*this);
}

void Manager::CallCharge() {
  // Cleared before the chain starts, because the chain's last step sets it to true; clearing it
  // afterwards could undo a charge that finds the gauge already full.
  ShockerManager::instance->ShockIsEnable = false;
  StartSequence(ChargeButton(), "ChargeButton");
  Admob::instance->RequestNativeAd();
  AdmobBANER::instance->BannersControl(true);
  InIF = true;
}

engine::Sequence Manager::ChargeButton() {
  if (bateryPanelActive) {
    BatteryPanel->SetActive(false);
    Admob::instance->adNativePanel->SetActive(false);
    bateryPanelActive = false;
  }
  engine::Image& gauge = *ShockerManager::instance->batteryFill;
  const float f = gauge.fillAmount();
  if (f < 1) {
    gauge.SetFillAmount(f + 2 * time().deltaTime());
    co_await engine::Wait(0.001);
    StartSequence(ChargeButton(), "ChargeButton");
  } else if (f == 1) {
    ShockerManager::instance->ShockIsEnable = true;
    StopAllSequences();  // this chain, and a pending light image or hue panel close
  }
}

void Manager::BackButton() {
  Effect(EffectClip::Click);
  const int list = prefs::ReadInt(prefs(), prefs::kRegularOrSkinGun);
  if (list == 0) {
    scenes().LoadScene("ChoseGun1");
  } else if (list == 1) {
    scenes().LoadScene("ChoseGun2");
  } else {
    // A damaged store names no list: the main menu is still a way back.
    log().Warning("Stored list " + std::to_string(list) + " is neither list; back to the main menu");
    scenes().LoadScene("ChoseRegularOrSkin");
  }
  try {
    NativeInterstitial::instance->ShowNative();
  } catch (const std::exception&) {
    log().Log("Nema reklama!");
  }
}

void Manager::BackBtnOnMobile() {
  if (engine().Service<engine::Input>().GetKeyUp(engine::Key::Escape) && scene_back::CoverOfScene(engine()).empty()) BackButton();
}

void Manager::CrossPromoLinks(int i) {
  ManagerOfScene::SomethingIsTurnedOn = true;
  // 0 and 1 pick the first two addresses, any other number the third.
  OpenURL(i == 0 ? urlCrossPromo1 : i == 1 ? urlCrossPromo2 : urlCrossPromo3);
}

// ---------------------------------------------------------------- rate-us and feedback

void Manager::CheckForRateUsPanel() {
  // Any final answer, a refusal or a rating, sets this key and ends the schedule for good.
  if (prefs::ReadInt(prefs(), prefs::kNO) != 0) return;
  num = prefs::ReadInt(prefs(), prefs::kIN) + 1;
  prefs::WriteInt(prefs(), prefs::kIN, num);
  prefs().Save();
  // With a stored count of 3 this start makes 4, so the panel opens and the count returns to 0.
  // The first-time key keeps this branch from running again.
  if (prefs::ReadInt(prefs(), prefs::kFirstTimePanel) == 0 && num == 4) {
    prefs::WriteInt(prefs(), prefs::kFirstTimePanel, 1);
    prefs::WriteInt(prefs(), prefs::kIN, 0);
    prefs().Save();
    TurnOnRatePanel();
    num = 0;
  }
  // Runs only after the "later" answer, on the seventh start counted from the last reset. Clearing
  // kLatter means that another reminder needs another "later".
  if (prefs::ReadInt(prefs(), prefs::kLatter) == 1 && num == 7) {
    prefs::WriteInt(prefs(), prefs::kLatter, 0);
    prefs::WriteInt(prefs(), prefs::kIN, 0);
    prefs().Save();
    TurnOnRatePanel();
    num = 0;
  }
}

void Manager::TurnOnRatePanel() {
  Effect(EffectClip::Question);
  RateUSPanel->SetActive(true);
}

void Manager::ButtonsForRatePanel(int i) {
  Effect(EffectClip::Click);
  if (i == 0) {
    RateUSPanel->SetActive(false);
    prefs::WriteInt(prefs(), prefs::kLatter, 1);
    prefs().Save();
  } else if (i == 1) {
    prefs::WriteInt(prefs(), prefs::kNO, 1);
    prefs().Save();
    Effect(EffectClip::Question);
    TellUsWhyPanel->SetActive(true);
  } else {
    prefs::WriteInt(prefs(), prefs::kNO, 1);
    prefs().Save();
    Rate();
  }
}

void Manager::X() {
  Effect(EffectClip::Click);
  RateUSPanel->SetActive(false);
  TellUsWhyPanel->SetActive(false);
}

// The store's web page goes out over plain http, as the rate fallback always has.
std::string Manager::UnencryptedPage(const std::string& page) {
  constexpr std::string_view kSecure = "https://";
  if (page.size() >= kSecure.size() && std::equal(kSecure.begin(), kSecure.end(), page.begin(),
                                                  [](char a, char b) { return a == std::tolower(static_cast<unsigned char>(b)); })) {
    return "http://" + page.substr(kSecure.size());
  }
  // A page with another scheme, or an empty one, comes back unchanged.
  return page;
}

void Manager::Rate() {
  RateUSPanel->SetActive(false);
  TellUsWhyPanel->SetActive(false);
  application::AppServices& services = application::ServicesOf(engine());
  const std::string id = services.identifier();
  ManagerOfScene::SomethingIsTurnedOn = true;  // the store takes the screen
  // A market address needs an app that handles it; when opening it throws, the web page is tried
  // if there is one, and the error is logged after that.
  try {
    services.OpenURL("market://details?id=" + id);
  } catch (const std::exception& e) {
    if (!storeWebPage_.empty()) services.OpenURL(storeWebPage_);
    log().Error(e.what());
  }
}

void Manager::SendButton() {
  engine::InputField& field = *InputFieldBox;
  OpenEmailToSendFeedback(field.text());
  field.SetText("");
}

// A feedback of "a&b" reaches the mail app as body=a%26b, one field instead of two.
void Manager::OpenEmailToSendFeedback(const std::string& feedback) {
  // Both pieces go through the URL escaping so that a typed "&", "?" or "#" stays text in the
  // body and cannot add fields to the address.
  const std::string address = "mailto:" + recipientEmail + "?subject=" + application::EscapeURL("Feedback_for__Volkara") +
                              "&body=" + application::EscapeURL(feedback);
  RateUSPanel->SetActive(false);
  TellUsWhyPanel->SetActive(false);
  ManagerOfScene::SomethingIsTurnedOn = true;  // the mail app takes the screen
  OpenURL(address);
}

void Manager::Register(engine::ClassBuilder<Manager>& c) {
  // The strings are the names by which fields and methods are found from outside C++, so renaming
  // one breaks whatever refers to it. The private helpers and storeWebPage_ are left out on
  // purpose of access: they are reached from C++ only.
  c.field("hueAndOutput", &Manager::hueAndOutput)
      .field("onHue", &Manager::onHue)
      .field("hueAnimator", &Manager::hueAnimator)
      .field("hueButtonAnimator", &Manager::hueButtonAnimator)
      .field("shockers", &Manager::shockers)
      .field("shockerNum", &Manager::shockerNum)
      .field("SettingsPanel", &Manager::SettingsPanel)
      .field("BatteryPanel", &Manager::BatteryPanel)
      .field("bateryPanelActive", &Manager::bateryPanelActive)
      .field("SoundOffImage", &Manager::SoundOffImage)
      .field("SoundOnImage", &Manager::SoundOnImage)
      .field("soundActive", &Manager::soundActive)
      .field("VibrationOffImage", &Manager::VibrationOffImage)
      .field("VibrationOnImage", &Manager::VibrationOnImage)
      .field("vibrationActive", &Manager::vibrationActive)
      .field("lightOnImage", &Manager::lightOnImage)
      .field("lightOffImage", &Manager::lightOffImage)
      .field("LightPermisionPanel", &Manager::LightPermisionPanel)
      .field("lightActive", &Manager::lightActive)
      .field("permisionOnStart", &Manager::permisionOnStart)
      .field("RateUSPanel", &Manager::RateUSPanel)
      .field("TellUsWhyPanel", &Manager::TellUsWhyPanel)
      .field("InputFieldBox", &Manager::InputFieldBox)
      .field("num", &Manager::num)
      .field("recipientEmail", &Manager::recipientEmail)
      .field("urlCrossPromo1", &Manager::urlCrossPromo1)
      .field("urlCrossPromo2", &Manager::urlCrossPromo2)
      .field("urlCrossPromo3", &Manager::urlCrossPromo3)
      .field("cam", &Manager::cam)
      .field("InIF", &Manager::InIF)
      .field("InElse", &Manager::InElse)
      .op("TurnOnShocker", &Manager::TurnOnShocker)
      .op("CheckSettings", &Manager::CheckSettings)
      .op("CheckPermisionOnStart", &Manager::CheckPermisionOnStart)
      .op("BannerUpdate", &Manager::BannerUpdate)
      .op("MoveUpCamera", &Manager::MoveUpCamera)
      .op("MoveDownCamera", &Manager::MoveDownCamera)
      .op("TurnOnAndOfHue", &Manager::TurnOnAndOfHue)
      .op("TurnOffHueWithAnimation", &Manager::TurnOffHueWithAnimation)
      .op("SettingButton", &Manager::SettingButton)
      .op("SoundButton", &Manager::SoundButton)
      .op("VibrationButton", &Manager::VibrationButton)
      .op("LightButton", &Manager::LightButton)
      .op("AllowDenyForPermision", &Manager::AllowDenyForPermision)
      .op("LightOnOFF", &Manager::LightOnOFF)
      .op("WaitToTurnOnLight", &Manager::WaitToTurnOnLight)
      .op("CallCharge", &Manager::CallCharge)
      .op("ChargeButton", &Manager::ChargeButton)
      .op("BackButton", &Manager::BackButton)
      .op("BackBtnOnMobile", &Manager::BackBtnOnMobile)
      .op("CrossPromoLinks", &Manager::CrossPromoLinks)
      .op("CheckForRateUsPanel", &Manager::CheckForRateUsPanel)
      .op("TurnOnRatePanel", &Manager::TurnOnRatePanel)
      .op("ButtonsForRatePanel", &Manager::ButtonsForRatePanel)
      .op("X", &Manager::X)
      .op("SendButton", &Manager::SendButton)
      .op("OpenEmailToSendFeedback", &Manager::OpenEmailToSendFeedback)
      .op("Rate", &Manager::Rate)
      .instanceSlot(&instance);
}

ENGINE_REGISTER(Manager);
