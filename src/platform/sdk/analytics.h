#pragma once
// The analytics SDK and the app-services SDK as the game sees them, reached through the
// engine: engine().FindService<sdk::Analytics>(), engine().FindService<sdk::AppServicesSdk>().

#include <functional>
#include <memory>
#include <string>

namespace sdk {

// ---------------------------------------------------------------- analytics

struct AnalyticsOptions {
  bool crashReporting = false;
  bool logging = false;
};

// The start-up options, built as the SDK's builder does.
class AnalyticsBuilder {
 public:
  AnalyticsBuilder& WithCrashReporting(bool on) {
    options_.crashReporting = on;
    return *this;
  }
  AnalyticsBuilder& WithLogs(bool on) {
    options_.logging = on;
    return *this;
  }
  AnalyticsOptions Build() const { return options_; }

 private:
  AnalyticsOptions options_;
};

// Main thread only. The API key is handed to the SDK and kept there; nothing reports it back.
class Analytics {
 public:
  virtual ~Analytics() = default;
  virtual void Start(const AnalyticsOptions& options, const std::string& apiKey) = 0;
  virtual void AddOrigin(const std::string& originName, const std::string& originVersion) = 0;
};

// ---------------------------------------------------------------- app services

enum class DependencyStatus {
  Available,
  UnavailableDisabled,
  UnavailableInvalid,
  UnavailableMissing,
  UnavailablePermission,
  UnavailableUpdating,
  UnavailableUpdaterequired,
  UnavailableOther,
};
// The enumerator's name: "UnavailableMissing".
inline const char* DependencyStatusName(DependencyStatus status) {
  switch (status) {
    case DependencyStatus::Available: return "Available";
    case DependencyStatus::UnavailableDisabled: return "UnavailableDisabled";
    case DependencyStatus::UnavailableInvalid: return "UnavailableInvalid";
    case DependencyStatus::UnavailableMissing: return "UnavailableMissing";
    case DependencyStatus::UnavailablePermission: return "UnavailablePermission";
    case DependencyStatus::UnavailableUpdating: return "UnavailableUpdating";
    case DependencyStatus::UnavailableUpdaterequired: return "UnavailableUpdaterequired";
    case DependencyStatus::UnavailableOther: return "UnavailableOther";
  }
  return "UnavailableOther";
}

// The SDK's default app object.
struct ServicesApp {
  std::string name = "[DEFAULT]";
};

class AppServicesSdk {
 public:
  virtual ~AppServicesSdk() = default;
  // Starts the asynchronous check-and-fix; the continuation runs once, on the SDK's own
  // thread (not the main thread), when it ends. Call from the main thread.
  virtual void CheckAndFixDependenciesAsync(std::function<void(DependencyStatus)> continuation) = 0;
  // Any thread.
  virtual std::shared_ptr<const ServicesApp> DefaultInstance() const = 0;
};

}  // namespace sdk
