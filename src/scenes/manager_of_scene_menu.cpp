#include "scenes/manager_of_scene.h"

#include <cstdio>
#include <exception>
#include <string>
#include <string_view>

#include "ads/native_interstitial.h"
#include "platform/android/host_activity.h"
#include "platform/android/java_bridge.h"
#include "platform/application/app_services.h"
#include "platform/application/services_of.h"
#include "platform/application/settings.h"
#include "platform/input/input.h"
#include "platform/ui/camera.h"
#include "scenes/selection_names.h"
#include "scenes/settings_panel.h"
#include "shocker/phone.h"
#include "shocker/sound_manager.h"

// The selection scenes' manager: the main menu's panels and drawer, the settings, the
// language panel, the back button and the links out of the app.

using namespace selection_scenes;

namespace {

// The store's web page of this app as the store page setting gives it, with `scheme` ("http"
// for the rate fallback, "https" for sharing) in place of the setting's own; without the
// setting, the store's usual page for the package.
std::string StoreWebPage(engine::Engine& engine, const std::string& scheme, const std::string& packageId) {
  std::string page;
  if (const auto* settings = engine.FindService<application::Settings>()) page = settings->storePage;
  if (page.empty()) return scheme + "://play.google.com/store/apps/details?id=" + packageId;
  for (std::string_view web : {"https://", "http://"}) {
    if (page.compare(0, web.size(), web) == 0) return scheme + "://" + page.substr(web.size());
  }
  return page;  // a store address of another form goes out as it is set
}

// Starts an intent from the host activity; the references go back when this returns.
void StartFromActivity(android::JavaBridge& bridge, const android::JavaRef& intent) {
  android::JavaRef activity = android::CurrentActivity(bridge);
  bridge.Call(activity, "startActivity", intent);
}

android::JavaRef ViewIntent(android::JavaBridge& bridge, const std::string& data) {
  android::JavaRef intentClass = bridge.FindClass("android.content.Intent");
  android::JavaRef uriClass = bridge.FindClass("android.net.Uri");
  const std::string action = bridge.GetStatic<std::string>(intentClass, "ACTION_VIEW");
  android::JavaRef intent = bridge.New(intentClass, action);
  android::JavaRef uri = bridge.CallStatic<android::JavaRef>(uriClass, "parse", data);
  bridge.Call(intent, "setData", uri);
  return intent;
}

}  // namespace

// ---------------------------------------------------------------- menu, settings, links

void ManagerOfScene::CheckSettings() { scene_panel::CheckSettings(*this, vibrationActive); }

void ManagerOfScene::CheckSoundOnStart() {
  const NativeInterstitial* full = NativeInterstitial::instance.get();
  const bool fullScreenUp = full && full->adNativePanel && full->adNativePanel->activeInHierarchy();
  if (!SoundManager::instance->BgSoundIsActive && !fullScreenUp) SoundManager::instance->PlayBGSound(0, 0.2f);
}

void ManagerOfScene::BannerUpdate() { scene_panel::BannerUpdate(*this); }

void ManagerOfScene::MoveUpCamera(bool native) { scene_panel::MoveUpCamera(*this, native); }

void ManagerOfScene::MoveDownCamera() { scene_panel::MoveDownCamera(*this); }

namespace {
std::string Vec(engine::Vec2 v) {
  char buf[64];
  std::snprintf(buf, sizeof buf, "(%.1f, %.1f)", static_cast<double>(v.x), static_cast<double>(v.y));
  return buf;
}
std::string Vec(engine::Vec3 v) {
  char buf[96];
  std::snprintf(buf, sizeof buf, "(%.1f, %.1f, %.1f)", static_cast<double>(v.x), static_cast<double>(v.y), static_cast<double>(v.z));
  return buf;
}
}  // namespace

void ManagerOfScene::TurnOffPanel() {
  if (!scenes().IsLoaded(kMainMenu)) return;
  engine::Input& input = engine().Service<engine::Input>();
  if (input.touchCount() < 1) return;
  const engine::Touch& touch = input.GetTouch(0);
  engine::Camera* camera = engine::Camera::Main(engine());
  if (!camera) throw engine::MissingObject("the main menu has no main camera");
  const engine::Vec3 world = camera->ScreenToWorldPoint({touch.position.x, touch.position.y, 0});
  log().Log(" Pozicija 1  " + Vec(touch.position) + " Pozicija 2 " + Vec(world));
  const float x = world.x, y = world.y;
  const bool inRegion = (x > 0.7f && y > -1.65f) || (y < -1.65f && x > -2.45f);
  if (!inRegion || touch.phase != engine::TouchPhase::Moved || !(touch.deltaPosition.x < 0)) return;
  const double m = static_cast<double>(touch.deltaPosition.x) * time().deltaTime();
  log().Log("Movement : " + std::to_string(m));
  if (m < -2) MainMenuPanelOnOff(0);
}

void ManagerOfScene::MainMenuPanelOnOff(int i) {
  if (i != 0) {
    Effect(EffectClip::Click);
    Effect(EffectClip::PanelOpen);
    MainMenuPanel->SetActive(true);
    mainMenuAnimator->Play("MainMenuPanelON");
    for (auto& bolt : lightning) bolt->SetActive(false);
  } else if (animFinished) {
    Effect(EffectClip::PanelOpen);
    StartSequence(MainMenuAnimationOFF(), "MainMenuAnimationOFF");
    animFinished = false;
  }
}

engine::Sequence ManagerOfScene::MainMenuAnimationOFF() {
  mainMenuAnimator->Play("MainMenuPanelAnimationOFF");
  co_await engine::Wait(0.35);
  MainMenuPanel->SetActive(false);
  for (auto& bolt : lightning) bolt->SetActive(true);
}

void ManagerOfScene::SettingButton(int X) {
  Effect(EffectClip::Click);
  const bool opening = X == 0;
  SettingsPanel->SetActive(opening);
  if (scenes().IsLoaded(kRegularList) || scenes().IsLoaded(kSkinList)) TurnOffColidersForCommercials(opening);
}

void ManagerOfScene::SoundButton() {
  scene_panel::SoundButton(*this);
  SoundManager::instance->PlayBGSound(0, 0.2f);  // the music follows the new setting
}

void ManagerOfScene::VibrationButton() { scene_panel::VibrationButton(*this, vibrationActive); }

void ManagerOfScene::LightButton() { scene_panel::LightButton(*this); }

void ManagerOfScene::AllowDenyForPermision(int i) {
  Effect(EffectClip::Question);  // only the selection scenes sound the answer
  scene_panel::AllowDenyForPermision(*this, i);
}

void ManagerOfScene::LightOnOFF(bool on) { scene_panel::LightOnOFF(*this, on); }

engine::Sequence ManagerOfScene::WaitToTurnOnLight() {
  co_await engine::Wait(0.3);
  scene_panel::ShowLightOn(*this);
}

void ManagerOfScene::LanguageBtn(bool on) {
  Effect(EffectClip::Click);
  LanguagePanel->SetActive(!on);
}

void ManagerOfScene::BackButton() {
  if (!scenes().IsLoaded(kMainMenu)) {
    Effect(EffectClip::Click);
    scenes().LoadScene(kMainMenu);
  } else if (LanguagePanel && LanguagePanel->activeInHierarchy()) {
    LanguageBtn(true);
  }
  if (!scenes().IsLoaded(kMainMenu)) {
    try {
      NativeInterstitial::instance->ShowNative();
    } catch (const std::exception&) {
      log().Log("Nema reklama!");
    }
  }
}

void ManagerOfScene::CrossPromoLinks(int i) {
  SomethingIsTurnedOn = true;
  application::ServicesOf(engine()).OpenURL(i == 0 ? urlCrossPromo1 : i == 1 ? urlCrossPromo2 : urlCrossPromo3);
}

void ManagerOfScene::Rate() {
  application::AppServices& services = application::ServicesOf(engine());
  // Off the phone, and inside the development editor, there is no store app to start.
  if (services.platform() != application::RuntimePlatform::Android || services.isEditor()) return;
  const std::string id = services.identifier();
  SomethingIsTurnedOn = true;
  android::JavaBridge* phone = AndroidBridge(engine());
  if (!phone) return;
  try {
    StartFromActivity(*phone, ViewIntent(*phone, "market://details?id=" + id));
  } catch (const android::BridgeError& e) {
    log().Error(e.what());
    StartFromActivity(*phone, ViewIntent(*phone, StoreWebPage(engine(), "http", id)));
  }
}

void ManagerOfScene::MoreGames() {
  Effect(EffectClip::LeaveApp);
  SomethingIsTurnedOn = true;
  if (application::ServicesOf(engine()).isEditor()) return;
  android::JavaBridge* phone = AndroidBridge(engine());
  if (!phone) return;
  std::string page;
  if (const auto* settings = engine().FindService<application::Settings>()) page = settings->developerPage;
  try {
    android::JavaRef intent = ViewIntent(*phone, page);
    phone->Call(intent, "setPackage", "com.android.vending");
    phone->Call(intent, "setClassName", "com.android.vending", "com.google.android.finsky.activities.MainActivity");
    StartFromActivity(*phone, intent);
  } catch (const android::BridgeError& e) {
    // A phone without the store app: the menu stays as it was.
    log().Error(std::string("More games could not be opened: ") + e.what());
  }
}

void ManagerOfScene::Share() {
  application::AppServices& services = application::ServicesOf(engine());
  if (services.isEditor()) return;
  SomethingIsTurnedOn = true;
  Effect(EffectClip::LeaveApp);
  android::JavaBridge* phone = AndroidBridge(engine());
  if (!phone) return;
  const std::string text = StoreWebPage(engine(), "https", services.identifier());
  try {
    android::JavaRef intentClass = phone->FindClass("android.content.Intent");
    android::JavaRef intent = phone->New(intentClass);
    phone->Call(intent, "setAction", phone->GetStatic<std::string>(intentClass, "ACTION_SEND"));
    phone->Call(intent, "setType", "text/plain");
    phone->Call(intent, "putExtra", phone->GetStatic<std::string>(intentClass, "EXTRA_TEXT"), text);
    android::JavaRef chooser = phone->CallStatic<android::JavaRef>(intentClass, "createChooser", intent, "Share via");
    StartFromActivity(*phone, chooser);
  } catch (const android::BridgeError& e) {
    log().Error(std::string("Share could not be opened: ") + e.what());
  }
}

void ManagerOfScene::PrivacyPolicy() {
  SomethingIsTurnedOn = true;
  Effect(EffectClip::LeaveApp);
  std::string page;
  if (const auto* settings = engine().FindService<application::Settings>()) page = settings->privacyPolicy;
  application::ServicesOf(engine()).OpenURL(page);
}

