#include "ads/admob_tiles.h"

#include <exception>
#include <type_traits>
#include <string>
#include <vector>

#include "ads/full_screen.h"
#include "ads/native_loading.h"
#include "flags/flags.h"
#include "hooks/game_hooks.h"
#include "platform/application/settings.h"

engine::Ref<Admob1> Admob1::instance;
engine::Ref<Admob2> Admob2::instance1;
engine::Ref<Admob3> Admob3::instance1;

namespace ads {

namespace {
// Overloads picked by the pointer's type alone; the pointer is not read. They let the shared Awake
// reach a static slot that is called instance in one class and instance1 in the other two.
engine::Ref<Admob1>& Slot(Admob1*) { return Admob1::instance; }
engine::Ref<Admob2>& Slot(Admob2*) { return Admob2::instance1; }
engine::Ref<Admob3>& Slot(Admob3*) { return Admob3::instance1; }
}  // namespace

template <class Tile>
void NativeTile<Tile>::Awake() {
  Tile& self = static_cast<Tile&>(*this);
  engine::ClaimSlot(Slot(&self), self);
  // Without the settings service the array keeps its default strings. Its size is three either
  // way, so the bounds checks below count slots, not ids that were filled in.
  if (const auto* settings = engine().template FindService<application::Settings>()) idNative = settings->adUnits.nativeTiles;
}

template <class Tile>
void NativeTile<Tile>::Start() {
  // Comes before the request and throws MissingObject when there is no network, in which case
  // neither the index is reset nor a load started.
  InitializeNetwork(*this);
  // The index is static and outlives the object. After a visit where all ids failed it stands at
  // 3, and without this reset RequestNativeAd would return at once.
  idAppIndex = 0;
  RequestNativeAd();
}

template <class Tile>
void NativeTile<Tile>::RequestNativeAd() {
  if (idAppIndex >= static_cast<int>(idNative.size())) return;
  StartNativeLoad<NativeTile>(*this, answers_, idNative[static_cast<size_t>(idAppIndex)], &NativeTile::HandleOnUnifiedNativeAdLoaded,
                              &NativeTile::HandleOfNativeFailed, &NativeTile::HandleOnNativeClicked, &NativeTile::adLoader_);
}

template <class Tile>
void NativeTile<Tile>::Update() {
  answers_.Watch(*this);
}

template <class Tile>
void NativeTile<Tile>::HandleOnUnifiedNativeAdLoaded(std::shared_ptr<sdk::NativeAd> ad) {
  adNative = std::move(ad);
  nativeLoaded = true;
  log().Log(std::string("UCitaoooo ") + Tile::kName + " broj: " + std::to_string(idAppIndex));
  if constexpr (Tile::kColliderGuard) {
    // An ad that arrives under a full-screen panel must not make its tile take touches; the
    // switch is not caught here.
    if (NativeFullScreenPanelShown()) {
      GameHooks::Of(this->engine()).SwitchTileColliders(true);
      log().Log("Iskljucujem kolajdere");
    }
  }
  static_cast<Tile&>(*this).FillOrFallbackStep();
}

template <class Tile>
void NativeTile<Tile>::HandleOfNativeFailed() {
  log().Log(std::string("Nije ucitao ") + Tile::kName + ": " + std::to_string(idAppIndex));
  // Cleared before the chain goes on, since FillOrFallback reads it to choose the cross-promo.
  // With three ids, a failure at index 0 makes it 1 and requests again; a failure at index 2 makes
  // it 3, which is past the end, and the fallback runs.
  nativeLoaded = false;
  ++idAppIndex;
  if (idAppIndex < static_cast<int>(idNative.size())) {
    if constexpr (Tile::kNextTryLine) log().Log(std::string("Pokusava da ucita sledeci ") + Tile::kName + " : " + std::to_string(idAppIndex));
    RequestNativeAd();
  } else {
    log().Log(std::string("Nije ucitao nijedan ") + Tile::kName + ", ukljucuje CrossPromo ");
    static_cast<Tile&>(*this).FillOrFallbackStep();
  }
}

template <class Tile>
void NativeTile<Tile>::HandleOnNativeClicked() {
  flags::leftApp = true;
}

template <class Tile>
void NativeTile<Tile>::FillOrFallback() {
  if (nativeLoaded) {
    try {
      NativeFill(*adNative, *this);
      CrossPromo->SetActive(false);
      button->SetActive(false);
      adNativePanel->SetActive(true);
      if constexpr (std::is_same_v<Tile, Admob1>) log().Log("Prikazuje AdMob1");
    } catch (const std::exception& e) {
      log().Log(e.what());
    }
  } else if (gameObject().activeInHierarchy()) {
    try {
      adNativePanel->SetActive(false);
      button->SetActive(true);
      CrossPromo->SetActive(true);
    } catch (const std::exception& e) {
      log().Log(std::string("Error : ") + e.what());
    }
  }
}

template <class Tile>
void NativeTile<Tile>::RegisterTile(engine::ClassBuilder<Tile>& c) {
  using Base = NativeTile<Tile>;
  c.template base<NativePlacement>();
  c.template property<bool>("adNative", [](const Tile& t) { return t.adNative != nullptr; })
      .template field<engine::Ref<engine::GameObject>>("CrossPromo", &Base::CrossPromo)
      .template field<engine::Ref<engine::GameObject>>("button", &Base::button)
      .staticField("idAppIndex", &Base::idAppIndex)
      .template property<std::vector<std::string>>("idNative", [](const Tile& t) {
        return std::vector<std::string>(t.idNative.begin(), t.idNative.end());
      })
      .op("RequestNativeAd", static_cast<void (Tile::*)()>(&Base::RequestNativeAd));
}

// Other sources see just the declarations in the header, so a new tile class needs its own line
// here, as well as a Slot overload, to link.
template class NativeTile<Admob1>;
template class NativeTile<Admob2>;
template class NativeTile<Admob3>;

}  // namespace ads

void Admob1::Register(engine::ClassBuilder<Admob1>& c) {
  RegisterTile(c);
  c.instanceSlot(&instance);
}
void Admob2::Register(engine::ClassBuilder<Admob2>& c) {
  RegisterTile(c);
  c.instanceSlot(&instance1);
}
void Admob3::Register(engine::ClassBuilder<Admob3>& c) {
  RegisterTile(c);
  c.instanceSlot(&instance1);
}

ENGINE_REGISTER(Admob1);
ENGINE_REGISTER(Admob2);
ENGINE_REGISTER(Admob3);
