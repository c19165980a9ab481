#include "ads/admob_banner.h"

#include <string>

#include "ads/native_loading.h"
#include "flags/flags.h"
#include "platform/application/app_services.h"
#include "platform/application/settings.h"
#include "services/banner_is.h"
#include "services/iron_source_manager.h"

engine::Ref<AdmobBANER> AdmobBANER::instance;
bool AdmobBANER::AdMobBannerShowed = false;

void AdmobBANER::Awake() {
  engine::ClaimSlot(instance, *this);
  if (const auto* settings = engine().FindService<application::Settings>()) {
    idNative = settings->adUnits.nativeBanner;
    _adUnitId = settings->adUnits.banner;
  }
}

// The request comes last because RequestNativeAd reads idAppIndex at once, and its callbacks rely
// on the other fields being reset.
void AdmobBANER::StartUp() {
  ads::InitializeNetwork(*this);
  idAppIndex = 0;
  idAdMobBanner = 0;
  OffsetForNativeBanner = 0.068f;
  NativeBannerIsReady = false;
  RequestNativeAd();
}

void AdmobBANER::RequestNativeAd() {
  if (idAppIndex < static_cast<int>(idNative.size())) {
    const std::string& unit = idNative[static_cast<size_t>(idAppIndex)];
    log().Log("Pokusava da ucita nativeBanner broj: " + std::to_string(idAppIndex));
    ads::StartNativeLoad(*this, answers_, unit, &AdmobBANER::HandleOnUnifiedNativeAdLoaded, &AdmobBANER::HandleOnUnifiedNativeAdFailed,
                         &AdmobBANER::HandleOnNativeClicked,
                       &AdmobBANER::adLoader_);
  } else {
    log().Log("Pokusava da ucita AdMob banner jer nije uspeo nijedan Native");
    LoadAdMobBaner();
  }
}

void AdmobBANER::HandleOnUnifiedNativeAdLoaded(std::shared_ptr<sdk::NativeAd> ad) {
  adNative = std::move(ad);
  nativeLoaded = true;
  log().Log("UCitaoooo NativeBanner" + std::string(56, '_') + " " + std::to_string(idAppIndex));
  // Fills the widgets right away but leaves the panel as it is; ShowNativeBanner is what turns it
  // on.
  CallNative();
}

void AdmobBANER::HandleOnUnifiedNativeAdFailed() {
  log().Log("Nije uspeo da ucita nativeBanner broj: " + std::to_string(idAppIndex));
  // BannersControl tests this flag first, so it must be false for the AdMob or ironSource banner
  // to get its turn.
  nativeLoaded = false;
  // The step may go one past the last id; RequestNativeAd then turns to LoadAdMobBaner instead.
  ++idAppIndex;
  RequestNativeAd();
}

void AdmobBANER::HandleOnNativeClicked() { flags::leftApp = true; }

void AdmobBANER::CallNative() {
  if (!nativeLoaded) return;
  ads::NativeFill(*adNative, *this, ads::RegisterOrder::ChoicesFirst);
  NativeBannerIsReady = true;
}

void AdmobBANER::LoadAdMobBaner() {
  if (idAdMobBanner < static_cast<int>(_adUnitId.size())) {
    if (_bannerView) DestroyAd();
    _bannerView = ads::Network(engine()).CreateBannerView(_adUnitId[static_cast<size_t>(idAdMobBanner)], sdk::AdSize::Banner(),
                                                          sdk::AdPosition::Bottom);
    bannerHeight = _bannerView->GetHeightInPixels();
    const auto* app = engine().FindService<application::AppServices>();
    const int screen = app ? app->screenHeight() : 0;
    OffsetForBannerAdMob = screen > 0 ? bannerHeight / static_cast<float>(screen) : 0;
    const int index = idAdMobBanner;
    const uint64_t request = answers_.Next(_adUnitId[static_cast<size_t>(index)], services::Now(*this), [this] { BannerViewFailed(); });
    _bannerView->LoadAd(sdk::AdRequest{});
    ListenToAdEvents(request, index);
    Hide();
  } else {
    log().Log("Nije ucitao AdMob baner, ucitava IS Banner");
    answers_.Forget();  // the second network answers through its wrapper now
    ironSource->Banner->RequestBanner();
  }
}

void AdmobBANER::Update() { answers_.Watch(*this); }

void AdmobBANER::BannerViewFailed() {
  isBannerLoaded = false;
  ++idAdMobBanner;
  LoadAdMobBaner();
}

void AdmobBANER::ListenToAdEvents(uint64_t request, int index) {
  // The handlers stay for the view's life, so a failure on a later refresh of a loaded view
  // moves on too: while the view is the chain's current step (standard unit `index`, after the
  // native banner failed) and the chain waits on no other request. A view that has since been
  // replaced raises nothing more for the chain; the first answer to its load is its request's.
  std::weak_ptr<sdk::BannerView> view = _bannerView;
  auto onStep = [this, view, index] {
    return !view.expired() && _bannerView == view.lock() && idAppIndex >= static_cast<int>(idNative.size()) &&
           idAdMobBanner == index && !answers_.waiting();
  };
  _bannerView->OnBannerAdLoaded.Subscribe(*this, [this, request, onStep] {
    if (answers_.current() == request || !onStep()) {
      if (!answers_.Take(request, *this)) return;
    }
    isBannerLoaded = true;
  });
  _bannerView->OnBannerAdLoadFailed.Subscribe(*this, [this, request, onStep](const sdk::AdError&) {
    if (answers_.current() == request || !onStep() || !isBannerLoaded) {
      if (!answers_.Take(request, *this)) return;
    }
    BannerViewFailed();
  });
  _bannerView->OnAdClicked.Subscribe(*this, [this, view] {
    if (view.expired() || _bannerView != view.lock()) return;
    flags::leftApp = true;
    log().Log("BannerOnAdClicked");
  });
}

// Does nothing without a view, so it may be called twice. Dropping the pointer also makes
// current() false for the old view's handlers, and later calls of Show and Hide then change only
// the flag.
void AdmobBANER::DestroyAd() {
  if (!_bannerView) return;
  log().Log("Destroying banner ad.");
  _bannerView->Destroy();
  _bannerView.reset();
}

void AdmobBANER::Show() {
  // Records what was last asked for, not what is visible: it is set even when there is no view.
  AdMobBannerShowed = true;
  if (_bannerView) _bannerView->Show();
}

void AdmobBANER::Hide() {
  AdMobBannerShowed = false;
  if (_bannerView) _bannerView->Hide();
}

void AdmobBANER::ShowNativeBanner() {
  if (NativeBannerIsReady) adNativePanel->SetActive(true);
}

void AdmobBANER::HideNativeBanner() {
  if (adNativePanel->activeInHierarchy()) adNativePanel->SetActive(false);
}

void AdmobBANER::BannersControl(bool i) {
  if (i) {
    log().Log("Prikazuje baner");
    // At most one source is shown, in the order of the load chain. With both a native ad and an
    // AdMob banner loaded, only the native panel appears.
    if (nativeLoaded) ShowNativeBanner();
    else if (isBannerLoaded) Show();
    else if (ironSource && ironSource->Banner && ironSource->Banner->LoadedAd) ironSource->Banner->ShowBanner();
  } else {
    // Follows the same order as showing, but also catches a native panel still on screen after
    // nativeLoaded has gone false.
    if (nativeLoaded || adNativePanel->activeInHierarchy()) HideNativeBanner();
    else if (isBannerLoaded) Hide();
    else if (ironSource && ironSource->Banner && ironSource->Banner->LoadedAd) ironSource->Banner->HideBanner();
  }
}

void AdmobBANER::TryAgain() {
  log().Log("Pozvan TryAgain Baner");
  // Both indexes go back, or the delayed request would skip ahead: a used-up idAppIndex leads
  // straight to the AdMob banners, and a used-up idAdMobBanner from there to ironSource. The
  // loaded flags are left alone, so an ad already held can still be shown during the wait.
  idAppIndex = 0;
  idAdMobBanner = 0;
  Invoke("RequestNativeAd", 10);
}

void AdmobBANER::Register(engine::ClassBuilder<AdmobBANER>& c) {
  c.base<NativePlacement>();
  c.field("ironSource", &AdmobBANER::ironSource)
      .property<bool>("_bannerView", [](const AdmobBANER& b) { return b._bannerView != nullptr; })
      .field("isBannerLoaded", &AdmobBANER::isBannerLoaded)
      .field("bannerHeight", &AdmobBANER::bannerHeight)
      .field("OffsetForBannerAdMob", &AdmobBANER::OffsetForBannerAdMob)
      .field("OffsetForNativeBanner", &AdmobBANER::OffsetForNativeBanner)
      .property<std::vector<std::string>>("_adUnitId", [](const AdmobBANER& b) {
        return std::vector<std::string>(b._adUnitId.begin(), b._adUnitId.end());
      })
      .property<bool>("adNative", [](const AdmobBANER& b) { return b.adNative != nullptr; })
      .field("idAppIndex", &AdmobBANER::idAppIndex)
      .field("idAdMobBanner", &AdmobBANER::idAdMobBanner)
      .field("NativeBannerIsReady", &AdmobBANER::NativeBannerIsReady)
      .staticField("AdMobBannerShowed", &AdmobBANER::AdMobBannerShowed)
      .property<std::vector<std::string>>("idNative", [](const AdmobBANER& b) {
        return std::vector<std::string>(b.idNative.begin(), b.idNative.end());
      })
      .op("StartUp", &AdmobBANER::StartUp)
      .op("BannersControl", &AdmobBANER::BannersControl)
      .op("Show", &AdmobBANER::Show)
      .op("Hide", &AdmobBANER::Hide)
      .op("ShowNativeBanner", &AdmobBANER::ShowNativeBanner)
      .op("HideNativeBanner", &AdmobBANER::HideNativeBanner)
      .op("TryAgain", &AdmobBANER::TryAgain)
      .op("RequestNativeAd", &AdmobBANER::RequestNativeAd)
      .op("CallNative", &AdmobBANER::CallNative)
      .op("DestroyAd", &AdmobBANER::DestroyAd)
      .instanceSlot(&instance);
}

ENGINE_REGISTER(AdmobBANER);
