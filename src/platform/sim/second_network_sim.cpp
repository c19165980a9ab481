#include "platform/sim/second_network_sim.h"

#include "platform/engine/engine.h"
#include "platform/sim/ad_simulator.h"

namespace sim {

namespace {
sdk::SecondError NoFill() { return {509, "No ads to show"}; }
sdk::SecondError NoConnection() { return {520, "Internet connection is unavailable"}; }
sdk::SecondError ErrorFor(Answer answer) { return answer == Answer::Offline ? NoConnection() : NoFill(); }
}  // namespace

void SecondNetworkSim::Init(const std::string& appKey) {
  sim_.CountSecondInit();
  if (appKey.empty()) return;  // the SDK refuses to start without a key
  // Only the first successful init of either kind reports availability. After InitRewardedVideo, a
  // later Init finds this true and merely adds the banner and interstitial.
  const bool was = videoInitialised();
  initialised_ = true;
  if (!was) ReportAvailability();
}

void SecondNetworkSim::InitRewardedVideo(const std::string& appKey) {
  sim_.CountSecondInit();
  if (appKey.empty()) return;
  const bool was = videoInitialised();
  // Leaves initialised_ alone, so banner and interstitial loads still go unanswered.
  videoOnly_ = true;
  if (!was) ReportAvailability();
}

void SecondNetworkSim::ReportAvailability() {
  const bool available = videoAvailable_;
  SecondNetworkSim* self = this;
  sim_.RaiseEvent(EventKind::Availability, [self, available] {
    self->RewardedVideoAvailabilityChanged.Raise(self->sim_.log(), "rewarded video availability", available);
  });
}

void SecondNetworkSim::SetVideoAvailable(bool available) {
  // Before an init the value is only stored; the first init then reports it.
  videoAvailable_ = available;
  if (videoInitialised()) ReportAvailability();
}

void SecondNetworkSim::ReportUnavailable() {
  if (!videoInitialised()) return;
  SecondNetworkSim* self = this;
  sim_.RaiseEvent(EventKind::Availability, [self] { self->RewardedVideoAdUnavailable.Raise(self->sim_.log(), "rewarded video unavailable"); });
}

// ---------------------------------------------------------------- banner

void SecondNetworkSim::LoadBanner(sdk::SecondBannerSize, sdk::SecondBannerPosition) {
  DestroyBanner();
  SecondNetworkSim* self = this;
  banner_ = sim_.AddBannerView(
      Network::Second, std::nullopt,
      [self] {
        self->sim_.RaiseEvent(EventKind::Click, [self] {
          self->BannerAdClicked.Raise(self->sim_.log(), "second-network banner clicked", self->Info("banner"));
        });
        self->sim_.Raise([self] { self->sim_.LeaveApp(); }, 0, false);
      },
      [self](Answer answer) { self->RefreshBanner(answer); });
  bannerShown_ = true;
  bannerLoaded_ = false;
  sim_.SetBannerView(banner_, bannerShown_, bannerLoaded_);
  const int generation = ++bannerGeneration_;
  std::function<void(Answer)> deliver;
  if (initialised_) {
    deliver = [self, generation](Answer answer) {
      if (generation != self->bannerGeneration_ || !self->banner_) return;  // destroyed or replaced meanwhile
      engine::Logger& log = self->sim_.log();
      if (answer != Answer::Fill) {
        self->bannerLoaded_ = false;
        self->sim_.SetBannerView(self->banner_, self->bannerShown_, false);
        self->BannerAdLoadFailed.Raise(log, "second-network banner failed", ErrorFor(answer));
        return;
      }
      self->bannerLoaded_ = true;
      self->sim_.SetBannerView(self->banner_, self->bannerShown_, true);
      self->BannerAdLoaded.Raise(log, "second-network banner loaded", self->Info("banner"));
    };
  }
  sim_.Load(Network::Second, "banner", std::nullopt, std::move(deliver), "second-banner");
}

// The banner loads its next ad by itself; a failure leaves the old one up.
void SecondNetworkSim::RefreshBanner(Answer answer) {
  SecondNetworkSim* self = this;
  const int view = banner_;
  sim_.Raise([self, view, answer] {
    if (!view || self->banner_ != view) return;  // destroyed or replaced meanwhile
    engine::Logger& log = self->sim_.log();
    if (answer != Answer::Fill) {
      self->BannerAdLoadFailed.Raise(log, "second-network banner failed to refresh", ErrorFor(answer));
      return;
    }
    self->bannerLoaded_ = true;
    self->sim_.SetBannerView(self->banner_, self->bannerShown_, true);
    self->BannerAdLoaded.Raise(log, "second-network banner refreshed", self->Info("banner"));
  });
}

void SecondNetworkSim::DestroyBanner() {
  if (!banner_) return;
  sim_.RemoveBannerView(banner_);
  banner_ = 0;
  ++bannerGeneration_;
  bannerLoaded_ = false;
}

void SecondNetworkSim::DisplayBanner() {
  bannerShown_ = true;
  if (banner_) sim_.SetBannerView(banner_, true, bannerLoaded_);
}

// Also works while a load is pending: the answer reads bannerShown_ when it arrives, so the banner
// loads hidden.
void SecondNetworkSim::HideBanner() {
  bannerShown_ = false;
  if (banner_) sim_.SetBannerView(banner_, false, bannerLoaded_);
}

// ---------------------------------------------------------------- interstitial

void SecondNetworkSim::LoadInterstitial() {
  SecondNetworkSim* self = this;
  const int generation = ++interstitialGeneration_;
  std::function<void(Answer)> deliver;
  if (initialised_) {
    deliver = [self, generation](Answer answer) {
      if (generation != self->interstitialGeneration_) return;
      engine::Logger& log = self->sim_.log();
      if (answer != Answer::Fill) {
        self->interstitialReady_ = false;
        self->InterstitialAdLoadFailed.Raise(log, "interstitial failed", ErrorFor(answer));
        return;
      }
      self->interstitialReady_ = true;
      self->InterstitialAdReady.Raise(log, "interstitial ready", self->Info("interstitial"));
    };
  }
  sim_.Load(Network::Second, "interstitial", std::nullopt, std::move(deliver), "second-interstitial");
}

// An open full-screen ad of either network blocks this one.
bool SecondNetworkSim::IsInterstitialReady() const { return interstitialReady_ && !sim_.fullScreen(); }

void SecondNetworkSim::ShowInterstitial() {
  if (!IsInterstitialReady()) return;
  interstitialReady_ = false;
  if (sim_.TakeFailOpen()) return;  // the page does not come up; the game hears nothing of it
  SecondNetworkSim* self = this;
  AdSimulator::FullScreenHooks hooks;
  hooks.onClose = [self] {
    self->sim_.RaiseEvent(EventKind::Close,
                          [self] { self->InterstitialAdClosed.Raise(self->sim_.log(), "interstitial closed", self->Info("interstitial")); });
  };
  hooks.onClick = [self] {
    self->sim_.RaiseEvent(EventKind::Click,
                          [self] { self->InterstitialAdClicked.Raise(self->sim_.log(), "interstitial clicked", self->Info("interstitial")); });
  };
  sim_.OpenFullScreen(FullScreenState{Network::Second, "interstitial", std::nullopt, false}, std::move(hooks));
}

// ---------------------------------------------------------------- rewarded video

void SecondNetworkSim::ShowRewardedVideo() {
  if (!videoInitialised() || !videoAvailable_ || sim_.fullScreen()) return;
  if (sim_.TakeFailOpen()) return;
  SecondNetworkSim* self = this;
  AdSimulator::FullScreenHooks hooks;
  hooks.onClose = [self] {
    self->sim_.RaiseEvent(EventKind::Close,
                          [self] { self->RewardedVideoAdClosed.Raise(self->sim_.log(), "rewarded video closed", self->Info("rewarded-video")); });
  };
  // This network grants its reward when the video closes, watched or not: no countdown.
  sim_.OpenFullScreen(FullScreenState{Network::Second, "rewarded-video", std::nullopt, false, true}, std::move(hooks));
}

}  // namespace sim
