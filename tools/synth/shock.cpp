// The stun gun's arc: loud broadband snaps at random moments (the arc jumping to a new path)
// over a harsh mains-like buzz, crackling sparks that fire mostly on the buzz's peaks (where
// the voltage is highest), and a hiss that pulses with the buzz, all driven into a soft clip. Each
// shock is one seamless loop: the buzz runs a whole number of cycles per loop, every slow
// movement repeats a whole number of times, sparks near the end spill into the start and
// all filters run round the loop (see dsp.h).

#include "sounds.h"

namespace synth {

namespace {

struct ArcRecipe {
  uint64_t seed;
  double seconds;
  double carrierHz;     // rounded to a whole number of cycles per loop
  int wobbleCycles;     // the carrier's pitch sways this many times per loop...
  double wobbleHz;      // ...by this much
  double peakChance;    // chance that a carrier peak fires
  double clusterMean;   // sparks per firing peak, on average
  double strayRate;     // sparks per second off the peaks
  double sparkBandHz;   // where the sparks' body rings
  double hissBandHz;
  double snapRate;      // loud broadband snaps per second, at random moments
  double snapTauMs;     // how long a snap's noise rings
  double snapFloorHz;   // the snaps' lowest frequencies
  double buzz, crackle, hiss, snap;  // levels
  double drive;         // how hard the arc saturates
};

// A spark: a one-sample snap followed by a fast-dying burst of noise.
void AddSpark(Buffer& b, Rng& rng, size_t at, double amplitude) {
  const double length = rng.Range(0.00025, 0.0025);
  const double tau = length / 3;
  const size_t n = Samples(length);
  const double sign = rng.Chance(0.5) ? 1.0 : -1.0;
  AddWrapped(b, at, static_cast<float>(sign * amplitude));
  for (size_t i = 1; i < n; ++i) {
    const double t = static_cast<double>(i) / kRate;
    AddWrapped(b, at + i, static_cast<float>(amplitude * rng.Bipolar() * std::exp(-t / tau)));
  }
}

// A snap: the arc jumping to a new path. A few sparks within a few milliseconds, each a hard
// edge with a longer tail of noise than a plain spark's, so that it cracks across the band.
void AddSnap(Buffer& b, Rng& rng, size_t at, double amplitude, double tauMs) {
  const int count = 1 + static_cast<int>(rng.Range(0, 3.99));
  for (int k = 0; k < count; ++k) {
    const size_t start = at + Samples(rng.Range(0, 0.006));
    const double level = amplitude * (k == 0 ? 1.0 : rng.Range(0.35, 0.8));
    const double tau = tauMs / 1000 * rng.Range(0.6, 1.4);
    const size_t n = Samples(5 * tau);
    const double sign = rng.Chance(0.5) ? 1.0 : -1.0;
    AddWrapped(b, start, static_cast<float>(sign * level));
    AddWrapped(b, start + 1, static_cast<float>(-sign * level * 0.7));
    for (size_t i = 2; i < n; ++i) {
      const double t = static_cast<double>(i) / kRate;
      AddWrapped(b, start + i, static_cast<float>(level * rng.Bipolar() * std::exp(-t / tau)));
    }
  }
}

Buffer Arc(const ArcRecipe& r) {
  const size_t n = Samples(r.seconds);
  const double loop = static_cast<double>(n) / kRate;
  const double cycles = std::round(r.carrierHz * loop);
  const double f0 = cycles / loop;
  Rng rng(r.seed);

  // The carrier's phase in cycles. The sway is a cosine term that is 0 at both ends of the
  // loop, so the phase there differs by exactly `cycles`.
  std::vector<double> phase(n);
  const double sway = r.wobbleHz * loop / (kTwoPi * r.wobbleCycles);
  for (size_t i = 0; i < n; ++i) {
    const double t = static_cast<double>(i) / kRate;
    phase[i] = f0 * t + sway * (1 - std::cos(kTwoPi * r.wobbleCycles * t / loop));
  }

  // The arc wanders in strength a little, a whole number of times per loop.
  const double a = rng.Range(0, kTwoPi), c = rng.Range(0, kTwoPi), d = rng.Range(0, kTwoPi);
  auto wander = [&](size_t i) {
    const double u = kTwoPi * static_cast<double>(i) / static_cast<double>(n);
    return 1 + 0.12 * std::sin(2 * u + a) + 0.08 * std::sin(5 * u + c) + 0.05 * std::sin(11 * u + d);
  };

  // Buzz: a band-limited sawtooth with slowly falling harmonics, bright enough to rasp.
  Buffer buzz(n, 0.0f);
  std::vector<double> weight(static_cast<size_t>(4500 / f0) + 1);
  for (size_t k = 1; k < weight.size(); ++k) weight[k] = 1 / std::pow(static_cast<double>(k), 0.8);
  for (size_t i = 0; i < n; ++i) {
    double s = 0;
    for (size_t k = 1; k < weight.size(); ++k) s += weight[k] * std::sin(kTwoPi * static_cast<double>(k) * phase[i]);
    buzz[i] = static_cast<float>(s);
  }
  Scale(buzz, 1.0f);

  // Sparks: clusters on the carrier's peaks (a quarter and three quarters into each cycle),
  // and strays in between.
  Buffer sparks(n, 0.0f);
  auto strength = [&] { return std::exp(rng.Range(std::log(0.25), 0.0)); };  // even across loudness
  long lastPeak = static_cast<long>(std::floor(2 * phase[0] - 0.5));
  for (size_t i = 1; i < n; ++i) {
    const long peak = static_cast<long>(std::floor(2 * phase[i] - 0.5));
    if (peak == lastPeak) continue;
    lastPeak = peak;
    if (!rng.Chance(r.peakChance)) continue;
    int count = 1;
    while (rng.Chance(1 - 1 / r.clusterMean)) ++count;
    for (int k = 0; k < count; ++k) {
      AddSpark(sparks, rng, i + Samples(rng.Range(0, 0.0012)), strength() * wander(i));
    }
  }
  for (double t = 0;;) {
    t += -std::log(1 - rng.Uniform()) / r.strayRate;
    if (t >= loop) break;
    AddSpark(sparks, rng, Samples(t), 0.6 * strength());
  }
  // Snaps at random moments (a Poisson process round the loop), loud against everything else.
  Buffer snaps(n, 0.0f);
  for (double t = 0;;) {
    t += -std::log(1 - rng.Uniform()) / r.snapRate;
    if (t >= loop) break;
    AddSnap(snaps, rng, Samples(t), std::exp(rng.Range(std::log(0.4), 0.0)), r.snapTauMs);
  }
  FilterLoop(snaps, Biquad::HighPass(r.snapFloorHz, 0.707));
  Scale(snaps, 1.0f);
  Buffer body = sparks;
  FilterLoop(sparks, Biquad::HighPass(700, 0.707));
  FilterLoop(body, Biquad::BandPass(r.sparkBandHz, 0.9));

  // Hiss: band-limited noise that swells on every half cycle of the buzz.
  Buffer hiss(n, 0.0f);
  for (float& s : hiss) s = static_cast<float>(rng.Bipolar());
  FilterLoop(hiss, Biquad::BandPass(r.hissBandHz, 0.7));
  Scale(hiss, 1.0f);

  Buffer out(n, 0.0f);
  for (size_t i = 0; i < n; ++i) {
    const double pulse = 0.35 + 0.65 * std::pow(std::fabs(std::sin(kTwoPi * phase[i])), 3);
    const double x = wander(i) * (r.buzz * buzz[i] + r.hiss * pulse * hiss[i]) + r.crackle * (0.6 * sparks[i] + 0.8 * body[i]);
    out[i] = static_cast<float>(x);
  }
  // The arc saturates: a hard soft-clip makes the bed dense and loud; the snaps go on top
  // after it, only gently rounded, so that they crack out of it.
  Scale(out, 1.0f);
  for (float& s : out) s = static_cast<float>(std::tanh(r.drive * s) / std::tanh(r.drive));
  for (size_t i = 0; i < n; ++i) {
    out[i] = static_cast<float>(out[i] + r.snap * std::tanh(1.5 * snaps[i]) / std::tanh(1.5));
  }
  // and the whole is pushed up into a last, milder clip, which the snaps still stand out of
  Scale(out, 1.0f);
  for (float& s : out) s = static_cast<float>(std::tanh(2.2 * s) / std::tanh(2.2));
  FilterLoop(out, Biquad::HighPass(40, 0.707));
  FilterLoop(out, Biquad::LowPass(12000, 0.707));
  Scale(out, 0.97f);
  return out;
}

}  // namespace

Buffer Shock0() {
  // Low and thick: a 62 Hz growl under dense crackle and heavy, slow-ringing snaps.
  return Arc({.seed = 0x5A0C0001, .seconds = 3.0, .carrierHz = 62, .wobbleCycles = 1, .wobbleHz = 3,
              .peakChance = 0.9, .clusterMean = 2.2, .strayRate = 240, .sparkBandHz = 2800, .hissBandHz = 4500,
              .snapRate = 22, .snapTauMs = 6, .snapFloorHz = 900, .buzz = 0.3, .crackle = 0.6, .hiss = 0.2, .snap = 3.0, .drive = 5.0});
}

Buffer Shock1() {
  // Higher and fizzier: a 100 Hz buzz, more stray sparks, more hiss, quick sharp snaps.
  return Arc({.seed = 0x5A0C0002, .seconds = 2.5, .carrierHz = 100, .wobbleCycles = 2, .wobbleHz = 4,
              .peakChance = 0.7, .clusterMean = 1.6, .strayRate = 200, .sparkBandHz = 4200, .hissBandHz = 6500,
              .snapRate = 24, .snapTauMs = 3, .snapFloorHz = 2000, .buzz = 0.24, .crackle = 0.4, .hiss = 0.15, .snap = 3.0, .drive = 4.0});
}

}  // namespace synth
