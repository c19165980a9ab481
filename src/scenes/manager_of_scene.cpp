#include "scenes/manager_of_scene.h"

#include <cstdio>
#include <exception>
#include <stdexcept>
#include <string>
#include <string_view>

#include "ads/admob_banner.h"
#include "ads/full_screen.h"
#include "ads/native_interstitial.h"
#include "ads/rewarded.h"
#include "localization/tx_loc.h"
#include "platform/android/host_activity.h"
#include "platform/android/java_bridge.h"
#include "platform/application/app_services.h"
#include "platform/application/services_of.h"
#include "platform/engine/engine.h"
#include "platform/input/input.h"
#include "platform/storage/preferences.h"
#include "platform/ui/camera.h"
#include "platform/ui/graphic.h"
#include "platform/ui/scroll.h"
#include "platform/ui/world.h"
#include "prefs/access.h"
#include "prefs/formats.h"
#include "prefs/keys.h"
#include "scenes/back_key.h"
#include "scenes/settings_panel.h"
#include "services/ads.h"
#include "services/banner_is.h"
#include "services/iron_source_manager.h"
#include "services/video_is.h"
#include "shocker/flash_manager.h"
#include "shocker/phone.h"
#include "shocker/sound_manager.h"

engine::Ref<ManagerOfScene> ManagerOfScene::instance;
bool ManagerOfScene::vibrationActive = false;

namespace {

constexpr const char* kMainMenu = "ChoseRegularOrSkin";
constexpr const char* kRegularList = "ChoseGun1";
constexpr const char* kSkinList = "ChoseGun2";
constexpr int kLockSlots = 4;
constexpr const char* kLockNames[kLockSlots] = {"LockPanel", "LockPanel1", "LockPanel2", "LockPanel3"};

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

void ManagerOfScene::Effect(int clip) { SoundManager::instance->PlayEffect(clip, 1); }

int ManagerOfScene::RegularModelForSlot(int slot) {
  static constexpr int kModels[kLockSlots] = {2, 11, 14, 3};
  return slot >= 0 && slot < kLockSlots ? kModels[slot] : -1;
}

int ManagerOfScene::SkinModelForSlot(int slot) {
  static constexpr int kModels[kLockSlots] = {2, 6, 14, 1};
  return slot >= 0 && slot < kLockSlots ? kModels[slot] : -1;
}

int ManagerOfScene::TemplateForSlot(bool regular, int slot) {
  static constexpr int kRegular[kLockSlots] = {0, 7, 10, 14};
  static constexpr int kSkin[kLockSlots] = {0, 6, 10, 13};
  if (slot < 0 || slot >= kLockSlots) return slot;
  return regular ? kRegular[slot] : kSkin[slot];
}

void ManagerOfScene::Awake() {
  engine::ClaimSlot(instance, *this);
  if (const auto* settings = engine().FindService<application::Settings>()) {
    urlCrossPromo1 = settings->crossPromo[0];
    urlCrossPromo2 = settings->crossPromo[1];
    urlCrossPromo3 = settings->crossPromo[2];
  }
}

void ManagerOfScene::Start() {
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

// ---------------------------------------------------------------- list building

std::vector<int> ManagerOfScene::ShuffleRegularGuns(int length) {
  std::vector<int> a(static_cast<size_t>(length < 0 ? 0 : length));
  for (size_t i = 0; i < a.size(); ++i) a[i] = static_cast<int>(i);
  for (int i = 0; i + 1 < length; ++i) {
    const int j = random().Range(i, length);
    std::swap(a[static_cast<size_t>(i)], a[static_cast<size_t>(j)]);
  }
  return a;
}

std::vector<engine::Ref<engine::GameObject>>& ManagerOfScene::Locks() { return scenes().IsLoaded(kSkinList) ? LockPanelSkin : LockPanel; }

// The stored order when it fits the templates; otherwise a new one, stored and saved. A
// damaged order would leave the list half built and the rest of the first frame undone.
std::vector<int> ManagerOfScene::StoredOrder(std::string_view flagKey, std::string_view orderKey, int n) {
  engine::Preferences& store = prefs();
  if (prefs::ReadInt(store, flagKey) != 0) {
    const std::string text = store.GetString(std::string(orderKey), std::string(prefs::kTextDefault));
    prefs::ListOrderParse parsed = prefs::ParseListOrder(text);
    if (parsed.ok() && prefs::IsPermutation(parsed.order, n)) return parsed.order;
    log().Warning("Stored order \"" + std::string(orderKey) + "\" (" + text + ") is not an order of the " + std::to_string(n) +
                  " tiles; a new order replaces it");
  }
  std::vector<int> order = ShuffleRegularGuns(n);
  store.SetString(std::string(orderKey), prefs::ListOrderToText(order));
  prefs::WriteInt(store, flagKey, 1);
  store.Save();
  return order;
}

engine::GameObject* ManagerOfScene::TileInstance(int templateIndex) const {
  if (templateIndex < 0 || static_cast<size_t>(templateIndex) >= shockersArray.size()) return nullptr;
  engine::GameObject* original = shockersArray[static_cast<size_t>(templateIndex)].get();
  if (!original) return nullptr;
  return engine().Find(original->name() + "(Clone)");
}

void ManagerOfScene::CheckShuffleOnStart() {
  std::vector<int>* order;
  std::vector<engine::Ref<engine::GameObject>>* locks;
  const int n = static_cast<int>(shockersArray.size());
  if (scenes().IsLoaded(kRegularList)) {
    shuffledIndices = StoredOrder(prefs::kHasEnteredGame, prefs::kShuffledIndices, n);
    order = &shuffledIndices;
    locks = &LockPanel;
  } else if (scenes().IsLoaded(kSkinList)) {
    shuffledIndicesSkin = StoredOrder(prefs::kHasEnteredGameSkin, prefs::kShuffledIndicesSkin, n);
    order = &shuffledIndicesSkin;
    locks = &LockPanelSkin;
  } else {
    return;  // the main menu has no list
  }

  auto* view = gameObject().GetComponentInChildren<engine::ScrollRect>();
  if (!view || !view->content) throw engine::MissingObject("the list of \"" + gameObject().Path() + "\" has no scrolling view with a content area");
  engine::GameObject& parent = *view->content;

  locks->assign(kLockSlots, engine::Ref<engine::GameObject>());
  for (int i = 0; i < n; ++i) {
    const int t = (*order)[static_cast<size_t>(i)];
    engine::GameObject& copy = engine().Instantiate(*shockersArray[static_cast<size_t>(t)], &parent);
    copy.SetActive(true);
    try {
      engine::GameObject* tile = TileInstance(t);
      if (!tile) continue;
      engine::GameObject* fifth = tile->GetChild(4);
      for (int slot = 0; slot < kLockSlots; ++slot) {
        if (fifth->name() == kLockNames[slot]) (*locks)[static_cast<size_t>(slot)] = engine::Ref<engine::GameObject>(fifth);
      }
    } catch (const std::out_of_range&) {
      // fewer than five children: a tile that is never locked
    }
  }
  SetCommercialsOnPositions();
}

void ManagerOfScene::SetCommercialsOnPositions() {
  ListOfCommercials = Commercials;
  for (size_t k = 0; k < ListOfCommercials.size(); ++k) {
    if (engine::GameObject* tile = ListOfCommercials[k].get()) tile->SetSiblingIndex(21 + 5 * static_cast<int>(k));
  }
  ListOfCommercials.clear();
}

void ManagerOfScene::TurnOnCommercial() {
  for (auto& tile : Commercials) tile->SetActive(true);
  content->transform().rect().sizeDelta = {0, 3030};
}

void ManagerOfScene::CloseInterstitial() { NativeInterstitial::instance->adNativePanel->SetActive(false); }

void ManagerOfScene::TurnOffColidersForCommercials(bool off) {
  for (auto& ref : Commercials) {
    if (!ref) throw engine::MissingObject("an ad tile of the list is gone");
    engine::GameObject& c = *ref->GetChild(0);
    for (const auto& d : c.children()) {
      engine::BoxCollider2D* box = d->GetComponent<engine::BoxCollider2D>();
      if (!box) box = d->GetChild(0)->GetComponent<engine::BoxCollider2D>();
      if (box) box->set_enabled(!off);
    }
  }
}

// ---------------------------------------------------------------- choosing and unlocking

void ManagerOfScene::RegularOrSkinGunChose(int i) {
  Effect(5);
  prefs::WriteInt(prefs(), prefs::kRegularOrSkinGun, i);
  prefs().Save();
  scenes().LoadScene(i != 0 ? kSkinList : kRegularList);
}

void ManagerOfScene::GunChose(int i) {
  Effect(5);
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
    Effect(5);
    Effect(3);
    MainMenuPanel->SetActive(true);
    mainMenuAnimator->Play("MainMenuPanelON");
    for (auto& bolt : lightning) bolt->SetActive(false);
  } else if (animFinished) {
    Effect(3);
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
  Effect(5);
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
  Effect(10);  // only the selection scenes sound the answer
  scene_panel::AllowDenyForPermision(*this, i);
}

void ManagerOfScene::LightOnOFF(bool on) { scene_panel::LightOnOFF(*this, on); }

engine::Sequence ManagerOfScene::WaitToTurnOnLight() {
  co_await engine::Wait(0.3);
  scene_panel::ShowLightOn(*this);
}

void ManagerOfScene::LanguageBtn(bool on) {
  Effect(5);
  LanguagePanel->SetActive(!on);
}

void ManagerOfScene::BackButton() {
  if (!scenes().IsLoaded(kMainMenu)) {
    Effect(5);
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
  Effect(9);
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
  Effect(9);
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
  Effect(9);
  std::string page;
  if (const auto* settings = engine().FindService<application::Settings>()) page = settings->privacyPolicy;
  application::ServicesOf(engine()).OpenURL(page);
}

void ManagerOfScene::Register(engine::ClassBuilder<ManagerOfScene>& c) {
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
  c.staticField("SomethingIsTurnedOn", &SomethingIsTurnedOn);
  c.staticField("animFinished", &animFinished);
  c.staticField("vibrationActive", &vibrationActive);
}

ENGINE_REGISTER(ManagerOfScene);
