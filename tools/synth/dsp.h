#pragma once
// Small sound-making pieces for the synth: a fixed-seed random source, filters, envelopes,
// and helpers for loops that must join without a seam.
//
// A looping sound is rendered into a circular buffer: events near the end spill over into
// the start, and every filter runs over the buffer twice, keeping only the second pass, so
// its state at the end flows into the start as it would when the loop plays on.

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <numbers>
#include <vector>

namespace synth {

constexpr int kRate = 44100;
constexpr double kTwoPi = 2.0 * std::numbers::pi;

using Buffer = std::vector<float>;

inline size_t Samples(double seconds) { return static_cast<size_t>(std::lround(seconds * kRate)); }

// splitmix64: the same numbers on every machine and compiler, unlike <random>'s distributions.
class Rng {
 public:
  explicit Rng(uint64_t seed) : state_(seed) {}
  uint64_t Next() {
    uint64_t z = (state_ += 0x9E3779B97F4A7C15ull);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    return z ^ (z >> 31);
  }
  double Uniform() { return static_cast<double>(Next() >> 11) * 0x1.0p-53; }  // [0, 1)
  double Range(double lo, double hi) { return lo + (hi - lo) * Uniform(); }
  double Bipolar() { return Range(-1.0, 1.0); }
  bool Chance(double p) { return Uniform() < p; }

 private:
  uint64_t state_;
};

// A two-pole section (RBJ cookbook forms).
class Biquad {
 public:
  static Biquad LowPass(double hz, double q) { return Make(hz, q, Kind::Low); }
  static Biquad HighPass(double hz, double q) { return Make(hz, q, Kind::High); }
  static Biquad BandPass(double hz, double q) { return Make(hz, q, Kind::Band); }

  float operator()(float x) {
    const double y = b0_ * x + b1_ * x1_ + b2_ * x2_ - a1_ * y1_ - a2_ * y2_;
    x2_ = x1_;
    x1_ = x;
    y2_ = y1_;
    y1_ = y;
    return static_cast<float>(y);
  }
  void Retune(double hz, double q) {
    Biquad n = Make(hz, q, kind_);
    b0_ = n.b0_, b1_ = n.b1_, b2_ = n.b2_, a1_ = n.a1_, a2_ = n.a2_;
  }

 private:
  enum class Kind { Low, High, Band };
  static Biquad Make(double hz, double q, Kind kind) {
    Biquad f;
    f.kind_ = kind;
    const double w = kTwoPi * hz / kRate;
    const double alpha = std::sin(w) / (2 * q);
    const double c = std::cos(w);
    const double a0 = 1 + alpha;
    double b0, b1, b2;
    switch (kind) {
      case Kind::Low: b0 = (1 - c) / 2, b1 = 1 - c, b2 = (1 - c) / 2; break;
      case Kind::High: b0 = (1 + c) / 2, b1 = -(1 + c), b2 = (1 + c) / 2; break;
      default: b0 = alpha, b1 = 0, b2 = -alpha; break;
    }
    f.b0_ = b0 / a0, f.b1_ = b1 / a0, f.b2_ = b2 / a0, f.a1_ = -2 * c / a0, f.a2_ = (1 - alpha) / a0;
    return f;
  }
  Kind kind_ = Kind::Low;
  double b0_ = 1, b1_ = 0, b2_ = 0, a1_ = 0, a2_ = 0;
  double x1_ = 0, x2_ = 0, y1_ = 0, y2_ = 0;
};

// Runs a filter over a one-shot sound.
template <class F>
void Filter(Buffer& b, F f) {
  for (float& s : b) s = f(s);
}

// Runs a filter over a loop: the first pass only settles its state.
template <class F>
void FilterLoop(Buffer& b, F f) {
  for (float s : b) f(s);
  for (float& s : b) s = f(s);
}

// Adds `x` at index `i` of a loop, wrapping past the end.
inline void AddWrapped(Buffer& b, size_t i, float x) { b[i % b.size()] += x; }

// A feedback echo over a loop; the repeats of the last bars fall into the first ones.
inline void EchoLoop(Buffer& b, double seconds, float feedback, float mix) {
  const size_t d = Samples(seconds);
  Buffer wet(b.size(), 0.0f);
  for (int pass = 0; pass < 2; ++pass) {
    for (size_t i = 0; i < b.size(); ++i) {
      const size_t back = (i + b.size() - d % b.size()) % b.size();
      wet[i] = b[back] + feedback * wet[back];
    }
  }
  for (size_t i = 0; i < b.size(); ++i) b[i] += mix * wet[i];
}

// Attack that rises along half a cosine: no click at the onset.
inline double SoftAttack(double t, double attack) {
  if (t >= attack) return 1.0;
  if (t <= 0) return 0.0;
  return 0.5 - 0.5 * std::cos(std::numbers::pi * t / attack);
}

// Attack, then an exponential decay with time constant `tau`.
inline double Pluck(double t, double attack, double tau) {
  if (t < 0) return 0.0;
  return SoftAttack(t, attack) * std::exp(-std::max(0.0, t - attack) / tau);
}

inline double Midi(double note) { return 440.0 * std::pow(2.0, (note - 69.0) / 12.0); }

inline void Scale(Buffer& b, float peak) {
  float top = 0;
  for (float s : b) top = std::max(top, std::fabs(s));
  if (top > 0) {
    for (float& s : b) s *= peak / top;
  }
}

// Shapes the last milliseconds of a one-shot sound down to silence.
inline void FadeOutTail(Buffer& b, double seconds) {
  const size_t n = std::min(b.size(), Samples(seconds));
  for (size_t i = 0; i < n; ++i) {
    b[b.size() - 1 - i] *= static_cast<float>(SoftAttack(static_cast<double>(i) / kRate, seconds));
  }
}

}  // namespace synth
