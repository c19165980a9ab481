#include "ads/on_exit.h"

#include <string>

#include "ads/full_screen.h"
#include "ads/native_loading.h"
#include "flags/flags.h"
#include "platform/android/host_activity.h"
#include "platform/android/java_bridge.h"
#include "platform/application/app_services.h"
#include "platform/application/services_of.h"
#include "platform/application/settings.h"
#include "shocker/sound_manager.h"

engine::Ref<OnExit> OnExit::instance;

void OnExit::Awake() {
  engine::ClaimSlot(instance, *this);
  if (const auto* settings = engine().FindService<application::Settings>()) idNative = settings->adUnits.exitNative;
}

void OnExit::Start() {
  ads::InitializeNetwork(*this);
  RequestNativeAd();
}

void OnExit::RequestNativeAd() {
  log().Log("Pokusava da ucita native OnExit : ");
  // A new load replaces the one in flight: only the latest request's answer fills the panel.
  ads::StartNativeLoad(*this, answers_, idNative, &OnExit::HandleOnUnifiedNativeAdLoaded, &OnExit::HandleOnUnifiedNativeAdFailed,
                       &OnExit::HandleOnUnifiedNativeAdClicked,
                       &OnExit::adLoader_);
}

void OnExit::Update() { answers_.Watch(*this); }

void OnExit::HandleOnUnifiedNativeAdLoaded(std::shared_ptr<sdk::NativeAd> ad) {
  adNative = std::move(ad);
  // Set before CallNative, which fills nothing while it is false.
  nativeLoaded = true;
  log().Log("UCitaoooo OnExit ");
  CallNative();
}

void OnExit::HandleOnUnifiedNativeAdFailed() {
  log().Log("Nije uspeo da ucita OnExit ");
  nativeLoaded = false;
  // At once and without limit: the network's own load time paces the retries.
  RequestNativeAd();
}

void OnExit::HandleOnUnifiedNativeAdClicked() { flags::leftApp = true; }

void OnExit::CallNative() {
  if (!nativeLoaded) return;
  ads::NativeFill(*adNative, *this);
  if (adBlock) adBlock->SetActive(true);
}

namespace {
// The exit panel leaves the music and the flag alone and only gives the tiles' touches back.
const ads::FullScreenRoutine kPanel{.tilesOffOnOpen = false};
}  // namespace

void OnExit::ShowNative() {
  // Without an ad yet, the panel shows its question and buttons alone, not empty ad parts.
  if (adBlock) adBlock->SetActive(nativeLoaded);
  ads::OpenFullScreen(*this, adNativePanel, button, kPanel);
}

void OnExit::No() {
  // nativeLoaded is not cleared here, so until the new answer comes CallNative would fill the
  // panel with the old ad again.
  RequestNativeAd();
  HideNative();
}

void OnExit::HideNative() {
  ads::CloseFullScreen(*this, adNativePanel, button, kPanel);
}

void OnExit::Yes() { application::ServicesOf(engine()).Quit(); }

void OnExit::MoreApps() {
  SoundManager::instance->PlayEffect(EffectClip::LeaveApp);
  flags::leftApp = true;
  application::AppServices& services = application::ServicesOf(engine());
  if (services.isEditor()) return;
  auto* bridge = engine().FindService<android::JavaBridge>();
  if (!bridge) throw engine::MissingObject("the Java bridge is not running");
  const auto* settings = engine().FindService<application::Settings>();
  if (!settings) throw engine::MissingObject("the settings are not loaded");
  android::JavaRef intentClass = bridge->FindClass("android.content.Intent");
  const std::string view = bridge->GetStatic<std::string>(intentClass, "ACTION_VIEW");
  android::JavaRef intent = bridge->New(intentClass, view);
  android::JavaRef uriClass = bridge->FindClass("android.net.Uri");
  android::JavaRef uri = bridge->CallStatic<android::JavaRef>(uriClass, "parse", settings->developerPage);
  bridge->Call(intent, "setData", uri);
  bridge->Call(intent, "setPackage", std::string("com.android.vending"));
  bridge->Call(intent, "setClassName", std::string("com.android.vending"),
               std::string("com.google.android.finsky.activities.MainActivity"));
  android::JavaRef activity = android::CurrentActivity(*bridge);
  bridge->Call(activity, "startActivity", intent);
}

void OnExit::Register(engine::ClassBuilder<OnExit>& c) {
  c.base<NativePlacement>();
  c.property<bool>("adNative", [](const OnExit& o) { return o.adNative != nullptr; })
      .field("idNative", &OnExit::idNative)
      .field("adBlock", &OnExit::adBlock)
      .field("button", &OnExit::button)
      .op("ShowNative", &OnExit::ShowNative)
      .op("No", &OnExit::No)
      .op("Yes", &OnExit::Yes)
      .op("MoreApps", &OnExit::MoreApps)
      .op("RequestNativeAd", &OnExit::RequestNativeAd)
      .op("CallNative", &OnExit::CallNative)
      .instanceSlot(&instance);
}

ENGINE_REGISTER(OnExit);
