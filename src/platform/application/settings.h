#pragma once
// Deployment settings: the app's package identifier, the first ad network's unit ids per
// placement, the second ad network's app key and the analytics key (both secret), the store,
// developer, privacy-policy and cross-promotion pages, and the feedback mail address.
//
// They come from "settings.json" in the asset folders, with an optional file of overrides
// merged over it (objects merge field by field, anything else is replaced), and the two keys
// from the environment when it has them. Every field is checked at start; the first bad one
// stops the start with one message that names it. Secret values never appear in a message.

#include <array>
#include <filesystem>
#include <functional>
#include <optional>
#include <stdexcept>
#include <string>

#include <nlohmann/json_fwd.hpp>

namespace application {

struct SettingsError : std::runtime_error {
  explicit SettingsError(const std::string& message, std::string field = {})
      : std::runtime_error(message), field_(std::move(field)) {}
  // The bad field's path ("adUnits.banner[0]"); empty when the problem is the whole file.
  const std::string& field() const { return field_; }

 private:
  std::string field_;
};

// A key that must not be shown: no stream output, no implicit conversion. Reveal() is for
// the one place that hands it to its SDK.
class Secret {
 public:
  Secret() = default;
  Secret(std::string value, std::string source) : value_(std::move(value)), source_(std::move(source)) {}

  const std::string& Reveal() const { return value_; }
  bool empty() const { return value_.empty(); }
  const std::string& source() const { return source_; }  // where it came from, for Describe
  std::string Masked() const { return value_.empty() ? "(not set)" : "(hidden)"; }

 private:
  std::string value_;
  std::string source_;
};

// Environment variables that, when set and not empty, take the place of the file's keys.
inline constexpr const char* kSecondNetworkAppKeyVariable = "SHOCKER_IRONSOURCE_APP_KEY";
inline constexpr const char* kAnalyticsKeyVariable = "SHOCKER_ANALYTICS_KEY";

// Unit ids per placement, in the order each placement tries them.
struct AdUnits {
  std::array<std::string, 3> nativeTiles;       // the native ad tiles of the selection scenes
  std::array<std::string, 1> nativeBanner;      // the banner's native ad
  std::array<std::string, 2> banner;            // standard banners
  std::array<std::string, 6> nativeFullScreen;  // the native full-screen ad
  std::string exitNative;                       // the exit panel's native ad
  std::array<std::string, 2> nativeRewarded;    // native ads that grant a reward
  std::array<std::string, 2> rewarded;          // full-screen rewarded ads
  std::string appOpenNative;                    // the app-open placement's native ad
  std::array<std::string, 2> appOpen;           // full-screen app-open ads
};

struct Settings {
  std::string packageId;
  AdUnits adUnits;
  Secret secondNetworkAppKey;
  Secret analyticsKey;
  std::string storePage;      // the app's page on the store's web site
  std::string developerPage;  // the maker's developer page on the store's web site
  std::string privacyPolicy;
  std::array<std::string, 3> crossPromo;
  std::string feedbackEmail;  // a bare address; the mailto: form is built where it is used

  // The app's page in the store app: "market://details?id=" and the package identifier.
  std::string MarketPage() const { return "market://details?id=" + packageId; }
  // Every field, one "name: value" line each, with the secrets masked.
  std::string Describe() const;
};

using Environment = std::function<std::optional<std::string>(const std::string& name)>;
Environment ProcessEnvironment();

// The checks, for other code that takes such values.
bool IsUnitId(std::string_view text);        // "ca-app-pub-", 16 digits, "/", 10 digits
bool IsAllowedAddress(std::string_view text);  // an http, https, market or mailto address
bool IsPackageId(std::string_view text);     // a Java package name with at least two parts
bool IsMailAddress(std::string_view text);

// The settings of a whole document; throws SettingsError naming the first bad field.
Settings SettingsFromJson(const nlohmann::json& document, const Environment& environment);
// A settings file as JSON; throws SettingsError when it cannot be read or is not an object.
nlohmann::json ReadSettingsFile(const std::filesystem::path& file);
// The defaults file with the overrides merged over it, checked.
Settings LoadSettings(const std::filesystem::path& defaults, const std::optional<std::filesystem::path>& overrides,
                      const Environment& environment);

}  // namespace application
