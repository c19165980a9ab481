#include "scenes/loading_manager.h"

#include "ads/admob_banner.h"
#include "ads/native_interstitial.h"
#include "platform/engine/engine.h"
#include "platform/storage/preferences.h"
#include "prefs/access.h"
#include "prefs/keys.h"
#include "services/flurry_starter.h"
#include "services/interstitial_is.h"
#include "services/iron_source_manager.h"
#include "shocker/sound_manager.h"

void LoadingManager::Start() {
  // An absent key reads as 0, so a fresh install passes; the 1 stored below stops later launches
  // here.
  if (prefs::ReadInt(prefs(), prefs::kFirstTimeInGame) != 0) return;
  FlurryStarter::FlurryCall(engine(), "First Time in Game", "");
  prefs::WriteInt(prefs(), prefs::kFirstTimeInGame, 1);
  prefs().Save();
}

void LoadingManager::Update() {
  engine::Image& gauge = *fill;
  if (gauge.fillAmount() < 1) {
    gauge.SetFillAmount(gauge.fillAmount() + static_cast<float>(time().deltaTime() / 5));
  } else {
    loadingPanel->SetActive(false);
    continuePanel->SetActive(true);
  }
}

void LoadingManager::ContinueButton() {
  SoundManager::instance->PlayEffect(EffectClip::Click);
  SoundManager::instance->PlayBGSound(0, 0.2f);
  NativeInterstitial::firstTime = false;
  scenes().LoadScene("ChoseRegularOrSkin");
  log().Log("Da li ovde 1");
  if (NativeInterstitial::instance->nativeLoaded || InterstitalIS::InterstitialReady) {
    log().Log("Da li ovde 2");
    NativeInterstitial::instance->ShowNative();
  } else {
    log().Log("Da li ovde 3");
    AdmobBANER::instance->BannersControl(true);
  }
}

void LoadingManager::Register(engine::ClassBuilder<LoadingManager>& c) {
  c.field("fill", &LoadingManager::fill)
      .field("loadingPanel", &LoadingManager::loadingPanel)
      .field("continuePanel", &LoadingManager::continuePanel)
      .op("ContinueButton", &LoadingManager::ContinueButton);
}

ENGINE_REGISTER(LoadingManager);
