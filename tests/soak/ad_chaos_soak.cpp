// The ad chaos soak: the whole app, headless, for a stretch of simulated time at 60 frames a
// second, driven from a fixed seed through the automation script: scene changes along the
// scene table, presses, unlocks, focus losses and gains, network losses and returns, and ad
// network answers drawn at random (fill, fail, silent, duplicate events, delays of 0 to 120
// frames), with two phases of a few minutes each: no network with every answer failing and
// delivered twice, and every answer withheld.
//
//   ad_chaos_soak [--app PATH] [--minutes M] [--seed N] [--data-dir DIR] [--minute-budget S] [--verbose]
//
// It passes (exit 0) when the app never crashed, no engine error was logged, every simulated
// minute took at most S seconds of wall time (10 unless told; a slower minute, or an app that
// stops answering, fails the run at once, naming the scene and each chain's last request),
// no chain made requests far above its retry rate in any simulated minute (a storm), every
// placement's chain is still cycling at the end (a load request in the last five simulated
// minutes, or a ready ad held), every earned reward was stored (checked in the running app at
// the end of each ten-minute round, before its lock slots are locked again, and for the last
// round in the stored file after the app has quit), and the heap's trend over the per-minute
// samples after the first minutes (the rise of both its floor and its ceiling) stays under
// 10 % over the run. The figures go to standard output.

#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <random>
#include <set>
#include <stdexcept>
#include <string>
#include <vector>

#include "soak/app_process.h"
#include "soak/soak_figures.h"

namespace {

namespace fs = std::filesystem;
using Json = nlohmann::json;

constexpr int kFps = 60;

struct Options {
#ifdef SHOCKER_APP
  std::string app = SHOCKER_APP;
#else
  std::string app;
#endif
  double minuteBudget = 10;  // wall seconds a simulated minute may take
  double minutes = 60;
  unsigned long long seed = 20261223;
  fs::path dataDir;
  bool verbose = false;
};

Options Parse(int argc, char** argv) {
  Options o;
  for (int i = 1; i < argc; ++i) {
    std::string a = argv[i];
    auto next = [&]() -> std::string {
      if (i + 1 >= argc) throw std::runtime_error(a + " needs a value");
      return argv[++i];
    };
    if (a == "--app") o.app = next();
    else if (a == "--minutes") o.minutes = std::stod(next());
    else if (a == "--seed") o.seed = std::stoull(next());
    else if (a == "--data-dir") o.dataDir = next();
    else if (a == "--minute-budget") o.minuteBudget = std::stod(next());
    else if (a == "--verbose") o.verbose = true;
    else throw std::runtime_error("unknown argument " + a);
  }
  if (o.app.empty()) throw std::runtime_error("--app PATH is needed");
  if (o.minutes < 2) throw std::runtime_error("--minutes must be at least 2");
  return o;
}

// Which placement a load request belongs to, by the settings field of its unit id (first
// network) or by its format (second network).
std::string PlacementOf(const Json& request) {
  const std::string format = request.value("format", "");
  if (request.value("network", "") == "second") {
    if (format == "rewarded-video") return "Rewarded";
    if (format == "interstitial") return "NativeInterstitial";
    if (format == "banner") return "AdmobBANER";
    return "second " + format;
  }
  const std::string setting = request["setting"].is_string() ? request["setting"].get<std::string>() : "";
  if (setting.rfind("adUnits.nativeRewarded", 0) == 0 || setting.rfind("adUnits.rewarded", 0) == 0) return "Rewarded";
  if (setting.rfind("adUnits.appOpen", 0) == 0) return "OpenUpAd";  // appOpen and appOpenNative
  if (setting.rfind("adUnits.nativeFullScreen", 0) == 0) return "NativeInterstitial";
  if (setting.rfind("adUnits.banner", 0) == 0 || setting.rfind("adUnits.nativeBanner", 0) == 0) return "AdmobBANER";
  if (setting.rfind("adUnits.nativeTiles", 0) == 0) return "tiles";
  if (setting.rfind("adUnits.exitNative", 0) == 0) return "OnExit";
  return "other";
}

// Engine errors, as opposed to the error-level lines the game itself writes for handled cases.
bool IsEngineError(const std::string& text) {
  static const char* kPrefixes[] = {"Exception in ", "A control's binding", "Sequence ", "Delayed call of", "Scene \""};
  for (const char* p : kPrefixes) {
    if (text.rfind(p, 0) == 0) return true;
  }
  return false;
}

const std::vector<std::string> kUnits = {
    "adUnits.nativeRewarded[0]", "adUnits.nativeRewarded[1]", "adUnits.rewarded[0]", "adUnits.rewarded[1]",
    "adUnits.appOpenNative", "adUnits.appOpen[0]", "adUnits.appOpen[1]",
    "adUnits.nativeFullScreen[0]", "adUnits.nativeFullScreen[1]", "adUnits.nativeFullScreen[2]",
    "adUnits.nativeFullScreen[3]", "adUnits.nativeFullScreen[4]", "adUnits.nativeFullScreen[5]",
    "adUnits.banner[0]", "adUnits.banner[1]", "adUnits.nativeBanner[0]",
    "adUnits.nativeTiles[0]", "adUnits.nativeTiles[1]", "adUnits.nativeTiles[2]", "adUnits.exitNative"};

struct Reward {
  std::string key;  // the stored list of unlocked slots it must be in
  int slot;
  long long frame;
};

class Soak {
 public:
  explicit Soak(const Options& o) : o_(o), rng_(o.seed), app_(o.app, Args(o), (o.dataDir / "stderr.txt").string()) {}

  int Run();

 private:
  static std::vector<std::string> Args(const Options& o) {
    return {"--headless", "--script", "-", "--seed", std::to_string(o.seed), "--data-dir", (o.dataDir / "data").string()};
  }

  int Draw(int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(rng_); }
  bool Chance(double p) { return std::uniform_real_distribution<double>(0, 1)(rng_) < p; }
  template <class T>
  const T& Pick(const std::vector<T>& v) { return v[static_cast<size_t>(Draw(0, static_cast<int>(v.size()) - 1))]; }

  // A run that cannot go on: a simulated minute too slow, or the app silent.
  struct Stop : std::runtime_error {
    using std::runtime_error::runtime_error;
  };

  std::vector<Json> Send(const std::vector<std::string>& commands);
  Json Get(const std::string& what);  // the value of a get, or null when it failed
  std::string Scene();
  void Frames(int n);
  void TakeLog();
  void TakeAds();
  void CountRequests(const Json& ads);  // the requests of one `ads` answer
  void MinuteDone();                     // the watchdog and the heap sample of each simulated minute
  void Round();                          // rewards checked and lock slots locked again
  void CheckStoredRewards();             // the last round's rewards, in the stored file
  enum class Phase { Chaos, Offline, Silent };
  void EnterPhase(Phase phase);

  void RandomAnswers(bool allowSilence);
  void SceneAction(const std::string& scene);
  void Unlock(const std::string& scene);
  void ServeScreens();
  bool FullScreenUp();
  void CheckRewards();
  void RewardSeen();
  void NativeInterstitialClose();
  void Step(bool finalPhase);
  int Report(bool stopped);

  static double WallNow() {
    return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
  }

  Options o_;
  std::mt19937_64 rng_;
  AppProcess app_;
  long long frame_ = 0;
  std::vector<std::string> engineErrors_;
  SoakFigures figures_;
  std::vector<Reward> rewards_;     // of the round under way
  long long rewardsStored_ = 0;     // checked and found stored, all rounds
  std::string scene_;               // the last scene seen
  long long nextMinute_ = SoakFigures::kFramesPerMinute;
  double minuteWallStart_ = 0;
  double slowestMinute_ = 0;
  long long nextRound_ = 10 * SoakFigures::kFramesPerMinute;
  Phase phase_ = Phase::Chaos;
  int pendingSlot_ = -1;          // the slot of the unlock whose ad is up
  std::string pendingKey_;
  long long earnPresses_ = 0, unlockPresses_ = 0, netLosses_ = 0, focusLosses_ = 0, sceneChanges_ = 0;
  bool online_ = true;
  std::vector<std::string> failures_;
};

std::vector<Json> Soak::Send(const std::vector<std::string>& commands) {
  // Whatever the minute has left of its budget (but a moment at least: the check at the
  // minute's end judges the whole minute).
  const double left = std::max(0.25, o_.minuteBudget - (WallNow() - minuteWallStart_));
  std::vector<Json> lines;
  try {
    lines = app_.Send(commands, left);
  } catch (const AppProcess::Timeout&) {
    throw Stop("the app gave no answer within the budget of simulated minute " + std::to_string(frame_ / 3600) +
               " (" + std::to_string(o_.minuteBudget) + " s), in scene " + scene_ + "; last requests: " + figures_.LastRequests());
  }
  if (o_.verbose) {
    for (const std::string& c : commands) std::fprintf(stderr, "> %s\n", c.c_str());
    for (const Json& l : lines) std::fprintf(stderr, "< %s\n", l.dump().c_str());
  }
  return lines;
}

Json Soak::Get(const std::string& what) {
  std::vector<Json> lines = Send({"get " + what});
  if (lines.size() != 1 || !lines[0].contains("value")) return nullptr;
  return lines[0]["value"];
}

std::string Soak::Scene() {
  std::vector<Json> lines = Send({"scene"});
  scene_ = lines.empty() ? "" : lines[0].value("scene", "");
  return scene_;
}

void Soak::Frames(int n) {
  Send({"frames " + std::to_string(n)});
  frame_ += n;
  while (frame_ >= nextMinute_) MinuteDone();
}

void Soak::MinuteDone() {
  const double now = WallNow();
  const double took = now - minuteWallStart_;
  slowestMinute_ = std::max(slowestMinute_, took);
  if (took > o_.minuteBudget) {
    throw Stop("simulated minute " + std::to_string(nextMinute_ / 3600 - 1) + " took " + std::to_string(took) + " s (budget " +
               std::to_string(o_.minuteBudget) + " s), in scene " + scene_ + "; last requests: " + figures_.LastRequests());
  }
  nextMinute_ += SoakFigures::kFramesPerMinute;
  std::vector<Json> m = Send({"memory"});
  const long long heap = m.at(0)["memory"]["heap"].get<long long>();
  const long long resident = m.at(0)["memory"]["resident"].get<long long>();
  figures_.Heap(static_cast<double>(frame_) / SoakFigures::kFramesPerMinute, heap > 0 ? heap : resident);
  if (o_.verbose || (nextMinute_ / SoakFigures::kFramesPerMinute) % 10 == 1) {
    std::printf("minute %5.1f: heap %lld B, resident %lld B\n", frame_ / 3600.0, heap, resident);
  }
  minuteWallStart_ = WallNow();
}

void Soak::TakeLog() {
  for (const Json& line : Send({"log"})) {
    const std::string text = line.value("text", "");
    if (line.value("level", "") == "error" && IsEngineError(text) && engineErrors_.size() < 50) {
      engineErrors_.push_back(text);
    }
    if (text == "Ucitava novi Native Reward " || text == "Pozvana je ta funkcija ! ") RewardSeen();
  }
}

// A reward path ran: the slot of the unlock that opened the ad must end up stored.
void Soak::RewardSeen() {
  if (pendingSlot_ < 0) {
    failures_.push_back("a reward arrived at frame " + std::to_string(frame_) + " with no unlock asked for");
    return;
  }
  rewards_.push_back({pendingKey_, pendingSlot_, frame_});
  pendingSlot_ = -1;
}

void Soak::TakeAds() {
  for (const Json& line : Send({"ads"})) {
    if (line.contains("ads")) CountRequests(line["ads"]);
  }
}

void Soak::CountRequests(const Json& ads) {
  for (const Json& r : ads["requests"]) {
    const std::string unit = r["setting"].is_string() ? r["setting"].get<std::string>() : "second " + r.value("format", "");
    figures_.Request(PlacementOf(r), r.value("frame", 0LL), unit);
  }
}

void Soak::RandomAnswers(bool allowSilence) {
  std::vector<std::string> c;
  const int n = Draw(1, 4);
  for (int k = 0; k < n; ++k) {
    const int roll = Draw(0, 99);
    const char* how = roll < 60 ? "fill" : (roll < 90 || !allowSilence) ? "fail" : "silent";
    c.push_back("ads answer " + Pick(kUnits) + " " + how);
  }
  if (Chance(0.3)) c.push_back("ads delay " + std::to_string(Draw(0, 120)));
  if (Chance(0.15)) c.push_back(std::string("ads duplicate ") + (Chance(0.3) ? "yes" : "no"));
  if (Chance(0.2)) c.push_back(std::string("ads video available ") + (Chance(0.5) ? "yes" : "no"));
  if (Chance(0.05)) c.push_back("ads video unavailable");
  if (Chance(0.1)) c.push_back(std::string("ads fail-open ") + (Chance(0.3) ? "yes" : "no"));
  if (Chance(0.08)) c.push_back("ads answer " + std::string(Chance(0.5) ? "second-banner" : "second-interstitial") +
                                (Chance(0.6) ? " fill" : " fail"));
  Send(c);
}

// A full-screen ad covers the app: the network's own page, or one of the app's panels. A
// person deals with it before touching the scene under it.
bool Soak::FullScreenUp() {
  bool up = false;
  for (const Json& line : Send({"ads"})) {
    if (!line.contains("ads")) continue;
    CountRequests(line["ads"]);
    up = !line["ads"]["screen"].is_null();
  }
  for (const char* panel : {"Rewarded.adNativePanel.activeInHierarchy", "NativeInterstitial.adNativePanel.activeInHierarchy",
                            "OpenUpAd.adNativePanel.activeInHierarchy"}) {
    up = up || Get(panel) == true;
  }
  return up;
}

// A person in front of whatever full-screen thing is up: earns, closes or taps the network's
// ad, closes the app's own panels once their close control shows.
void Soak::ServeScreens() {
  std::vector<Json> lines = Send({"ads"});
  Json screen;
  for (const Json& line : lines) {
    if (!line.contains("ads")) continue;
    CountRequests(line["ads"]);
    screen = line["ads"]["screen"];
  }
  if (!screen.is_null()) {
    const std::string format = screen.value("format", "");
    const int roll = Draw(0, 99);
    if (format == "rewarded" && roll < 60) {
      ++earnPresses_;
      std::vector<Json> r = Send({"ads earn"});
      if (!r.empty() && r[0].value("ok", false)) RewardSeen();
    } else if (roll < 92) {
      Send({"ads close"});
    } else {
      Send({"ads click"});
      Frames(Draw(1, 30));
      Send({"focus gained"});
    }
    return;
  }
  if (Get("Rewarded.adNativePanel.activeInHierarchy") == true && Chance(0.7)) {
    Send({"click Rewarded/Canvas/NativeRewardedPanel/Close"});
  }
  if (Get("OpenUpAd.Btn.activeInHierarchy") == true && Chance(0.7)) {
    Send({"click OpenUpAd/Canvas/NativeOpenUpPanel/Close"});
  }
  NativeInterstitialClose();
}

// The native full-screen ad's own panel, when it is up and its close control shows.
void Soak::NativeInterstitialClose() {
  if (Get("NativeInterstitial.adNativePanel.activeInHierarchy") == true && Chance(0.7)) {
    Send({"call NativeInterstitial.CloseInterstital"});
  }
}

// A person taps a locked tile (the scene action runs only when no full-screen ad covers the
// list); the reward to expect is the tapped slot's only when an ad came up for it.
void Soak::Unlock(const std::string& scene) {
  const int slot = Draw(0, 3);
  ++unlockPresses_;
  Send({"call ManagerOfScene.UnlockBtn " + std::to_string(slot)});
  if (FullScreenUp()) {
    pendingSlot_ = slot;
    pendingKey_ = scene == "ChoseGun1" ? "UnlockedShockerString" : "UnlockedShockerStringSKIN";
  }
}

// One move of a person along the scene table, in the scene shown now.
void Soak::SceneAction(const std::string& scene) {
  static const std::vector<int> kFreeRegular = {0, 1, 4, 5, 6, 7, 8, 9, 10, 12, 13};
  static const std::vector<int> kFreeSkin = {0, 3, 4, 5, 7, 8, 9, 10, 11, 12, 13};
  const int roll = Draw(0, 99);
  if (scene == "LoadingScene") {
    if (Get("LoadingManager.continuePanel.activeInHierarchy") == true) {
      ++sceneChanges_;
      Send({"call LoadingManager.ContinueButton"});
    }
  } else if (scene == "ChoseRegularOrSkin") {
    if (roll < 70) {
      ++sceneChanges_;
      Send({"call ManagerOfScene.RegularOrSkinGunChose " + std::to_string(Draw(0, 1))});
    } else {
      Send({"call ManagerOfScene.SettingButton " + std::to_string(Draw(0, 1))});
    }
  } else if (scene == "ChoseGun1" || scene == "ChoseGun2") {
    if (roll < 40) {
      Unlock(scene);
    } else if (roll < 75) {
      ++sceneChanges_;
      Send({"call ManagerOfScene.GunChose " + std::to_string(Pick(scene == "ChoseGun1" ? kFreeRegular : kFreeSkin))});
    } else {
      ++sceneChanges_;
      Send({"key back"});
    }
  } else if (scene == "SampleScene") {
    if (roll < 50) {
      Send({"call ShockerManager.buttonPlayShocker true"});
      Frames(Draw(1, 240));
      Send({"call ShockerManager.buttonPlayShocker false"});
    } else if (roll < 60) {
      Send({"call Manager.CallCharge"});
    } else {
      ++sceneChanges_;
      Send({"key back"});
    }
  }
}

void Soak::Step(bool finalPhase) {
  const std::string scene = Scene();
  const int roll = Draw(0, 99);
  const bool chaos = phase_ == Phase::Chaos;  // the phases keep their answers and their network
  if (roll < 15) {
    if (chaos) RandomAnswers(!finalPhase);
  } else if (roll < 22) {
    ++focusLosses_;
    Send({"focus lost"});
    Frames(Draw(1, 120));
    Send({"focus gained"});
  } else if (roll < 26) {
    if (!chaos) {
    } else if (online_) {
      ++netLosses_;
      Send({"net none"});
      online_ = false;
    } else {
      Send({std::string("net ") + (Chance(0.5) ? "lan" : "carrier")});
      online_ = true;
    }
  } else if (roll < 30 && !online_ && Chance(0.5)) {
    Send({"call InternetManager.OK"});
    Frames(Draw(1, 60));
    Send({"focus gained"});
  } else if (roll < 60) {
    ServeScreens();
  } else if (!FullScreenUp()) {
    SceneAction(scene);
  }
  Frames(Draw(1, 180));
  TakeLog();
}

void Soak::CheckRewards() {
  for (const Reward& r : rewards_) {
    std::vector<Json> lines = Send({"prefs get " + r.key + " text"});
    const std::string stored = !lines.empty() && lines[0]["value"].is_string() ? lines[0]["value"].get<std::string>() : "";
    if (stored.find(std::to_string(r.slot)) == std::string::npos) {
      failures_.push_back("the reward for slot " + std::to_string(r.slot) + " at frame " + std::to_string(r.frame) +
                          " is not stored under " + r.key + " (\"" + stored + "\")");
    } else {
      ++rewardsStored_;
    }
  }
  rewards_.clear();
}

// The end of a round: its rewards must be stored; then every lock slot is locked again, so
// that unlocks keep earning rewards for the whole run (the lists read the slots on each visit).
void Soak::Round() {
  TakeLog();
  CheckRewards();
  Send({"prefs set UnlockedShockerString text \"\"", "prefs set UnlockedShockerStringSKIN text \"\""});
}

// The last round's rewards, read back from the data folder by a fresh run of the app.
void Soak::CheckStoredRewards() {
  AppProcess reader(o_.app, {"--headless", "--script", "-", "--data-dir", (o_.dataDir / "data").string()},
                    (o_.dataDir / "stderr-reader.txt").string());
  for (const Reward& r : rewards_) {
    std::vector<Json> lines = reader.Send({"prefs get " + r.key + " text"}, 30);
    const std::string stored = !lines.empty() && lines[0]["value"].is_string() ? lines[0]["value"].get<std::string>() : "";
    if (stored.find(std::to_string(r.slot)) == std::string::npos) {
      failures_.push_back("the reward for slot " + std::to_string(r.slot) + " at frame " + std::to_string(r.frame) +
                          " is not in the stored file under " + r.key + " (\"" + stored + "\")");
    } else {
      ++rewardsStored_;
    }
  }
  rewards_.clear();
  reader.Finish();
}

// The phases: a stretch with no network where every answer fails and comes twice, and a
// stretch where no answer comes at all (the watchdogs carry the chains through it).
void Soak::EnterPhase(Phase phase) {
  if (phase == phase_) return;
  phase_ = phase;
  switch (phase) {
    case Phase::Offline:
      online_ = false;
      ++netLosses_;
      Send({"net none", "ads answer all fail", "ads answer second-banner fail", "ads answer second-interstitial fail",
            "ads duplicate yes", "ads video available no"});
      break;
    case Phase::Silent:
      Send({"net lan", "ads duplicate no", "ads answer all silent", "ads answer second-banner silent",
            "ads answer second-interstitial silent"});
      online_ = true;
      break;
    case Phase::Chaos:
      Send({"net lan", "ads duplicate no", "ads answer all fill", "ads answer second-banner fill",
            "ads answer second-interstitial fill"});
      online_ = true;
      break;
  }
}

int Soak::Run() {
  const long long total = static_cast<long long>(o_.minutes * 60 * kFps);
  const long long window = std::min<long long>(5 * 60 * kFps, total / 2);
  // The phases: a tenth of the run each, at most five minutes, before the final window.
  const long long phaseLength = std::min<long long>(5 * 60 * kFps, total / 10);
  const long long offlineAt = total / 5, silentAt = total * 7 / 20;
  minuteWallStart_ = WallNow();
  bool stopped = false;
  try {
    Send({"dt 0.0166666667"});
    while (frame_ < total) {
      const bool finalPhase = frame_ >= total - window;
      if (frame_ >= offlineAt && frame_ < offlineAt + phaseLength) EnterPhase(Phase::Offline);
      else if (frame_ >= silentAt && frame_ < silentAt + phaseLength) EnterPhase(Phase::Silent);
      else EnterPhase(Phase::Chaos);
      if (finalPhase && !online_) {
        Send({"net lan"});
        online_ = true;
      }
      Step(finalPhase);
      if (frame_ >= nextRound_ && frame_ < total) {
        Round();
        nextRound_ += 10 * 60 * kFps;
      }
    }
    TakeAds();
    TakeLog();
  } catch (const Stop& e) {
    failures_.push_back(e.what());
    stopped = true;
  }
  return Report(stopped);
}

int Soak::Report(bool stopped) {
  const long long total = static_cast<long long>(o_.minutes * 60 * kFps);
  const long long window = std::min<long long>(5 * 60 * kFps, total / 2);
  if (!stopped) {
    // Each placement's chain: a request in the last window, or a ready ad held.
    const std::map<std::string, std::vector<std::string>> ready = {
        {"Rewarded", {"Rewarded.loadedNativeRewarded", "Rewarded.rewardedVideoLoaded", "Rewarded.ironSource.Video.LoadedAd"}},
        {"OpenUpAd", {"OpenUpAd.nativeLoaded", "OpenUpAd.IsAdAvailable"}},
        {"NativeInterstitial", {"NativeInterstitial.nativeLoaded", "IronSourceManager.Interstital.IsLoaded"}},
        {"AdmobBANER", {"AdmobBANER.isBannerLoaded", "AdmobBANER.nativeLoaded", "IronSourceManager.Banner.LoadedAd"}}};
    for (const auto& [placement, flags] : ready) {
      auto it = figures_.chains().find(placement);
      const long long last = it == figures_.chains().end() ? -1 : it->second.lastFrame;
      bool holds = false;
      for (const std::string& f : flags) holds = holds || Get(f) == true;
      const bool cycling = last >= total - window || holds;
      if (!cycling) failures_.push_back(placement + " made no request in the last window and holds no ready ad");
      std::printf("%-20s last request at frame %8lld  ready ad %s  %s\n", placement.c_str(), last, holds ? "yes" : "no ",
                  cycling ? "cycling" : "STALLED");
    }
    std::vector<Json> m = Send({"memory"});
    const long long heap = m.at(0)["memory"]["heap"].get<long long>();
    figures_.Heap(static_cast<double>(frame_) / SoakFigures::kFramesPerMinute,
                  heap > 0 ? heap : m.at(0)["memory"]["resident"].get<long long>());
  }
  for (const auto& [chain, c] : figures_.chains()) {
    std::printf("%-20s requests %7lld  %8.1f a minute, at most %6lld in one minute (storm above %lld)\n", chain.c_str(), c.total,
                c.total / std::max(1.0, frame_ / 3600.0), figures_.MostInAMinute(chain), SoakFigures::StormLimit(chain));
  }
  for (const std::string& storm : figures_.Storms()) failures_.push_back("storm: " + storm);

  // The heap's trend over the per-minute samples after the first five minutes (or the first
  // tenth of a short run), where the caches have filled.
  const HeapTrend trend = figures_.Trend(std::min(5.0, o_.minutes / 10));
#if defined(__SANITIZE_ADDRESS__)
  // AddressSanitizer's allocator reports no heap figure and holds freed memory in its
  // quarantine, so the resident size grows by design; its leak checker covers leaks here.
  const bool judgeMemory = false;
#else
  const bool judgeMemory = !stopped;
#endif
  std::printf("heap trend over %zu samples: floor %+lld B, ceiling %+lld B from the first third to the last, %+.2f %%; "
              "least squares %+.0f B a simulated minute%s\n",
              trend.samples, trend.floorRise, trend.ceilingRise, trend.growthPercent, trend.slope, judgeMemory ? "" : " (not judged)");
  if (judgeMemory && trend.growthPercent > 10) failures_.push_back("the heap's trend grows it by more than 10 % over the run");
  for (const std::string& e : engineErrors_) failures_.push_back("engine error: " + e);

  // Status 1 only says that some command failed (a click on a control the scene no longer
  // has, for example); a crash or an unusable script is something else.
  const int status = app_.Finish();
  if (!stopped) {
    if (status != 0 && status != 1) failures_.push_back("the app ended with status " + std::to_string(status));
    CheckStoredRewards();
  }
  long long logBytes = 0;
  std::error_code ec;
  for (const auto& entry : fs::directory_iterator(o_.dataDir / "data", ec)) {
    if (entry.path().filename().string().rfind("log", 0) == 0) logBytes += static_cast<long long>(entry.file_size(ec));
  }
  std::printf("frames %lld (%.1f simulated minutes), scene changes %lld, unlocks %lld, earns %lld, rewards stored %lld, "
              "focus losses %lld, network losses %lld, slowest minute %.2f s, log files %lld B\n",
              frame_, frame_ / 3600.0, sceneChanges_, unlockPresses_, earnPresses_, rewardsStored_, focusLosses_, netLosses_,
              slowestMinute_, logBytes);
  for (const std::string& f : failures_) std::printf("FAIL: %s\n", f.c_str());
  std::printf("%s\n", failures_.empty() ? "soak passed" : "soak failed");
  return failures_.empty() ? 0 : 1;
}

}  // namespace

int main(int argc, char** argv) {
  try {
    Options o = Parse(argc, argv);
    if (o.dataDir.empty()) {
      o.dataDir = fs::temp_directory_path() / ("shocker-soak-" + std::to_string(getpid()));
    }
    fs::create_directories(o.dataDir);
    Soak soak(o);
    return soak.Run();
  } catch (const std::exception& e) {
    std::printf("FAIL: %s\nsoak failed\n", e.what());
    return 1;
  }
}
