#include "ads/admob.h"

#include <string>

#include "ads/native_loading.h"
#include "flags/flags.h"
#include "platform/application/settings.h"
#include "platform/engine/random.h"

engine::Ref<Admob> Admob::instance;

// Every draw gives 0, 1 or 2, so the result can index CrossPromo directly: 33 gives 0, 34 gives 1,
// 67 gives 2.
int ads::CrossPromoFor(int draw) { return draw <= 33 ? 0 : draw <= 66 ? 1 : 2; }

void Admob::Awake() {
  engine::ClaimSlot(instance, *this);
  // Taken in Awake so that the ids are in place when Start makes the first request.
  if (const auto* settings = engine().FindService<application::Settings>()) idNative = settings->adUnits.nativeTiles;
}

void Admob::Start() {
  ads::InitializeNetwork(*this);
  idAppIndex = 0;
  RequestNativeAd();
}

void Admob::RequestNativeAd() {
  if (idAppIndex >= static_cast<int>(idNative.size())) return;
  ads::StartNativeLoad(*this, answers_, idNative[static_cast<size_t>(idAppIndex)], &Admob::HandleOnUnifiedNativeAdLoaded,
                       &Admob::HandleOfNativeFailed, &Admob::HandleOnNativeClicked,
                       &Admob::adLoader_);
}

void Admob::Update() { answers_.Watch(*this); }

void Admob::HandleOnUnifiedNativeAdLoaded(std::shared_ptr<sdk::NativeAd> ad) {
  adNative = std::move(ad);
  nativeLoaded = true;
  log().Log("UCitaoooo ADMOB CHARGE broj: " + std::to_string(idAppIndex));
}

void Admob::HandleOfNativeFailed() {
  log().Log("Nije ucitao ADMOB CHARGE  reklamu");
  nativeLoaded = false;
  // Three failures in a row take the index from 0 to 3, where no further request is made.
  ++idAppIndex;
  if (idAppIndex < static_cast<int>(idNative.size())) {
    log().Log("Pokusava da ucita sledeci ADMOB CHARGE : " + std::to_string(idAppIndex));
    RequestNativeAd();
  }
  // After the last unit id the fallback waits for CallNative.
}

void Admob::HandleOnNativeClicked() { flags::leftApp = true; }

void Admob::CallNative() {
  if (nativeLoaded) {
    for (size_t k = 0; k < 3; ++k) {
      CrossPromo.at(k)->SetActive(false);
      log().Log("Iskljucio CrossPromo panele");
    }
    idAppIndex = 0;
    ads::NativeFill(*adNative, *this);
    adNativePanel->SetActive(true);
  } else {
    adNativePanel->SetActive(false);
    for (size_t k = 0; k < 3; ++k) CrossPromo.at(k)->SetActive(false);
    const int draw = random().Range(1, 100);  // 1 to 99
    CrossPromo.at(static_cast<size_t>(ads::CrossPromoFor(draw)))->SetActive(true);
  }
}

void Admob::Register(engine::ClassBuilder<Admob>& c) {
  c.base<NativePlacement>();
  c.property<bool>("adNative", [](const Admob& a) { return a.adNative != nullptr; })
      .field("CrossPromo", &Admob::CrossPromo)
      .field("idAppIndex", &Admob::idAppIndex)
      .property<std::vector<std::string>>("idNative", [](const Admob& a) {
        return std::vector<std::string>(a.idNative.begin(), a.idNative.end());
      })
      .op("CallNative", &Admob::CallNative)
      .op("RequestNativeAd", &Admob::RequestNativeAd)
      .instanceSlot(&instance);
}

ENGINE_REGISTER(Admob);
