#pragma once
// What the soak measures across a run: the load requests of each chain per simulated minute,
// the storms among them, and the heap's samples with their trend.

#include <map>
#include <string>
#include <utility>
#include <vector>

struct ChainRequests {
  long long total = 0;
  long long lastFrame = -1;
  std::string lastUnit;                    // the settings field or second-network format
  std::map<long long, long long> perMinute;  // simulated minute -> requests
};

struct HeapTrend {
  size_t samples = 0;
  double slope = 0;        // bytes per simulated minute, least squares (for the record)
  long long floorRise = 0;    // the lowest sample of the last third less that of the first third
  long long ceilingRise = 0;  // the same for the highest samples
  double growthPercent = 0;   // the smaller rise, as a share of the first third's highest sample
};

class SoakFigures {
 public:
  static constexpr long long kFramesPerMinute = 3600;

  void Request(const std::string& chain, long long frame, const std::string& unit);
  const std::map<std::string, ChainRequests>& chains() const { return chains_; }
  long long MostInAMinute(const std::string& chain) const;

  // The most requests a chain may make in one simulated minute: the exit panel retries at
  // once, at most once a frame; every other chain is paced by its retry pauses, so even a
  // minute of failures and restarts stays far below ten a second. A fork that doubles on
  // every answer passes these within seconds.
  static long long StormLimit(const std::string& chain);
  // One line per chain and minute above its limit.
  std::vector<std::string> Storms() const;
  // Each chain's last request: "Rewarded adUnits.rewarded[1] at frame 123; ...".
  std::string LastRequests() const;

  // The heap moves between a few levels with what is on screen (a scene's objects, the
  // full-screen panels, the SDK's pages), so one sample says little and a least-squares line
  // follows the mix of levels. A leak lifts every level: the heap grows by the smaller of the
  // rises of its floor and of its ceiling from the first third of the samples (from
  // `fromMinute`) to the last.
  void Heap(double minute, long long bytes) { heap_.emplace_back(minute, bytes); }
  HeapTrend Trend(double fromMinute) const;

 private:
  std::map<std::string, ChainRequests> chains_;
  std::vector<std::pair<double, long long>> heap_;
};
