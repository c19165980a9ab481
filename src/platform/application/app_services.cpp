#include "platform/application/app_services.h"

#include <ctime>

#include "platform/engine/engine.h"
#include "platform/engine/input_limits.h"
#include "platform/ui/display.h"

namespace application {

const char* RuntimePlatformName(RuntimePlatform platform) {
  return platform == RuntimePlatform::Android ? "android" : "desktop";
}

LocalTime SystemClock::Now() const {
  using namespace std::chrono;
  const auto now = system_clock::now();
  const std::time_t t = system_clock::to_time_t(now);
  std::tm local{};
  localtime_r(&t, &local);
  // tm_gmtoff is the zone's offset from UTC at that instant, daylight saving included.
  const auto sinceEpoch = duration_cast<milliseconds>(now.time_since_epoch()) + seconds(local.tm_gmtoff);
  return LocalTime(sinceEpoch);
}

SwitchableAppServices::SwitchableAppServices(engine::Engine& engine, const Settings& settings, AppServicesOptions options)
    : engine_(engine),
      packageId_(settings.packageId),
      editor_(options.editor),
      platform_(options.platform),
      reachability_(options.reachability),
      clock_(options.clock ? std::move(options.clock) : std::make_shared<SystemClock>()) {}

void SwitchableAppServices::OpenURL(const std::string& url) {
  if (opener_) opener_(url, platform_);
  for (const auto& listener : listeners_) listener(url);
}

int SwitchableAppServices::screenHeight() const { return engine_.Service<engine::Display>().height; }

std::optional<std::string> SwitchableAppServices::LoadTextResource(const std::string& path) const {
  std::filesystem::path file = FindTextResource(engine_.assets(), path);
  if (file.empty()) return std::nullopt;
  try {
    return engine_.assets().ReadConfined(file, kMaxTextResourceBytes);
  } catch (const engine::InputError& e) {
    engine_.log().Error("Resource " + engine::Quote(path) + ": " + e.what());
    return std::nullopt;
  }
}

std::filesystem::path FindTextResource(const engine::Assets& assets, const std::string& path) {
  // The asset index holds only files that really lie inside an asset folder, and a name that
  // is not a plain relative path finds nothing in it.
  if (!engine::Assets::IsPlainRelativeName(path)) return {};
  const std::string base = "Resources/" + path;
  if (std::filesystem::path file = assets.Locate(base); !file.empty()) return file;
  return assets.Locate(base + ".txt");
}

}  // namespace application
