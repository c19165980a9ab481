#include "soak/soak_figures.h"

#include <algorithm>

void SoakFigures::Request(const std::string& chain, long long frame, const std::string& unit) {
  ChainRequests& c = chains_[chain];
  ++c.total;
  ++c.perMinute[frame / kFramesPerMinute];
  if (frame >= c.lastFrame) {
    c.lastFrame = frame;
    c.lastUnit = unit;
  }
}

long long SoakFigures::MostInAMinute(const std::string& chain) const {
  auto it = chains_.find(chain);
  if (it == chains_.end()) return 0;
  long long most = 0;
  for (const auto& [minute, n] : it->second.perMinute) most = std::max(most, n);
  return most;
}

long long SoakFigures::StormLimit(const std::string& chain) { return chain == "OnExit" ? 2 * kFramesPerMinute : 600; }

std::vector<std::string> SoakFigures::Storms() const {
  std::vector<std::string> out;
  for (const auto& [chain, c] : chains_) {
    for (const auto& [minute, n] : c.perMinute) {
      if (n > StormLimit(chain)) {
        out.push_back(chain + ": " + std::to_string(n) + " requests in simulated minute " + std::to_string(minute) +
                      " (limit " + std::to_string(StormLimit(chain)) + ")");
      }
    }
  }
  return out;
}

std::string SoakFigures::LastRequests() const {
  std::string out;
  for (const auto& [chain, c] : chains_) {
    if (!out.empty()) out += "; ";
    out += chain + " " + c.lastUnit + " at frame " + std::to_string(c.lastFrame);
  }
  return out.empty() ? "no requests" : out;
}

HeapTrend SoakFigures::Trend(double fromMinute) const {
  HeapTrend t;
  std::vector<std::pair<double, long long>> kept;
  for (const auto& sample : heap_) {
    if (sample.first >= fromMinute && sample.second > 0) kept.push_back(sample);
  }
  t.samples = kept.size();
  if (t.samples < 6) return t;
  double sx = 0, sy = 0, sxx = 0, sxy = 0;
  for (const auto& [x, bytes] : kept) {
    const double y = static_cast<double>(bytes);
    sx += x;
    sy += y;
    sxx += x * x;
    sxy += x * y;
  }
  const double n = static_cast<double>(t.samples);
  const double d = n * sxx - sx * sx;
  if (d > 0) t.slope = (n * sxy - sx * sy) / d;
  const size_t third = t.samples / 3;
  auto lowest = [&](size_t from, size_t to) {
    long long v = kept[from].second;
    for (size_t i = from; i < to; ++i) v = std::min(v, kept[i].second);
    return v;
  };
  auto highest = [&](size_t from, size_t to) {
    long long v = kept[from].second;
    for (size_t i = from; i < to; ++i) v = std::max(v, kept[i].second);
    return v;
  };
  t.floorRise = lowest(t.samples - third, t.samples) - lowest(0, third);
  t.ceilingRise = highest(t.samples - third, t.samples) - highest(0, third);
  const long long base = highest(0, third);
  t.growthPercent = base > 0 ? static_cast<double>(std::min(t.floorRise, t.ceilingRise)) / static_cast<double>(base) * 100 : 0;
  return t;
}
