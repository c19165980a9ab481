#pragma once
// BannerIS: the second network's banner, the banner chain's last resort. It loads hidden and
// shows only when asked; a load failure after a loaded banner hands the slot back to the first
// network's banner chain once.

#include "platform/engine/component.h"
#include "platform/engine/registry.h"
#include "services/answer_guard.h"

class BannerIS : public engine::Component {
 public:
  bool LoadedAd = false;
  bool ISShowedBanner = false;

  void RequestBanner();
  void ShowBanner();
  void HideBanner();
  void Update() override;  // the watchdog of the load in flight

  static void Register(engine::ClassBuilder<BannerIS>& c);

 private:
  // Handlers are attached with the first request and kept: each is guarded by LoadedAd, so
  // one attachment acts as the attachments of every request would.
  void Attach();
  bool attached_ = false;
  void FirstLoadFailed();
  services::AnswerGuard answers_{"BannerIS"};  // the one load the wrapper waits on
};
