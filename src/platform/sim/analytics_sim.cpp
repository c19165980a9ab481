/*
 * Copies the analytics start options and origins into the record that AdSimulator holds, under its
 * mutex, and answers each dependency check with a job on the SDK thread.
 */
#include "platform/sim/analytics_sim.h"

#include <mutex>

#include "platform/sim/ad_simulator.h"


namespace sim {

void AnalyticsSim::Start(const sdk::AnalyticsOptions& options, const std::string& apiKey) {
  std::lock_guard lock(sim_.analyticsMutex());
  AnalyticsRecord& r = sim_.analyticsState();
  r.started = true;
  r.apiKeySet = !apiKey.empty();
  r.crashReporting = options.crashReporting;
  r.logging = options.logging;
}

void AnalyticsSim::AddOrigin(const std::string& originName, const std::string& originVersion) {
  std::lock_guard lock(sim_.analyticsMutex());
  sim_.analyticsState().origins.emplace_back(originName, originVersion);
}

AppServicesSdkSim::AppServicesSdkSim(AdSimulator& sim) : sim_(sim), app_(std::make_shared<const sdk::ServicesApp>()) {}

void AppServicesSdkSim::CheckAndFixDependenciesAsync(std::function<void(sdk::DependencyStatus)> continuation) {
  ++checks_;
  // Read before the job is queued, so a change of the script after this call does not alter the
  // answer already on its way.
  const sdk::DependencyStatus status = sim_.dependencyAnswer();
  // The continuation runs where the check ends: on the SDK's thread.
  sim_.OnSdkThread([continuation = std::move(continuation), status] {
    if (continuation) continuation(status);
  });
}

}  // namespace sim
