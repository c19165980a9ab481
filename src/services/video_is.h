#pragma once
// VideoIS: the second network's rewarded video, the last fallback of the reward unlock. It
// follows the availability the SDK reports; ShowIsActive keeps unavailable reports from
// handing over to the first network again until the shown video closes, and the reward
// (RewardCall) runs on that close, once.

#include <functional>

#include "platform/engine/component.h"
#include "platform/engine/registry.h"
#include "services/answer_guard.h"

class VideoIS : public engine::Component {
 public:
  bool LoadedAd = false;
  static bool ShowIsActive;

  void RequestVideo();
  void ShowVideo(std::function<void()> Call);
  void Update() override;  // the watchdog of the availability the wrapper waits for
  void OnApplicationFocus(bool hasFocus) override;

  bool hasRewardCall() const { return static_cast<bool>(RewardCall); }
  static void Register(engine::ClassBuilder<VideoIS>& c);

 private:
  void Attach();  // once: every handler is guarded by a flag or sets a value
  bool attached_ = false;
  bool showing_ = false;  // a video of ShowVideo is up and has not closed
  void Unavailable();
  services::AnswerGuard answers_{"VideoIS"};  // waits for a video to become available
  std::function<void()> RewardCall;
};
