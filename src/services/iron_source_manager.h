#pragma once
// IronSourceManager: starts the second ad network's SDK each time it is enabled, forwards the
// app's pause state to it, and holds the three placement wrappers (set in scene data) that
// the first network's placements hand over to.
//
// Start-up reads the mediation settings resource ("MediationSettings.json" among the text
// resources): {"androidAppKey": TEXT, "initialiseSdk": BOOL}. A deployment's key in the
// settings (or SHOCKER_IRONSOURCE_APP_KEY) takes the resource key's place. The key is a secret:
// it is handed to the SDK and to nothing else (no field, no log line).

#include <functional>
#include <string>

#include "platform/engine/component.h"
#include "platform/engine/registry.h"

class BannerIS;
class InterstitalIS;
class VideoIS;

namespace sdk {
class SecondNetwork;
}

class IronSourceManager : public engine::Component {
 public:
  static constexpr const char* kSettingsResource = "MediationSettings.json";

  static std::string appKey;

  engine::Ref<BannerIS> Banner;
  engine::Ref<InterstitalIS> Interstital;
  engine::Ref<VideoIS> Video;

  void OnEnable() override { RequestInitialize(engine()); }
  void OnApplicationPause(bool paused) override;

  static void RequestInitialize(engine::Engine& engine);

  void RequestBanner();
  void ShowBanner();
  void HideBanner();
  void RequestInterstital();
  void ShowInterstital();
  void RequestVideo();
  void ShowVideo(std::function<void()> Call);  // only while Video.LoadedAd
  bool HaveWW();

  static void Register(engine::ClassBuilder<IronSourceManager>& c);

 private:
  void RequestInitializeHere() { RequestInitialize(engine()); }  // for scripts and bindings
};

// The second network's SDK of this engine; throws std::logic_error when the run has none.
sdk::SecondNetwork& SecondNetworkOf(engine::Engine& engine);
