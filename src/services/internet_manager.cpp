#include "services/internet_manager.h"

#include <string>

#include "hooks/game_hooks.h"
#include "platform/android/host_activity.h"
#include "platform/android/java_bridge.h"
#include "platform/application/app_services.h"
#include "platform/engine/engine.h"

namespace {

void Show(const engine::Ref<engine::GameObject>& object, bool on) { object->SetActive(on); }

}  // namespace

void InternetManager::Start() {
  // Hiding the objects matches NoInternet's default of false, so the first offline check has a
  // change to show.
  Show(InternetBG, false);
  Show(Loading, false);
  Show(Text, false);
  Show(Panel, false);
}

void InternetManager::Update() {
  if (scenes().IsLoaded("LoadingScene")) return;
  CheckInternetConnection();
}

void InternetManager::CheckInternetConnection() {
  using application::NetworkReachability;
  const auto* services = engine().FindService<application::AppServices>();
  // Without the service the network state is unknown, so both NoInternet and the screen are left
  // alone.
  if (!services) return;
  switch (services->internetReachability()) {
    case NetworkReachability::NotReachable:
      // Only the first offline check gets past this line. Later ones leave the objects alone, so
      // they do not undo what WaitForInternet is showing.
      if (NoInternet) return;
      log().Log("No internet connection available");
      NoInternet = true;
      Show(InternetBG, true);
      Show(Loading, false);
      Show(Text, false);
      Show(Panel, true);
      return;
    case NetworkReachability::ReachableViaCarrierDataNetwork:
    case NetworkReachability::ReachableViaLocalAreaNetwork:
      if (!NoInternet) return;
      // Runs before NoInternet is cleared: if a placement's StartUp throws, the flag stays set and
      // the next online check tries the restart again.
      RestartPlacements();
      NoInternet = false;
      Show(InternetBG, false);
      Show(Loading, false);
      Show(Text, false);
      Show(Panel, false);
      return;
  }
}

void InternetManager::RestartPlacements() { GameHooks::Of(engine()).RestartPlacements(log()); }

void InternetManager::OK() {
  const auto* services = engine().FindService<application::AppServices>();
  auto* bridge = engine().FindService<android::JavaBridge>();
  if (!services || services->platform() != application::RuntimePlatform::Android || !bridge) {
    log().Log("WiFi prompt not supported on this platform.");
    return;
  }
  focusWork = true;
  try {
    android::JavaRef activity = android::CurrentActivity(*bridge);
    android::JavaRef settings = bridge->FindClass("android.provider.Settings");
    const std::string action = bridge->GetStatic<std::string>(settings, "ACTION_WIFI_SETTINGS");
    android::JavaRef intentClass = bridge->FindClass("android.content.Intent");
    android::JavaRef intent = bridge->New(intentClass, action);
    bridge->Call<void>(activity, "startActivity", intent);
  } catch (const android::BridgeError& e) {
    // The person may still reach the settings by hand: the re-check after the next return to
    // the app stays due, and the OK control can be tried again.
    log().Error(std::string("The Wi-Fi settings could not be opened: ") + e.what());
  }
}

void InternetManager::OnApplicationFocus(bool hasFocus) {
  // Focus gains that do not follow a successful OK are ignored. Clearing the flag next gives one
  // waiting sequence for one trip to the settings.
  if (!hasFocus || !focusWork) return;
  focusWork = false;
  StartSequence(WaitForInternet(), "WaitForInternet");
}

engine::Sequence InternetManager::WaitForInternet() {
  // The panel goes first, so its OK control is out of reach while the indicator shows.
  Show(Panel, false);
  Show(Loading, true);
  Show(Text, true);
  Anim->Play("LoadingForInternet");
  co_await engine::Wait(5);
  Show(Panel, true);
  Show(Loading, false);
  Show(Text, false);
}

void InternetManager::Register(engine::ClassBuilder<InternetManager>& c) {
  c.field("NoInternet", &InternetManager::NoInternet)
      .field("InternetBG", &InternetManager::InternetBG)
      .field("Loading", &InternetManager::Loading)
      .field("Text", &InternetManager::Text)
      .field("Panel", &InternetManager::Panel)
      .field("Anim", &InternetManager::Anim)
      .field("focusWork", &InternetManager::focusWork)
      .op("OK", &InternetManager::OK)
      .op("CheckInternetConnection", &InternetManager::CheckInternetConnection)
      .op("WaitForInternet", &InternetManager::WaitForInternet);
}

ENGINE_REGISTER(InternetManager);
