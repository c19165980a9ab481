#include "services/interstitial_is.h"

#include "hooks/game_hooks.h"
#include "platform/engine/engine.h"
#include "platform/sdk/second_network.h"
#include "services/iron_source_manager.h"

bool InterstitalIS::InterstitialReady = false;
bool InterstitalIS::IsLoaded = true;

void InterstitalIS::RequestInterstital() {
  log().Log("Pozvao Request za IronSource");
  answers_.Next("the second network's interstitial", services::Now(*this), [this] { LoadFailed(); });
  SecondNetworkOf(engine()).LoadInterstitial();
  Attach();
}

void InterstitalIS::Attach() {
  if (attached_) return;
  attached_ = true;
  sdk::SecondNetwork& net = SecondNetworkOf(engine());
  net.InterstitialAdClosed.Subscribe(*this, [this](const sdk::AdInfo&) {
    if (!InterstitialReady) return;
    log().Log("Closed IronSource Interstital");
    InterstitialReady = false;
    GameHooks& calls = GameHooks::Of(engine());
    calls.SetSomethingIsTurnedOn(false);
    calls.BannersControl(true);
    calls.NativeInterstitialPermanentReload();
  });
  net.InterstitialAdClicked.Subscribe(*this, [this](const sdk::AdInfo&) {
    log().Log("Clicked on IS");
    GameHooks::Of(engine()).SetSomethingIsTurnedOn(true);
  });
  net.InterstitialAdReady.Subscribe(*this, [this](const sdk::AdInfo&) {
    answers_.Forget();
    if (!InterstitialReady) {
      log().Log("Ucitao IS");
      InterstitialReady = true;
      IsLoaded = true;
    }
    GameHooks::Of(engine()).SetSomethingIsTurnedOn(true);
  });
  net.InterstitialAdLoadFailed.Subscribe(*this, [this](const sdk::SecondError&) {
    // A failure repeated, or left over from a load the wrapper no longer waits on, is dropped.
    if (!answers_.TakeCurrent(*this)) return;
    LoadFailed();
  });
}

void InterstitalIS::LoadFailed() {
  if (!IsLoaded) return;
  IsLoaded = false;
  log().Log("Nije ucitao IS");
  GameHooks::Of(engine()).NativeInterstitialTryAgain();
}

void InterstitalIS::Update() { answers_.Watch(*this); }

void InterstitalIS::ShowInterstital() {
  sdk::SecondNetwork& net = SecondNetworkOf(engine());
  if (!net.IsInterstitialReady()) return;
  GameHooks& calls = GameHooks::Of(engine());
  calls.BannersControl(false);
  calls.SetSomethingIsTurnedOn(true);
  net.ShowInterstitial();
}

void InterstitalIS::Register(engine::ClassBuilder<InterstitalIS>& c) {
  c.staticField("InterstitialReady", &InterstitialReady);
  c.staticField("IsLoaded", &IsLoaded);
  c.op("RequestInterstital", &InterstitalIS::RequestInterstital);
  c.op("ShowInterstital", &InterstitalIS::ShowInterstital);
}

ENGINE_REGISTER(InterstitalIS);
