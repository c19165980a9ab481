/*
 * Reads the mediation settings, settles which app key applies and initialises the second network's
 * SDK with it, then serves as the single entry point to the banner, interstitial and video
 * wrappers. The key stays in the static appKey, because VideoIS initialises the rewarded video
 * with it again after a close. The forwarding methods add no checks except ShowVideo, which
 * requires a loaded video.
 */
#include "services/iron_source_manager.h"

#include <nlohmann/json.hpp>

#include "platform/application/app_services.h"
#include "platform/application/settings.h"
#include "platform/engine/engine.h"
#include "platform/sdk/second_network.h"
#include "services/banner_is.h"
#include "services/interstitial_is.h"
#include "services/video_is.h"

std::string IronSourceManager::appKey;

sdk::SecondNetwork& SecondNetworkOf(engine::Engine& engine) {
  auto* network = engine.FindService<sdk::SecondNetwork>();
  if (!network) throw std::logic_error("this run has no second ad network SDK");
  return *network;
}

namespace {

struct MediationSettings {
  std::string androidAppKey;
  bool initialiseSdk = false;
};

// None when the resource is missing. A resource that is there but unreadable is reported
// (without its contents) and counts as missing.
std::optional<MediationSettings> ReadMediationSettings(engine::Engine& engine) {
  const auto* app = engine.FindService<application::AppServices>();
  if (!app) return std::nullopt;
  std::optional<std::string> text = app->LoadTextResource(IronSourceManager::kSettingsResource);
  if (!text) return std::nullopt;
  try {
    const nlohmann::json doc = nlohmann::json::parse(*text);
    MediationSettings s;
    // An absent field or one of the wrong type keeps its default. With a number as androidAppKey
    // and initialiseSdk true, the key stays empty, and RequestInitialize warns and stops unless
    // the deployment supplies one.
    if (auto key = doc.find("androidAppKey"); key != doc.end() && key->is_string()) s.androidAppKey = key->get<std::string>();
    if (auto on = doc.find("initialiseSdk"); on != doc.end() && on->is_boolean()) s.initialiseSdk = on->get<bool>();
    return s;
  } catch (const nlohmann::json::exception&) {
    engine.log().Error(std::string("The mediation settings resource ") + IronSourceManager::kSettingsResource +
                       " is not a JSON object; the second ad network is not started");
    return std::nullopt;
  }
}

}  // namespace

void IronSourceManager::RequestInitialize(engine::Engine& engine) {
  std::optional<MediationSettings> settings = ReadMediationSettings(engine);
  // Without a readable resource nothing starts, even if the deployment has a key, and appKey keeps
  // its previous value.
  if (!settings) return;
  appKey = settings->androidAppKey;
  // The deployment key replaces the resource key only when it is not empty: resource "a" with an
  // empty deployment key gives "a", with "b" it gives "b".
  if (const auto* deployment = engine.FindService<application::Settings>(); deployment && !deployment->secondNetworkAppKey.empty()) {
    appKey = deployment->secondNetworkAppKey.Reveal();
  }
  // Checked after appKey is stored, so the key is available even when the SDK is not initialised
  // here.
  if (!settings->initialiseSdk) return;
  if (appKey.empty()) {
    engine.log().Warning("IronSourceInitilizer Cannot init without AppKey");
    return;
  }
  // The SDK is looked up only now, so a run without one throws here only if the settings ask for
  // initialisation and a key exists.
  SecondNetworkOf(engine).Init(appKey);
}

void IronSourceManager::OnApplicationPause(bool paused) { SecondNetworkOf(engine()).OnApplicationPause(paused); }

void IronSourceManager::RequestBanner() { Banner->RequestBanner(); }
void IronSourceManager::ShowBanner() { Banner->ShowBanner(); }
void IronSourceManager::HideBanner() { Banner->HideBanner(); }
void IronSourceManager::RequestInterstital() { Interstital->RequestInterstital(); }
void IronSourceManager::ShowInterstital() { Interstital->ShowInterstital(); }
void IronSourceManager::RequestVideo() { Video->RequestVideo(); }

void IronSourceManager::ShowVideo(std::function<void()> Call) {
  // When no video is loaded, Call is dropped without being run; a caller that needs to know can
  // ask HaveWW first.
  if (Video->LoadedAd) Video->ShowVideo(std::move(Call));
}

bool IronSourceManager::HaveWW() { return Video->LoadedAd; }

void IronSourceManager::Register(engine::ClassBuilder<IronSourceManager>& c) {
  // appKey is left out on purpose: nothing may read the key back.
  c.field("Banner", &IronSourceManager::Banner);
  c.field("Interstital", &IronSourceManager::Interstital);
  c.field("Video", &IronSourceManager::Video);
  c.op("RequestInitialize", &IronSourceManager::RequestInitializeHere);
  c.op("RequestBanner", &IronSourceManager::RequestBanner);
  c.op("ShowBanner", &IronSourceManager::ShowBanner);
  c.op("HideBanner", &IronSourceManager::HideBanner);
  c.op("RequestInterstital", &IronSourceManager::RequestInterstital);
  c.op("ShowInterstital", &IronSourceManager::ShowInterstital);
  c.op("RequestVideo", &IronSourceManager::RequestVideo);
  c.op("HaveWW", &IronSourceManager::HaveWW);
}

ENGINE_REGISTER(IronSourceManager);
