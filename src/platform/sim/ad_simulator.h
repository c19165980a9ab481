#pragma once
// The simulated ad networks, analytics and app-services SDKs behind the interfaces of
// platform/sdk. One AdSimulator per engine holds what they share: the SDK thread, the
// script that says how loads are answered, the log of load requests, and the SDK's own
// views over the game (banners, full-screen pages; see sdk_screen.h).
//
// Timing: a load asked for in frame F is answered at the start of frame F + 1 + delay (the
// main-thread queue is drained there); delay is 2 frames unless told otherwise. The SDK
// thread decides the answer when it takes the request, so a later change of the script
// does not touch loads already under way. A load asked for while the phone has no network
// fails at that same time with the network's no-connection error, whatever the script says.
// Other events (clicks, closes, availability reports) come at the start of the next frame,
// later or never as the script says for their kind.

#include <array>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "platform/sdk/analytics.h"
#include "platform/sdk/first_network.h"
#include "platform/sdk/second_network.h"
#include "platform/sim/sdk_thread.h"

namespace engine {
class Engine;
}
namespace application {
struct Settings;
}

namespace sim {

// Offline is no script's answer: it is how every load asked for without a network ends.
enum class Answer { Fill, Fail, Silent, Offline };
const char* AnswerName(Answer answer);  // "fill", "fail", "silent", "offline"

enum class Network { First, Second };
const char* NetworkName(Network network);  // "first", "second"

// The parts a filled native ad carries (the call-to-action always).
enum class AdPart { Headline, Icon, Choices, Advertiser, Images };
inline constexpr std::array<const char*, 5> kAdPartNames = {"headline", "icon", "choices", "advertiser", "images"};

// The SDK events, besides load answers, whose delivery a script can hold back or drop.
enum class EventKind { Close, Click, Availability };
inline constexpr std::array<const char*, 3> kEventKindNames = {"close", "click", "availability"};

// How events of one kind reach the game: after `delay` more frames than usual, or never.
struct EventDelivery {
  bool drop = false;
  int delay = 0;
};

struct LoadRecord {
  Network network;
  std::string format;                 // native, banner, rewarded, app-open; banner, interstitial, rewarded-video
  std::optional<std::string> unit;    // none for the second network
  std::optional<std::string> setting; // the settings field holding the unit id
  uint64_t frame = 0;
};

struct BannerViewState {
  Network network;
  std::optional<std::string> unit;
  bool visible = false;  // on screen now: shown and loaded
};

// The SDK full-screen ad that covers the app.
struct FullScreenState {
  Network network;
  std::string format;  // rewarded, app-open; interstitial, rewarded-video
  std::optional<std::string> unit;
  bool rewardable = false;  // a rewarded format that earns its reward on screen, after a countdown
  bool rewardOnClose = false;  // a rewarded format whose reward comes with the close (no countdown)
  bool earned = false;
  double shownFor = 0;      // real seconds on screen
};

struct AnalyticsRecord {
  bool started = false;
  bool apiKeySet = false;
  bool crashReporting = false;
  bool logging = false;
  std::vector<std::pair<std::string, std::string>> origins;
};

class SdkScreen;
class FirstNetworkSim;
class SecondNetworkSim;
class AnalyticsSim;
class AppServicesSdkSim;

class AdSimulator {
 public:
  // Seconds of real time a rewarded page counts down before the reward is earned by itself.
  static constexpr double kRewardCountdown = 5.0;

  AdSimulator(engine::Engine& engine, const application::Settings& settings);
  ~AdSimulator();

  engine::Engine& engine() { return engine_; }
  sdk::FirstNetwork& first();
  sdk::SecondNetwork& second();
  sdk::Analytics& analytics();
  sdk::AppServicesSdk& appServices();
  SdkScreen& screen() { return *screen_; }

  // ---- the script (main thread)
  // UNIT is a unit id, a settings path ("adUnits.banner[1]"), "all" (every first-network
  // unit), "second-banner" or "second-interstitial". Throws std::invalid_argument otherwise.
  void SetAnswer(const std::string& unit, Answer answer);
  void SetDelay(int frames);
  int delay() const;
  void SetDuplicate(bool on);
  void SetContent(AdPart part, bool present);
  bool content(AdPart part) const;
  void SetFailOpen(bool on) { failOpen_ = on; }
  void SetEventDelivery(EventKind kind, EventDelivery delivery);
  EventDelivery eventDelivery(EventKind kind) const;
  // The second network's rewarded video.
  void SetVideoAvailable(bool available);
  void ReportVideoUnavailable();
  void SetDependencyAnswer(sdk::DependencyStatus status);

  // ---- what a person does to the SDK's ads (main thread); false when there is nothing to do it to
  bool CloseFullScreen();
  bool EarnReward();
  bool Click();  // the full-screen ad, else the visible standard banner
  // Every standard banner on screen refreshes now: its answer (a new ad, or a load failure
  // while the old ad stays up) arrives at the start of the next frame. False when none is shown.
  bool RefreshBanners(Answer answer);

  // ---- what a script sees
  std::vector<LoadRecord> TakeRequests();
  int firstInits() const { return firstInits_; }
  int secondInits() const { return secondInits_; }
  std::vector<BannerViewState> bannerViews() const;
  const std::optional<FullScreenState>& fullScreen() const { return fullScreen_; }
  AnalyticsRecord analyticsRecord() const;

  // ---- for the simulated SDKs (main thread)
  // Logs the request and has the SDK thread answer it: `deliver` runs on the main thread at
  // the answer's frame with the answer (twice when duplicates are on); never for silence.
  void Load(Network network, const std::string& format, const std::optional<std::string>& unit,
            std::function<void(Answer)> deliver, std::optional<std::string> scriptKey = std::nullopt);
  // Work for the main thread `frames` frames after this one (0: the start of the next frame),
  // handed over by the SDK thread; twice when duplicates are on and `event` is true.
  void Raise(std::function<void()> work, int frames = 0, bool event = true);
  // An event of a kind the script can hold back or drop (see SetEventDelivery).
  void RaiseEvent(EventKind kind, std::function<void()> work);
  // The person leaves the app for the page an ad's click opened (the app loses its focus at
  // the start of the next frame); the phone decides when they come back.
  void LeaveApp();
  void SetLeaveApp(std::function<void()> leave) { leaveApp_ = std::move(leave); }
  // Work on the SDK thread itself.
  void OnSdkThread(std::function<void()> work) { thread_.Submit(std::move(work)); }
  engine::Logger& log();

  void CountFirstInit() { ++firstInits_; }
  void CountSecondInit() { ++secondInits_; }
  bool TakeFailOpen() { return std::exchange(failOpen_, false); }
  sdk::DependencyStatus dependencyAnswer() const;
  AnalyticsRecord& analyticsState() { return analytics_; }
  std::mutex& analyticsMutex() { return analyticsMutex_; }

  // Full-screen pages. `onClose` runs when the person closes it, `onEarn` when a rewarded
  // page's reward is earned, `onClick` on a tap. Opening takes the app's focus.
  struct FullScreenHooks {
    std::function<void()> onEarn, onClose, onClick;
  };
  void OpenFullScreen(FullScreenState state, FullScreenHooks hooks);

  // Standard banner views, drawn by the SDK screen. `onRefresh` answers a refresh of the view.
  int AddBannerView(Network network, std::optional<std::string> unit, std::function<void()> onClick,
                    std::function<void(Answer)> onRefresh = nullptr);
  void SetBannerView(int id, bool shown, bool loaded);
  void RemoveBannerView(int id);
  float BannerHeightPixels() const;  // 50 density-independent pixels on this screen

  // The frame the SDK thread has been told about; answers due by then are posted.
  void Tick(uint64_t frame);
  // Called each frame with the real time that passed (countdowns).
  void Advance(double realSeconds);

 private:
  friend class SdkScreen;
  struct Pending {
    uint64_t due;
    std::function<void()> work;
    int copies;
  };
  void RefreshScreen();

  engine::Engine& engine_;
  std::map<std::string, std::string> settingOf_;  // unit id -> settings path
  std::map<std::string, std::string> unitOf_;     // settings path -> unit id

  mutable std::mutex mutex_;  // the script, read by the SDK thread
  std::map<std::string, Answer> answers_;
  Answer all_ = Answer::Fill;
  int delay_ = 2;
  bool duplicate_ = false;
  std::array<bool, 5> content_{true, true, true, true, true};
  std::array<EventDelivery, 3> events_{};
  sdk::DependencyStatus dependency_ = sdk::DependencyStatus::Available;

  std::vector<Pending> pending_;  // SDK thread only
  // Load requests not yet answered: the SDK thread takes them at the next frame's tick, with the
  // scripted answer and delay in force then, so that a script's `ads answer` or `ads delay` in
  // the same step as a request applies to it whatever the thread's timing.
  struct Asked {
    uint64_t frame;
    bool offline;  // the phone had no network when the request went out
    std::string key;
    std::function<void(Answer)> deliver;
  };
  std::vector<Asked> asked_;  // SDK thread only
  std::vector<LoadRecord> requests_;
  int firstInits_ = 0, secondInits_ = 0;
  bool failOpen_ = false;
  std::function<void()> leaveApp_;

  std::mutex analyticsMutex_;
  AnalyticsRecord analytics_;

  struct BannerEntry {
    int id;
    BannerViewState state;
    bool shown = false, loaded = false;
    std::function<void()> onClick;
    std::function<void(Answer)> onRefresh;
  };
  std::vector<BannerEntry> banners_;
  int nextBanner_ = 1;
  std::optional<FullScreenState> fullScreen_;
  FullScreenHooks hooks_;

  std::unique_ptr<SdkScreen> screen_;
  std::unique_ptr<FirstNetworkSim> first_;
  std::unique_ptr<SecondNetworkSim> second_;
  std::unique_ptr<AnalyticsSim> analyticsSim_;
  std::unique_ptr<AppServicesSdkSim> appServices_;
  SdkThread thread_;  // last: it stops first, while everything it may touch is still here
};

}  // namespace sim
