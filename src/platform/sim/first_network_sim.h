#pragma once
// The first ad network, simulated: see ad_simulator.h for how loads are answered.

#include <memory>
#include <string>

#include "platform/sdk/first_network.h"

namespace sim {

class AdSimulator;

class FirstNetworkSim : public sdk::FirstNetwork {
 public:
  explicit FirstNetworkSim(AdSimulator& sim) : sim_(sim) {}

  void Initialize(sdk::Completion<sdk::InitializationStatus> onComplete) override;
  std::shared_ptr<sdk::NativeAdLoader> CreateNativeAdLoader(const std::string& unitId) override;
  std::shared_ptr<sdk::BannerView> CreateBannerView(const std::string& unitId, sdk::AdSize size, sdk::AdPosition position) override;
  void LoadRewardedAd(const std::string& unitId, const sdk::AdRequest& request, sdk::RewardedAdLoaded onLoaded) override;
  void LoadAppOpenAd(const std::string& unitId, sdk::ScreenOrientation orientation, const sdk::AdRequest& request,
                     sdk::AppOpenAdLoaded onLoaded) override;

 private:
  AdSimulator& sim_;
  int fills_ = 0;

 public:
  int NextFill() { return ++fills_; }  // test content differs from one ad to the next
};

// The test pictures of a filled native ad, made in code; `n` varies the colours.
std::shared_ptr<engine::Texture2D> MakeTestIcon(int n);
std::shared_ptr<engine::Texture2D> MakeTestChoicesLogo();
std::shared_ptr<engine::Texture2D> MakeTestMainImage(int n);

}  // namespace sim
