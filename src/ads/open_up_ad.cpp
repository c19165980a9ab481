#include "ads/open_up_ad.h"

#include <chrono>
#include <memory>
#include <utility>
#include <stdexcept>
#include <string>

#include "ads/full_screen.h"
#include "ads/native_fill.h"
#include "ads/native_interstitial.h"
#include "ads/native_loading.h"
#include "flags/flags.h"
#include "platform/application/settings.h"
#include "platform/engine/engine.h"

engine::Ref<OpenUpAd> OpenUpAd::Instance;

namespace {

constexpr std::chrono::hours kValidity{4};

// Callers need no null check: a run without application services throws here instead of returning.
const application::AppServices& Services(engine::Engine& e) {
  auto* services = e.FindService<application::AppServices>();
  if (!services) throw std::logic_error("this run has no application services");
  return *services;
}

}  // namespace

// Without Settings the ids stay as they were. An empty id list is allowed: LoadAppOpenAd then goes
// straight to TryAgain, because 0 < 0 is false.
void OpenUpAd::Awake() {
  engine::ClaimSlot(Instance, *this);
  if (const auto* settings = engine().FindService<application::Settings>()) {
    _adUnitId.assign(settings->adUnits.appOpen.begin(), settings->adUnits.appOpen.end());
    idNative = settings->adUnits.appOpenNative;
  }
}

void OpenUpAd::StartUp() {
  ads::InitializeNetwork(*this);
  StartCycle();
}

void OpenUpAd::StartCycle() {
  idAppIndex = 0;
  RequestNativeAd();
}

void OpenUpAd::RequestNativeAd() {
  ads::StartNativeLoad(*this, answers_, idNative, &OpenUpAd::HandleNativeLoaded, &OpenUpAd::HandleNativeFailed,
                       &OpenUpAd::HandleNativeClicked, &OpenUpAd::adLoader_);
}

void OpenUpAd::Update() { answers_.Watch(*this); }

// The ad and the flag are set before CallNativeOpenUp, which returns early while the flag is false
// and otherwise dereferences adNative.
void OpenUpAd::HandleNativeLoaded(std::shared_ptr<sdk::NativeAd> ad) {
  log().Log("Ucitao Native OpenUp reklamu");
  adNative = std::move(ad);
  nativeLoaded = true;
  CallNativeOpenUp();
}

void OpenUpAd::HandleNativeClicked() { flags::leftApp = true; }

void OpenUpAd::CallNativeOpenUp() {
  if (!nativeLoaded) return;
  ads::NativeFill(*adNative, {adSecondImage, adChoices, adHeadline, adCallToActionTextInButton, adAdvertiser, adMainImage});
  youCanTurnOn = true;
}

// The app-open walk begins at idAppIndex as it stands, which is why StartCycle, TryAgain and
// ButtonForClose set it to 0 before the native request.
void OpenUpAd::HandleNativeFailed() {
  log().Log("Nije ucitao Native OpenUp reklamu");
  nativeLoaded = false;
  LoadAppOpenAd();
}

void OpenUpAd::LoadAppOpenAd() {
  if (idAppIndex < static_cast<int>(_adUnitId.size())) {
    if (appOpenAd) {
      appOpenAd->Destroy();
      appOpenAd.reset();
    }
    const std::string& unit = _adUnitId[static_cast<size_t>(idAppIndex)];
    const uint64_t request = answers_.Next(unit, services::Now(*this), [this] { HandleAppOpenLoaded(nullptr, sdk::AdError{0, "no answer"}); });
    ads::Network(engine()).LoadAppOpenAd(
        unit, sdk::ScreenOrientation::Portrait, sdk::AdRequest{},
        sdk::AppOpenAdLoaded(*this, answers_.Answer(request, *this, [this](std::shared_ptr<sdk::AppOpenAd> ad, std::optional<sdk::AdError> e) {
          HandleAppOpenLoaded(std::move(ad), e);
        })));
  } else {
    log().Log("Nije uspeo OpenUp nijedan, pokusava ponovo! ");
    TryAgain();
  }
}

// The native request is invoked by name after a delay of 12, so a round in which nothing loaded
// does not turn into a tight loop of requests.
void OpenUpAd::TryAgain() {
  idAppIndex = 0;
  Invoke("RequestNativeAd", 12);
}

void OpenUpAd::HandleAppOpenLoaded(std::shared_ptr<sdk::AppOpenAd> ad, const std::optional<sdk::AdError>& error) {
  if (!ad || error) {
    // The index must move on before the next call, or the same failing id would be requested again
    // without end.
    ++idAppIndex;
    log().Log("Nije ucitao Ad OpenUp: " + std::to_string(idAppIndex));
    LoadAppOpenAd();
    return;
  }
  log().Log("Open Up je ucitan ");
  // The validity runs from the load, not from the request: an ad loaded at 10:00 can be shown
  // until just before 14:00, since IsAdAvailable compares with a strict less-than.
  _expireTime = Services(engine()).Now() + kValidity;
  RegisterEventHandlers(*ad);
  appOpenAd = std::move(ad);
}

void OpenUpAd::RegisterEventHandlers(sdk::AppOpenAd& ad) {
  ad.OnAdPaid.Subscribe(*this, [](sdk::AdValue) {});
  ad.OnAdImpressionRecorded.Subscribe(*this, [this] { log().Log("App open ad recorded an impression."); });
  ad.OnAdClicked.Subscribe(*this, [] { flags::leftApp = true; });
  ad.OnAdFullScreenContentOpened.Subscribe(*this, [this] {
    OpenUPOpened = true;
    log().Log("App open ad full screen content opened.");
  });
  // One end per ad: a repeated close or failure must not start the chain twice.
  auto ended = std::make_shared<bool>(false);
  ad.OnAdFullScreenContentClosed.Subscribe(*this, [this, ended] {
    if (std::exchange(*ended, true)) return;
    log().Log("App open ad full screen content closed.");
    OpenUPOpened = false;
    StartCycle();
  });
  ad.OnAdFullScreenContentFailed.Subscribe(*this, [this, ended](const sdk::AdError& e) {
    if (std::exchange(*ended, true)) return;
    log().Error("App open ad failed to open full screen content with error : " + e.ToString());
    OpenUPOpened = false;
    StartCycle();
  });
}

// The tests run left to right, so CanShowAd is not called on a null pointer and the clock is not
// asked for unless an ad is held.
bool OpenUpAd::IsAdAvailable() const {
  return appOpenAd && appOpenAd->CanShowAd() && Services(engine()).Now() < _expireTime;
}

void OpenUpAd::OnApplicationFocus(bool hasFocus) {
  if (!hasFocus) return;
  if (flags::leftApp || flags::beforeFirstContinue) {
    flags::leftApp = false;
    return;
  }
  // Never over another full-screen ad: a return while one is up leaves it on top.
  if (ads::OtherThanOpenUpShown()) return;
  if (nativeLoaded) {
    ShowNativeOpenUp();
  } else if (IsAdAvailable()) {
    ShowAppOpenAd();
  }
}

void OpenUpAd::ShowAppOpenAd() {
  if (appOpenAd && appOpenAd->CanShowAd()) {
    log().Log("Showing app open ad.");
    appOpenAd->Show();
    OpenUPOpened = true;
  } else {
    log().Error("App open ad is not ready yet.");
    OpenUPOpened = false;
  }
}

namespace {
// Another full-screen ad still up keeps the banner, the music and the tiles' touches off.
const ads::FullScreenRoutine kPanel{.musicOnOpen = ads::FullScreenRoutine::MusicOnOpen::StopIfPlaying, .musicOnClose = ads::FullScreenRoutine::MusicOnClose::Resume,
                                    .closeKeepsUnderOtherAd = true};
}  // namespace

void OpenUpAd::ShowNativeOpenUp() {
  if (!youCanTurnOn) return;
  load->SetActive(true);
  arrow->SetActive(false);
  Btn->SetActive(false);
  ads::OpenFullScreen(*this, adNativePanel, button, kPanel);
  animator->Play("LoadOpenUp");
  StopAllSequences();  // a second return while the panel is up starts the wait over
  StartSequence(WaitForLoading(), "WaitForLoading");
}

// For the first 2.8 of a showing the panel has the load object in place of arrow and Btn; then
// they swap. ShowNativeOpenUp sets the opposite state just before it starts this sequence.
engine::Sequence OpenUpAd::WaitForLoading() {
  co_await engine::Wait(2.8);
  load->SetActive(false);
  arrow->SetActive(true);
  Btn->SetActive(true);
}

// Closing uses up the native ad, so a new one is requested at once; the index goes to 0 first so
// that a failure begins with the first app-open id.
void OpenUpAd::ButtonForClose() {
  idAppIndex = 0;
  CloseNativeOpenUp();
  RequestNativeAd();
  log().Log("Ucitava ponovo native OpenUp");
}

void OpenUpAd::CloseNativeOpenUp() {
  ads::CloseFullScreen(*this, adNativePanel, button, kPanel);
}

void OpenUpAd::Register(engine::ClassBuilder<OpenUpAd>& c) {
  c.base<NativePlacement>();
  c.field("idAppIndex", &OpenUpAd::idAppIndex)
      .field("_adUnitId", &OpenUpAd::_adUnitId)
      .field("youCanTurnOn", &OpenUpAd::youCanTurnOn)
      .field("OpenUPOpened", &OpenUpAd::OpenUPOpened)
      .field("button", &OpenUpAd::button)
      .field("animator", &OpenUpAd::animator)
      .field("arrow", &OpenUpAd::arrow)
      .field("load", &OpenUpAd::load)
      .field("Btn", &OpenUpAd::Btn)
      .field("idNative", &OpenUpAd::idNative)
      .property<bool>("IsAdAvailable", [](const OpenUpAd& o) { return o.IsAdAvailable(); })
      .property<bool>("holdsAppOpenAd", [](const OpenUpAd& o) { return o.appOpenAd != nullptr; })
      .op("StartUp", &OpenUpAd::StartUp)
      .op("RequestNativeAd", &OpenUpAd::RequestNativeAd)
      .op("LoadAppOpenAd", &OpenUpAd::LoadAppOpenAd)
      .op("ShowAppOpenAd", &OpenUpAd::ShowAppOpenAd)
      .op("ShowNativeOpenUp", &OpenUpAd::ShowNativeOpenUp)
      .op("ButtonForClose", &OpenUpAd::ButtonForClose)
      .op("WaitForLoading", &OpenUpAd::WaitForLoading)
      .instanceSlot(&Instance);
}

ENGINE_REGISTER(OpenUpAd);
