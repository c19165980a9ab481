#include "platform/sim/ad_simulator.h"

#include <stdexcept>

#include "platform/application/app_services.h"
#include "platform/application/settings.h"
#include "platform/engine/engine.h"
#include "platform/sim/analytics_sim.h"
#include "platform/sim/first_network_sim.h"
#include "platform/sim/sdk_screen.h"
#include "platform/sim/second_network_sim.h"
#include "platform/ui/display.h"

namespace sim {

const char* AnswerName(Answer answer) {
  switch (answer) {
    case Answer::Fill: return "fill";
    case Answer::Fail: return "fail";
    case Answer::Silent: return "silent";
    case Answer::Offline: return "offline";
  }
  return "?";
}

const char* NetworkName(Network network) { return network == Network::First ? "first" : "second"; }

namespace {

template <size_t N>
void AddUnits(std::map<std::string, std::string>& settingOf, const std::string& field, const std::array<std::string, N>& units) {
  // emplace keeps an existing entry, so a unit id listed twice stays under the path added first.
  // The second banner unit, for example, gets "adUnits.banner[1]" unless an earlier field already
  // holds that id.
  for (size_t i = 0; i < N; ++i) settingOf.emplace(units[i], "adUnits." + field + "[" + std::to_string(i) + "]");
}

}  // namespace

// Builds two lookups: settingOf_ from unit id to settings path, for labelling requests, and
// unitOf_ from path to unit id, for SetAnswer. The order of the AddUnits calls decides which path
// labels a shared id, so reordering them changes the recorded names.
AdSimulator::AdSimulator(engine::Engine& engine, const application::Settings& settings) : engine_(engine) {
  const application::AdUnits& u = settings.adUnits;
  // The first field that holds a unit id names it (the native tiles share theirs).
  AddUnits(settingOf_, "nativeTiles", u.nativeTiles);
  AddUnits(settingOf_, "nativeBanner", u.nativeBanner);
  AddUnits(settingOf_, "banner", u.banner);
  AddUnits(settingOf_, "nativeFullScreen", u.nativeFullScreen);
  settingOf_.emplace(u.exitNative, "adUnits.exitNative");
  AddUnits(settingOf_, "nativeRewarded", u.nativeRewarded);
  AddUnits(settingOf_, "rewarded", u.rewarded);
  settingOf_.emplace(u.appOpenNative, "adUnits.appOpenNative");
  AddUnits(settingOf_, "appOpen", u.appOpen);
  // This inverse has just one path per unit id. If nativeTiles[0] and nativeTiles[1] share an id,
  // only [0] gets in here, and the calls below add [1].
  for (const auto& [unit, path] : settingOf_) unitOf_.emplace(path, unit);
  // Paths of every field, also where another field named the unit first.
  auto paths = [this](const std::string& field, auto& units) {
    for (size_t i = 0; i < units.size(); ++i) unitOf_.emplace("adUnits." + field + "[" + std::to_string(i) + "]", units[i]);
  };
  paths("nativeTiles", u.nativeTiles);
  paths("nativeBanner", u.nativeBanner);
  paths("banner", u.banner);
  paths("nativeFullScreen", u.nativeFullScreen);
  unitOf_.emplace("adUnits.exitNative", u.exitNative);
  paths("nativeRewarded", u.nativeRewarded);
  paths("rewarded", u.rewarded);
  unitOf_.emplace("adUnits.appOpenNative", u.appOpenNative);
  paths("appOpen", u.appOpen);

  screen_ = std::make_unique<SdkScreen>(*this);
  first_ = std::make_unique<FirstNetworkSim>(*this);
  second_ = std::make_unique<SecondNetworkSim>(*this);
  analyticsSim_ = std::make_unique<AnalyticsSim>(*this);
  appServices_ = std::make_unique<AppServicesSdkSim>(*this);
}

AdSimulator::~AdSimulator() {
  // Nothing may still be on its way to objects that are about to go.
  thread_.Sync();
}

sdk::FirstNetwork& AdSimulator::first() { return *first_; }
sdk::SecondNetwork& AdSimulator::second() { return *second_; }
sdk::Analytics& AdSimulator::analytics() { return *analyticsSim_; }
sdk::AppServicesSdk& AdSimulator::appServices() { return *appServices_; }
engine::Logger& AdSimulator::log() { return engine_.log(); }

// Names are tried in order: "all", the two second-network keys, a settings path, then a bare unit
// id. A path is stored under its unit id, so fields that share an id also share the answer. An
// answer set for one unit after "all" overrides it for that unit.
void AdSimulator::SetAnswer(const std::string& unit, Answer answer) {
  std::lock_guard lock(mutex_);
  if (unit == "all") {
    all_ = answer;
    // "all" speaks for every first-network unit from now on.
    for (auto it = answers_.begin(); it != answers_.end();) {
      // Keys starting with "second-" survive, since Load does not fall back to all_ for them.
      if (it->first.rfind("second-", 0) == 0) ++it;
      else it = answers_.erase(it);
    }
    return;
  }
  if (unit == "second-banner" || unit == "second-interstitial") {
    answers_[unit] = answer;
    return;
  }
  if (auto path = unitOf_.find(unit); path != unitOf_.end()) {
    answers_[path->second] = answer;
    return;
  }
  if (application::IsUnitId(unit)) {
    answers_[unit] = answer;
    return;
  }
  throw std::invalid_argument("\"" + unit +
                              "\" is not a unit id, a settings path of one, all, second-banner or second-interstitial");
}

void AdSimulator::SetDelay(int frames) {
  if (frames < 0) throw std::invalid_argument("the delay must be 0 or more frames");
  std::lock_guard lock(mutex_);
  // Applies to answers queued from now on; those already in pending_ keep the due frame they were
  // given.
  delay_ = frames;
}

int AdSimulator::delay() const {
  std::lock_guard lock(mutex_);
  return delay_;
}

void AdSimulator::SetDuplicate(bool on) {
  std::lock_guard lock(mutex_);
  duplicate_ = on;
}

void AdSimulator::SetContent(AdPart part, bool present) {
  std::lock_guard lock(mutex_);
  // The enum value is the index, so a new part needs room in content_.
  content_[static_cast<size_t>(part)] = present;
}

bool AdSimulator::content(AdPart part) const {
  std::lock_guard lock(mutex_);
  return content_[static_cast<size_t>(part)];
}

void AdSimulator::SetDependencyAnswer(sdk::DependencyStatus status) {
  std::lock_guard lock(mutex_);
  dependency_ = status;
}

sdk::DependencyStatus AdSimulator::dependencyAnswer() const {
  std::lock_guard lock(mutex_);
  return dependency_;
}

void AdSimulator::SetEventDelivery(EventKind kind, EventDelivery delivery) {
  if (delivery.delay < 0) throw std::invalid_argument("the delay must be 0 or more frames");
  std::lock_guard lock(mutex_);
  events_[static_cast<size_t>(kind)] = delivery;
}

EventDelivery AdSimulator::eventDelivery(EventKind kind) const {
  std::lock_guard lock(mutex_);
  return events_[static_cast<size_t>(kind)];
}

void AdSimulator::SetVideoAvailable(bool available) { second_->SetVideoAvailable(available); }
void AdSimulator::ReportVideoUnavailable() { second_->ReportUnavailable(); }

// Hands over the recorded requests and leaves the list empty, so each is returned once. requests_
// is not guarded by mutex_: call this on the thread that calls Load.
std::vector<LoadRecord> AdSimulator::TakeRequests() { return std::exchange(requests_, {}); }

AnalyticsRecord AdSimulator::analyticsRecord() const {
  // The cast lets a const method take the lock; the returned copy is made before the lock is
  // released.
  std::lock_guard lock(const_cast<std::mutex&>(analyticsMutex_));
  return analytics_;
}

void AdSimulator::Load(Network network, const std::string& format, const std::optional<std::string>& unit,
                       std::function<void(Answer)> deliver, std::optional<std::string> scriptKey) {
  LoadRecord record{network, format, unit, std::nullopt, engine_.frameCount()};
  if (unit) {
    if (auto it = settingOf_.find(*unit); it != settingOf_.end()) record.setting = it->second;
  }
  requests_.push_back(record);
  if (!deliver) return;  // asked for, but this SDK will never answer
  const uint64_t frame = record.frame;
  std::string key = scriptKey ? *scriptKey : unit.value_or("");
  // The phone's network as it is when the SDK sends the request.
  const auto* app = engine_.FindService<application::AppServices>();
  const bool offline = app && app->internetReachability() == application::NetworkReachability::NotReachable;
  thread_.Submit([this, frame, offline, key = std::move(key), deliver = std::move(deliver)]() mutable {
    asked_.push_back({frame, offline, std::move(key), std::move(deliver)});
  });
}

void AdSimulator::Raise(std::function<void()> work, int frames, bool event) {
  // The due frame is fixed at the time of the call, and negative `frames` count as 0: at frame
  // 100, -5 gives 101 and 2 gives 103.
  const uint64_t due = engine_.frameCount() + 1 + static_cast<uint64_t>(frames < 0 ? 0 : frames);
  thread_.Submit([this, due, event, work = std::move(work)] {
    bool duplicate;
    {
      std::lock_guard lock(mutex_);
      duplicate = duplicate_;
    }
    // Only work marked as an event is doubled by the duplicate setting; other work is posted once.
    pending_.push_back({due, work, event && duplicate ? 2 : 1});
  });
}

void AdSimulator::RaiseEvent(EventKind kind, std::function<void()> work) {
  const EventDelivery delivery = eventDelivery(kind);
  if (delivery.drop) return;
  Raise(std::move(work), delivery.delay);
}

void AdSimulator::LeaveApp() {
  if (leaveApp_) leaveApp_();
  else engine_.SetFocus(false);
}

void AdSimulator::Tick(uint64_t frame) {
  thread_.Submit([this, frame] {
    {
      std::lock_guard lock(mutex_);
      for (Asked& a : asked_) {
        auto it = answers_.find(a.key);
        const Answer answer = a.offline               ? Answer::Offline
                              : it != answers_.end() ? it->second
                              : a.key.rfind("second-", 0) == 0 ? Answer::Fill
                                                               : all_;
        if (answer == Answer::Silent) continue;
        pending_.push_back({a.frame + 1 + static_cast<uint64_t>(delay_),
                            [deliver = std::move(a.deliver), answer] { deliver(answer); }, duplicate_ ? 2 : 1});
      }
      asked_.clear();
    }
    std::vector<Pending> keep;
    for (Pending& p : pending_) {
      if (p.due > frame) {
        keep.push_back(std::move(p));
        continue;
      }
      for (int i = 0; i < p.copies; ++i) engine_.mainThread().Post(p.work);
    }
    pending_.swap(keep);
  });
  thread_.Sync();
}

void AdSimulator::Advance(double realSeconds) {
  // The countdown runs only while a rewardable page is open and unearned; EarnReward sets
  // `earned`, which stops it.
  if (fullScreen_ && fullScreen_->rewardable && !fullScreen_->earned) {
    fullScreen_->shownFor += realSeconds;
    if (fullScreen_->shownFor >= kRewardCountdown) EarnReward();
  }
  RefreshScreen();
}

// ---------------------------------------------------------------- full-screen pages

void AdSimulator::OpenFullScreen(FullScreenState state, FullScreenHooks hooks) {
  // Page and hooks are in place before the focus changes, so code that reacts to losing focus
  // already finds the page open.
  fullScreen_ = std::move(state);
  hooks_ = std::move(hooks);
  engine_.SetFocus(false);  // the ad's own activity takes the screen
  RefreshScreen();
}

bool AdSimulator::CloseFullScreen() {
  if (!fullScreen_) return false;
  // The hooks move to a local and the page is cleared before onClose runs, so onClose can open
  // another page without its state being wiped here.
  FullScreenHooks hooks = std::move(hooks_);
  hooks_ = {};
  fullScreen_.reset();
  engine_.SetFocus(true);  // delivered before the closed event, as the app's activity resumes first
  RefreshScreen();
  if (hooks.onClose) hooks.onClose();
  return true;
}

bool AdSimulator::EarnReward() {
  if (!fullScreen_ || !fullScreen_->rewardable || fullScreen_->earned) return false;
  // Set before the hook runs, so a call back into EarnReward returns false and a page pays out at
  // most once.
  fullScreen_->earned = true;
  if (hooks_.onEarn) hooks_.onEarn();
  RefreshScreen();
  return true;
}

// An open page takes the click even when it has no onClick hook. Otherwise the first visible
// banner, in the order added, gets it. False means there was nothing to click.
bool AdSimulator::Click() {
  if (fullScreen_) {
    if (hooks_.onClick) hooks_.onClick();
    return true;
  }
  for (BannerEntry& b : banners_) {
    if (b.state.visible) {
      if (b.onClick) b.onClick();
      return true;
    }
  }
  return false;
}

// ---------------------------------------------------------------- banner views

bool AdSimulator::RefreshBanners(Answer answer) {
  const auto* app = engine_.FindService<application::AppServices>();
  if (app && app->internetReachability() == application::NetworkReachability::NotReachable) answer = Answer::Offline;
  std::vector<std::function<void(Answer)>> refreshes;
  for (const BannerEntry& b : banners_) {
    if (b.state.visible && b.onRefresh) refreshes.push_back(b.onRefresh);
  }
  for (auto& refresh : refreshes) refresh(answer);
  return !refreshes.empty();
}

int AdSimulator::AddBannerView(Network network, std::optional<std::string> unit, std::function<void()> onClick,
                               std::function<void(Answer)> onRefresh) {
  BannerEntry entry{nextBanner_++, BannerViewState{network, std::move(unit), false}, false, false, std::move(onClick),
                    std::move(onRefresh)};
  banners_.push_back(std::move(entry));
  return banners_.back().id;
}

void AdSimulator::SetBannerView(int id, bool shown, bool loaded) {
  for (BannerEntry& b : banners_) {
    if (b.id != id) continue;
    b.shown = shown;
    b.loaded = loaded;
    // Both are needed: a view shown before its ad has loaded stays invisible until a later call
    // passes loaded as true.
    b.state.visible = shown && loaded;
  }
  RefreshScreen();
}

void AdSimulator::RemoveBannerView(int id) {
  std::erase_if(banners_, [id](const BannerEntry& b) { return b.id == id; });
  RefreshScreen();
}

std::vector<BannerViewState> AdSimulator::bannerViews() const {
  std::vector<BannerViewState> views;
  for (const BannerEntry& b : banners_) views.push_back(b.state);
  return views;
}

float AdSimulator::BannerHeightPixels() const {
  // The phone's density: a 360 dp wide screen, as most phones have.
  const engine::Display* display = engine_.FindService<engine::Display>();
  const float width = display ? static_cast<float>(display->width) : 540.f;
  // A banner is 50 dp high: a 540 pixel wide display has 1.5 pixels per dp, giving 75, and a 1080
  // pixel one gives 150.
  return 50.f * (width / 360.f);
}

void AdSimulator::RefreshScreen() {
  // screen_ is null until the constructor creates it, so an earlier refresh does nothing.
  if (screen_) screen_->Refresh();
}

}  // namespace sim
