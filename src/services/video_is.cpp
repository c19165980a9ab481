#include "services/video_is.h"

#include "hooks/game_hooks.h"
#include "platform/engine/engine.h"
#include "platform/sdk/second_network.h"
#include "services/iron_source_manager.h"

bool VideoIS::ShowIsActive = false;

void VideoIS::RequestVideo() {
  log().Log(" Request za IS video");
  RewardCall = nullptr;
  // Each request after an exhaustion of the first network hands a "no video" back once more;
  // only a video on screen keeps the reports from acting.
  if (!showing_) ShowIsActive = false;
  if (LoadedAd) answers_.Forget();
  else answers_.Next("the second network's rewarded video", services::Now(*this), [this] { Unavailable(); });
  SecondNetworkOf(engine()).ShouldTrackNetworkState(true);
  Attach();
}

void VideoIS::Attach() {
  if (attached_) return;
  attached_ = true;
  sdk::SecondNetwork& net = SecondNetworkOf(engine());
  net.RewardedVideoAvailabilityChanged.Subscribe(*this, [this](bool available) {
    LoadedAd = available;
    if (available) answers_.Forget();
  });
  net.RewardedVideoAdClosed.Subscribe(*this, [this](const sdk::AdInfo&) {
    if (!ShowIsActive) return;
    ShowIsActive = false;
    showing_ = false;
    sdk::SecondNetwork& sdk = SecondNetworkOf(engine());
    sdk.InitRewardedVideo(IronSourceManager::appKey);
    sdk.ShouldTrackNetworkState(true);
    if (RewardCall) {
      log().Log("Invoke funkciju koju sam prosledio! ");
      auto call = RewardCall;  // stays set: the reward may scene-change and outlive this handler's frame
      call();
    }
  });
  net.RewardedVideoAdUnavailable.Subscribe(*this, [this] { Unavailable(); });
}

void VideoIS::Unavailable() {
  if (ShowIsActive) return;
  answers_.Forget();
  log().Log(" Nije uspeo da ucita ISVideo , ucitaj ponovo za par sekundi");
  GameHooks::Of(engine()).RewardedTryAgain();
  ShowIsActive = true;
}

// No availability within the watchdog's time counts as "no video".
void VideoIS::Update() { answers_.Watch(*this); }

// A video page holds the app's focus: once the app has it back, the page is gone, whether or
// not its close was reported.
void VideoIS::OnApplicationFocus(bool hasFocus) {
  if (hasFocus) showing_ = false;
}

void VideoIS::ShowVideo(std::function<void()> Call) {
  ShowIsActive = true;
  showing_ = true;
  answers_.Forget();
  RewardCall = std::move(Call);
  GameHooks::Of(engine()).SetSomethingIsTurnedOn(true);  // a full-screen ad takes the screen
  SecondNetworkOf(engine()).ShowRewardedVideo();
}

void VideoIS::Register(engine::ClassBuilder<VideoIS>& c) {
  c.field("LoadedAd", &VideoIS::LoadedAd);
  c.staticField("ShowIsActive", &ShowIsActive);
  c.property<bool>("RewardCall", [](const VideoIS& v) { return v.hasRewardCall(); });
  c.op("RequestVideo", &VideoIS::RequestVideo);
}

ENGINE_REGISTER(VideoIS);
