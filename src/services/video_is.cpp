/*
 * Follows the second network's rewarded video from availability to reward. RequestVideo turns on
 * network tracking and attaches the handlers, ShowVideo stores the reward and opens the video, and
 * the close handler initialises the video again and runs the reward. The static ShowIsActive links
 * the show, close and unavailable paths.
 */
#include "services/video_is.h"

#include "platform/engine/engine.h"
#include "platform/sdk/second_network.h"
#include "services/iron_source_manager.h"
#include "services/placement_calls.h"

bool VideoIS::ShowIsActive = false;

void VideoIS::RequestVideo() {
  log().Log(" Request za IS video");
  // Drops the reward of an earlier show, so a later close cannot grant it.
  RewardCall = nullptr;
  SecondNetworkOf(engine()).ShouldTrackNetworkState(true);
  Attach();
}

void VideoIS::Attach() {
  if (attached_) return;
  attached_ = true;
  sdk::SecondNetwork& net = SecondNetworkOf(engine());
  net.RewardedVideoAvailabilityChanged.Subscribe(*this, [this](bool available) { LoadedAd = available; });
  net.RewardedVideoAdClosed.Subscribe(*this, [this](const sdk::AdInfo&) {
    if (!ShowIsActive) return;
    // Cleared before the reward runs, so a reward that calls ShowVideo keeps the true set there.
    ShowIsActive = false;
    sdk::SecondNetwork& sdk = SecondNetworkOf(engine());
    sdk.InitRewardedVideo(IronSourceManager::appKey);
    sdk.ShouldTrackNetworkState(true);
    if (RewardCall) {
      log().Log("Invoke funkciju koju sam prosledio! ");
      auto call = RewardCall;  // stays set: the reward may scene-change and outlive this handler's frame
      call();
    }
  });
  net.RewardedVideoAdUnavailable.Subscribe(*this, [this] {
    if (ShowIsActive) return;
    log().Log(" Nije uspeo da ucita ISVideo , ucitaj ponovo za par sekundi");
    PlacementCalls::Of(engine()).RewardedTryAgain();
    // Set after the hand-over: if RewardedTryAgain throws, the next unavailable report tries
    // again.
    ShowIsActive = true;
  });
}

void VideoIS::ShowVideo(std::function<void()> Call) {
  ShowIsActive = true;
  RewardCall = std::move(Call);
  SecondNetworkOf(engine()).ShowRewardedVideo();
}

void VideoIS::Register(engine::ClassBuilder<VideoIS>& c) {
  c.field("LoadedAd", &VideoIS::LoadedAd);
  c.staticField("ShowIsActive", &ShowIsActive);
  c.property<bool>("RewardCall", [](const VideoIS& v) { return v.hasRewardCall(); });
  c.op("RequestVideo", &VideoIS::RequestVideo);
}

ENGINE_REGISTER(VideoIS);
