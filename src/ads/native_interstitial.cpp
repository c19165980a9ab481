#include "ads/native_interstitial.h"

#include <exception>
#include <string>

#include "ads/full_screen.h"
#include "ads/native_loading.h"
#include "flags/flags.h"
#include "platform/application/settings.h"
#include "services/interstitial_is.h"
#include "services/iron_source_manager.h"

engine::Ref<NativeInterstitial> NativeInterstitial::instance;
int NativeInterstitial::idAppIndex = 0;
bool NativeInterstitial::nativeIntAvailable = false;

void NativeInterstitial::Awake() {
  engine::ClaimSlot(instance, *this);
  if (const auto* settings = engine().FindService<application::Settings>()) idNative = settings->adUnits.nativeFullScreen;
}

void NativeInterstitial::StartUp() {
  ads::InitializeNetwork(*this);
  // Both readiness flags drop before the new chain starts, so an ad from before the restart is no
  // longer offered; until a load is filled, ShowNative goes to the second network.
  nativeIntAvailable = false;
  nativeLoaded = false;
  idAppIndex = 0;
  RequestNativeAd();
}

void NativeInterstitial::RequestNativeAd() {
  // Re-armed before every request, so that the second network hands its next failure back once.
  InterstitalIS::IsLoaded = true;
  if (idAppIndex < static_cast<int>(idNative.size())) {
    const std::string& unit = idNative[static_cast<size_t>(idAppIndex)];
    log().Log("Pokusava da ucita native broj: " + std::to_string(idAppIndex));
    ads::StartNativeLoad(*this, answers_, unit, &NativeInterstitial::HandleOnUnifiedNativeAdLoaded,
                         &NativeInterstitial::HandleOnUnifiedNativeAdFailed, &NativeInterstitial::HandleOnUnifiedNativeAdClicked,
                       &NativeInterstitial::adLoader_);
  } else {
    log().Log("NIJE USPEO NIJEDAN NATIVE , SADA PROBA IRON SOURCE! ");
    answers_.Forget();  // the second network answers through its wrapper now
    IronSourceManager->Interstital->RequestInterstital();
  }
}

void NativeInterstitial::Update() { answers_.Watch(*this); }

void NativeInterstitial::HandleOnUnifiedNativeAdLoaded(std::shared_ptr<sdk::NativeAd> ad) {
  adNative = std::move(ad);
  // Must be set before CallNative, which returns without filling when it is false.
  nativeLoaded = true;
  log().Log("UCitaoooo NativeInterstital" + std::string(56, '_') + " " + std::to_string(idAppIndex));
  CallNative();
}

void NativeInterstitial::HandleOnUnifiedNativeAdFailed() {
  log().Log("Nije uspeo da ucita native broj: " + std::to_string(idAppIndex));
  // Advancing before asking again is what ends the chain; otherwise the same id would be requested
  // over and over.
  ++idAppIndex;
  nativeLoaded = false;
  RequestNativeAd();
}

void NativeInterstitial::HandleOnUnifiedNativeAdClicked() { flags::leftApp = true; }

void NativeInterstitial::CallNative() {
  if (!nativeLoaded) return;
  ads::NativeFill(*adNative, *this);
  nativeIntAvailable = true;
}

namespace {
// The tiles' touches go off after either ad, the panel or the second network's, below.
const ads::FullScreenRoutine kPanel{.musicOnOpen = ads::FullScreenRoutine::MusicOnOpen::Stop, .musicOnClose = ads::FullScreenRoutine::MusicOnClose::RestartMenuMusic,
                                    .leftAppOnOpen = true, .leftAppOnClose = false, .tilesOffOnOpen = false};
}  // namespace

void NativeInterstitial::ShowNative() {
  nativeLoaded = false;
  if (nativeIntAvailable) {
    ads::OpenFullScreen(*this, adNativePanel, button, kPanel);
    nativeIntAvailable = false;
  } else {
    IronSourceManager->Interstital->ShowInterstital();
  }
  ads::SwitchTileColliders(engine(), true, nullptr, "Nema sta da ikljuci");
}

void NativeInterstitial::HideNative() {
  ads::CloseFullScreen(*this, adNativePanel, button, kPanel);
}

void NativeInterstitial::CloseInterstital() {
  // The index still points at the id that loaded last. If that was 3, the next chain would skip
  // ids 0 to 2 without this reset.
  idAppIndex = 0;
  RequestNativeAd();
  log().Log("Ucitava novu reklamu kada zatvori Native Interstitial");
  HideNative();
}

void NativeInterstitial::TryAgain() {
  nativeIntAvailable = false;
  nativeLoaded = false;
  idAppIndex = 0;
  // The flags are cleared at once but the request is delayed, so ShowNative falls back to the
  // second network in the meantime. Invoke takes the method as a string, so renaming
  // RequestNativeAd means changing it here and in Register.
  Invoke("RequestNativeAd", 7);
}

// The same reset as TryAgain, but the request goes out immediately.
void NativeInterstitial::PermanentReload() {
  nativeIntAvailable = false;
  nativeLoaded = false;
  idAppIndex = 0;
  RequestNativeAd();
}

void NativeInterstitial::Register(engine::ClassBuilder<NativeInterstitial>& c) {
  c.base<NativePlacement>();
  c.field("IronSourceManager", &NativeInterstitial::IronSourceManager)
      .property<bool>("adNative", [](const NativeInterstitial& n) { return n.adNative != nullptr; })
      .property<std::vector<std::string>>("idNative", [](const NativeInterstitial& n) {
        return std::vector<std::string>(n.idNative.begin(), n.idNative.end());
      })
      .staticField("idAppIndex", &NativeInterstitial::idAppIndex)
      .field("button", &NativeInterstitial::button)
      .staticField("firstTime", &NativeInterstitial::firstTime)
      .staticField("nativeIntAvailable", &NativeInterstitial::nativeIntAvailable)
      .op("StartUp", &NativeInterstitial::StartUp)
      .op("ShowNative", &NativeInterstitial::ShowNative)
      .op("CloseInterstital", &NativeInterstitial::CloseInterstital)
      .op("HideNative", &NativeInterstitial::HideNative)
      .op("TryAgain", &NativeInterstitial::TryAgain)
      .op("PermanentReload", &NativeInterstitial::PermanentReload)
      .op("RequestNativeAd", &NativeInterstitial::RequestNativeAd)
      .op("CallNative", &NativeInterstitial::CallNative)
      .instanceSlot(&instance);
}

ENGINE_REGISTER(NativeInterstitial);
