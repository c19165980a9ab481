#pragma once
// The analytics SDK and the app-services SDK, simulated. The analytics keeps the start
// options and every origin for the driver, and of the key only whether one was given.
// The dependency check answers as told, on the SDK thread.

#include "platform/sdk/analytics.h"

namespace sim {

class AdSimulator;

class AnalyticsSim : public sdk::Analytics {
 public:
  explicit AnalyticsSim(AdSimulator& sim) : sim_(sim) {}
  void Start(const sdk::AnalyticsOptions& options, const std::string& apiKey) override;
  void AddOrigin(const std::string& originName, const std::string& originVersion) override;

 private:
  AdSimulator& sim_;
};

class AppServicesSdkSim : public sdk::AppServicesSdk {
 public:
  explicit AppServicesSdkSim(AdSimulator& sim);
  void CheckAndFixDependenciesAsync(std::function<void(sdk::DependencyStatus)> continuation) override;
  std::shared_ptr<const sdk::ServicesApp> DefaultInstance() const override { return app_; }
  int checks() const { return checks_; }

 private:
  AdSimulator& sim_;
  std::shared_ptr<const sdk::ServicesApp> app_;  // never changes: any thread may read it
  int checks_ = 0;
};

}  // namespace sim
