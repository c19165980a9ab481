#include "platform/application/app_services.h"

#include <ctime>
#include <fstream>
#include <sstream>

#include "platform/engine/engine.h"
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
  std::filesystem::path file = FindTextResource(engine_.assets().folders(), path);
  if (file.empty()) return std::nullopt;
  std::ifstream in(file, std::ios::binary);
  if (!in) return std::nullopt;
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

namespace {

// Only plain relative paths below the folder: nothing absolute, no "..", no backslash, no NUL.
bool StaysInside(const std::string& path) {
  if (path.empty() || path.find('\\') != std::string::npos || path.find('\0') != std::string::npos) return false;
  std::filesystem::path p(path);
  if (p.is_absolute() || p.has_root_name() || p.has_root_directory()) return false;
  for (const auto& part : p) {
    if (part == "..") return false;
  }
  return true;
}

}  // namespace

std::filesystem::path FindTextResource(const std::vector<std::filesystem::path>& assetFolders, const std::string& path) {
  if (!StaysInside(path)) return {};
  std::error_code ec;
  for (const auto& folder : assetFolders) {
    const std::filesystem::path base = folder / "Resources" / path;
    for (const std::filesystem::path& candidate : {base, std::filesystem::path(base.string() + ".txt")}) {
      if (std::filesystem::is_regular_file(candidate, ec)) return candidate;
    }
  }
  return {};
}

}  // namespace application
