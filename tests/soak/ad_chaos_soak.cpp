// The ad chaos soak: the whole app, headless, for a stretch of simulated time at 60 frames a
// second, driven from a fixed seed through the automation script: scene changes along the
// scene table, presses, unlocks, focus losses and gains, network losses and returns, and ad
// network answers drawn at random (fill, fail, silent, duplicate events, delays of 0 to 120
// frames).
//
//   ad_chaos_soak --app PATH [--minutes M] [--seed N] [--data-dir DIR] [--verbose]
//
// It passes (exit 0) when the app never crashed, no engine error was logged, every
// placement's chain is still cycling at the end (a load request in the last five simulated
// minutes, or a ready ad held), every earned reward was stored, and memory at the end is
// within 10 % of memory after the first simulated minute. The figures go to standard output.

#include <unistd.h>

#include <algorithm>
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

namespace {

namespace fs = std::filesystem;
using Json = nlohmann::json;

constexpr int kFps = 60;

struct Options {
  std::string app;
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

  std::vector<Json> Send(const std::vector<std::string>& commands);
  Json Get(const std::string& what);  // the value of a get, or null when it failed
  std::string Scene();
  void Frames(int n);
  void TakeLog();
  void TakeAds();

  void RandomAnswers(bool allowSilence);
  void SceneAction(const std::string& scene);
  void Unlock(const std::string& scene);
  void ServeScreens();
  bool FullScreenUp();
  void CheckRewards();
  void RewardSeen();
  void NativeInterstitialClose();
  void Step(bool finalPhase);

  Options o_;
  std::mt19937_64 rng_;
  AppProcess app_;
  long long frame_ = 0;
  std::vector<std::string> engineErrors_;
  std::map<std::string, long long> lastRequest_;  // placement -> frame of its last load request
  std::map<std::string, long long> requestCount_;
  std::vector<Reward> rewards_;
  int pendingSlot_ = -1;          // the slot of the unlock whose ad is up
  std::string pendingKey_;
  long long earnPresses_ = 0, unlockPresses_ = 0, netLosses_ = 0, focusLosses_ = 0, sceneChanges_ = 0;
  bool online_ = true;
  std::vector<std::string> failures_;
};

std::vector<Json> Soak::Send(const std::vector<std::string>& commands) {
  std::vector<Json> lines = app_.Send(commands);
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
  return lines.empty() ? "" : lines[0].value("scene", "");
}

void Soak::Frames(int n) {
  Send({"frames " + std::to_string(n)});
  frame_ += n;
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
    if (!line.contains("ads")) continue;
    for (const Json& r : line["ads"]["requests"]) {
      const std::string p = PlacementOf(r);
      lastRequest_[p] = std::max(lastRequest_[p], r.value("frame", 0LL));
      ++requestCount_[p];
    }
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

bool Soak::FullScreenUp() {
  std::vector<Json> lines = Send({"ads"});
  for (const Json& line : lines) {
    if (!line.contains("ads")) continue;
    for (const Json& r : line["ads"]["requests"]) {
      const std::string p = PlacementOf(r);
      lastRequest_[p] = std::max(lastRequest_[p], r.value("frame", 0LL));
      ++requestCount_[p];
    }
    return !line["ads"]["screen"].is_null();
  }
  return false;
}

// A person in front of whatever full-screen thing is up: earns, closes or taps the network's
// ad, closes the app's own panels once their close control shows.
void Soak::ServeScreens() {
  std::vector<Json> lines = Send({"ads"});
  Json screen;
  for (const Json& line : lines) {
    if (!line.contains("ads")) continue;
    for (const Json& r : line["ads"]["requests"]) {
      const std::string p = PlacementOf(r);
      lastRequest_[p] = std::max(lastRequest_[p], r.value("frame", 0LL));
      ++requestCount_[p];
    }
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

void Soak::Unlock(const std::string& scene) {
  const int slot = Draw(0, 3);
  ++unlockPresses_;
  pendingSlot_ = slot;
  pendingKey_ = scene == "ChoseGun1" ? "UnlockedShockerString" : "UnlockedShockerStringSKIN";
  Send({"call ManagerOfScene.UnlockBtn " + std::to_string(slot)});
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
  if (roll < 15) {
    RandomAnswers(!finalPhase);
  } else if (roll < 22) {
    ++focusLosses_;
    Send({"focus lost"});
    Frames(Draw(1, 120));
    Send({"focus gained"});
  } else if (roll < 26) {
    if (online_) {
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
    }
  }
}

int Soak::Run() {
  const long long total = static_cast<long long>(o_.minutes * 60 * kFps);
  const long long window = std::min<long long>(5 * 60 * kFps, total / 2);
  long long heapAtMinute = -1, residentAtMinute = -1;
  long long nextMemoryLine = 60 * kFps;
  Send({"dt 0.0166666667"});
  while (frame_ < total) {
    const bool finalPhase = frame_ >= total - window;
    if (finalPhase && !online_) {
      Send({"net lan"});
      online_ = true;
    }
    Step(finalPhase);
    if (heapAtMinute < 0 && frame_ >= 60 * kFps) {
      std::vector<Json> m = Send({"memory"});
      heapAtMinute = m.at(0)["memory"]["heap"];
      residentAtMinute = m.at(0)["memory"]["resident"];
    }
    if (frame_ >= nextMemoryLine) {  // the trend, every ten simulated minutes
      std::vector<Json> m = Send({"memory"});
      std::printf("minute %5.1f: heap %lld B, resident %lld B\n", frame_ / 3600.0, m.at(0)["memory"]["heap"].get<long long>(),
                  m.at(0)["memory"]["resident"].get<long long>());
      nextMemoryLine += 10 * 60 * kFps;
    }
  }
  TakeAds();
  TakeLog();
  CheckRewards();

  // Each placement's chain: a request in the last window, or a ready ad held.
  const std::map<std::string, std::vector<std::string>> ready = {
      {"Rewarded", {"Rewarded.loadedNativeRewarded", "Rewarded.rewardedVideoLoaded", "Rewarded.ironSource.Video.LoadedAd"}},
      {"OpenUpAd", {"OpenUpAd.nativeLoaded", "OpenUpAd.IsAdAvailable"}},
      {"NativeInterstitial", {"NativeInterstitial.nativeLoaded", "IronSourceManager.Interstital.IsLoaded"}},
      {"AdmobBANER", {"AdmobBANER.isBannerLoaded", "AdmobBANER.nativeLoaded", "IronSourceManager.Banner.LoadedAd"}}};
  for (const auto& [placement, flags] : ready) {
    const long long last = lastRequest_.count(placement) ? lastRequest_[placement] : -1;
    bool holds = false;
    for (const std::string& f : flags) holds = holds || Get(f) == true;
    const bool cycling = last >= total - window || holds;
    std::printf("%-20s requests %6lld  last at frame %8lld  ready ad %s  %s\n", placement.c_str(), requestCount_[placement], last,
                holds ? "yes" : "no ", cycling ? "cycling" : "STALLED");
    if (!cycling) failures_.push_back(placement + " made no request in the last window and holds no ready ad");
  }

  std::vector<Json> m = Send({"memory"});
  const long long heapEnd = m.at(0)["memory"]["heap"], residentEnd = m.at(0)["memory"]["resident"];
  const bool useHeap = heapAtMinute > 0 && heapEnd > 0;
  const double base = static_cast<double>(useHeap ? heapAtMinute : residentAtMinute);
  const double end = static_cast<double>(useHeap ? heapEnd : residentEnd);
  const double growth = base > 0 ? (end - base) / base * 100 : 0;
  std::printf("frames %lld (%.1f simulated minutes), scene changes %lld, unlocks %lld, earns %lld, rewards %zu, "
              "focus losses %lld, network losses %lld\n",
              frame_, frame_ / 3600.0, sceneChanges_, unlockPresses_, earnPresses_, rewards_.size(), focusLosses_, netLosses_);
  std::printf("memory after the first minute: heap %lld B, resident %lld B; at the end: heap %lld B, resident %lld B; "
              "%s growth %.2f %%\n",
              heapAtMinute, residentAtMinute, heapEnd, residentEnd, useHeap ? "heap" : "resident", growth);
#if defined(__SANITIZE_ADDRESS__)
  // AddressSanitizer's allocator reports no heap figure and holds freed memory in its
  // quarantine, so the resident size grows by design; its leak checker covers leaks here.
  const bool judgeMemory = useHeap;
#else
  const bool judgeMemory = true;
#endif
  if (!judgeMemory) std::printf("memory growth not judged: the sanitizer's allocator keeps freed memory\n");
  if (judgeMemory && growth > 10) failures_.push_back("memory grew by more than 10 %");
  for (const std::string& e : engineErrors_) failures_.push_back("engine error: " + e);

  // Status 1 only says that some command failed (a click on a control the scene no longer
  // has, for example); a crash or an unusable script is something else.
  const int status = app_.Finish();
  if (status != 0 && status != 1) failures_.push_back("the app ended with status " + std::to_string(status));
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
