#pragma once
// InterstitalIS: the second network's interstitial, the fallback of the native full-screen ad.
// IsLoaded arms the load-failure hand-over: the first failure after arming is passed back to
// the native chain and disarms it; the native chain re-arms it before each of its requests.

#include "platform/engine/component.h"
#include "platform/engine/registry.h"
#include "services/answer_guard.h"

class InterstitalIS : public engine::Component {
 public:
  static bool InterstitialReady;
  static bool IsLoaded;

  void RequestInterstital();
  void ShowInterstital();
  void Update() override;  // the watchdog of the load in flight

  static void Register(engine::ClassBuilder<InterstitalIS>& c);

 private:
  void Attach();  // once: every handler is guarded by a flag or acts idempotently
  bool attached_ = false;
  void LoadFailed();
  services::AnswerGuard answers_{"InterstitalIS"};  // the one load the wrapper waits on
};
