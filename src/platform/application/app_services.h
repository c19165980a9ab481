#pragma once
// Application services: what the game asks of the app and the system around it. The game
// reaches them through the engine: engine.FindService<application::AppServices>().
//
// SwitchableAppServices is the implementation used on the desktop and in tests: the
// platform, the reachability and the clock are switched from outside (the driver, the
// window's keys, a test), and opening a URL goes to whatever the platform layer plugs in.

#include <chrono>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/application/settings.h"
#include "platform/application/url_escape.h"

namespace engine {
class Engine;
class Assets;
}

namespace application {

enum class RuntimePlatform { Android, Desktop };
const char* RuntimePlatformName(RuntimePlatform platform);  // "android", "desktop"

// The values the game compares against: not reachable 0, carrier data 1, local-area network 2.
enum class NetworkReachability { NotReachable = 0, ReachableViaCarrierDataNetwork = 1, ReachableViaLocalAreaNetwork = 2 };

// Wall-clock time in the device's time zone.
using LocalTime = std::chrono::local_time<std::chrono::milliseconds>;

class Clock {
 public:
  virtual ~Clock() = default;
  virtual LocalTime Now() const = 0;
};

// The computer's own clock in its time zone.
class SystemClock : public Clock {
 public:
  LocalTime Now() const override;
};

// A clock that moves only when told to.
class ManualClock : public Clock {
 public:
  explicit ManualClock(LocalTime start) : now_(start) {}
  LocalTime Now() const override { return now_; }
  void Set(LocalTime t) { now_ = t; }
  void Advance(std::chrono::milliseconds by) { now_ += by; }

 private:
  LocalTime now_;
};

class AppServices {
 public:
  virtual ~AppServices() = default;

  // Opens the address in whatever takes it; a failure of the Android side arrives as
  // android::BridgeError (for example a market: address on a phone without the store app).
  virtual void OpenURL(const std::string& url) = 0;
  static std::string EscapeURL(std::string_view text) { return application::EscapeURL(text); }
  // Asks the app to end; the app's loop stops after the current frame.
  virtual void Quit() = 0;
  virtual bool quitRequested() const = 0;
  virtual std::string identifier() const = 0;  // the app's package identifier
  virtual RuntimePlatform platform() const = 0;
  virtual bool isEditor() const = 0;  // running in the development editor rather than on a device
  virtual NetworkReachability internetReachability() const = 0;
  virtual int screenHeight() const = 0;  // pixels
  virtual LocalTime Now() const = 0;
  // The text resource at `path` below the asset folders' "Resources/" folder ("Languages/local_de"
  // finds "Resources/Languages/local_de" or "...local_de.txt"). None when there is no such file, and
  // none for a path that would leave the folder (absolute, "..", backslashes).
  virtual std::optional<std::string> LoadTextResource(const std::string& path) const = 0;
};

struct AppServicesOptions {
  bool editor = false;
  RuntimePlatform platform = RuntimePlatform::Android;
  NetworkReachability reachability = NetworkReachability::ReachableViaLocalAreaNetwork;
  std::shared_ptr<Clock> clock;  // the system clock when empty
};

class SwitchableAppServices : public AppServices {
 public:
  // Where an opened address goes, told the platform the game sees; it may throw.
  using UrlOpener = std::function<void(const std::string& url, RuntimePlatform platform)>;
  using UrlListener = std::function<void(const std::string& url)>;

  SwitchableAppServices(engine::Engine& engine, const Settings& settings, AppServicesOptions options = {});

  void OpenURL(const std::string& url) override;
  void Quit() override { quit_ = true; }
  bool quitRequested() const override { return quit_; }
  std::string identifier() const override { return packageId_; }
  RuntimePlatform platform() const override { return platform_; }
  bool isEditor() const override { return editor_; }
  NetworkReachability internetReachability() const override { return reachability_; }
  int screenHeight() const override;
  LocalTime Now() const override { return clock_->Now() + shift_; }
  std::optional<std::string> LoadTextResource(const std::string& path) const override;

  void SetPlatform(RuntimePlatform platform) { platform_ = platform; }
  void SetReachability(NetworkReachability reachability) { reachability_ = reachability; }
  void SetEditor(bool editor) { editor_ = editor; }
  // Moves the clock the game sees by `by`, on top of whatever the clock says.
  void ShiftClock(std::chrono::milliseconds by) { shift_ += by; }
  std::chrono::milliseconds clockShift() const { return shift_; }
  void SetUrlOpener(UrlOpener opener) { opener_ = std::move(opener); }
  // Told after each address that opened (the window shows a toast).
  void AddUrlListener(UrlListener listener) { listeners_.push_back(std::move(listener)); }

 private:
  engine::Engine& engine_;
  std::string packageId_;
  bool editor_;
  RuntimePlatform platform_;
  NetworkReachability reachability_;
  std::shared_ptr<Clock> clock_;
  std::chrono::milliseconds shift_{0};
  UrlOpener opener_;
  std::vector<UrlListener> listeners_;
  bool quit_ = false;
};

// The resource file for `path` (or `path` + ".txt") below an asset folder's "Resources/";
// empty when none.
std::filesystem::path FindTextResource(const engine::Assets& assets, const std::string& path);
// Text resources (the language files) are read whole; a bigger file is refused with an error.
inline constexpr std::size_t kMaxTextResourceBytes = 4u << 20;

}  // namespace application
