// The interface sounds: short, soft-edged, pitched so that they sit above the music.

#include "sounds.h"

namespace synth {

namespace {

// A tick: a sine whose pitch falls from `hz * drop` to `hz` within a few milliseconds, over
// a lower body, with a sub-millisecond noise snap at the onset.
void AddClick(Buffer& b, Rng& rng, double at, double hz, double drop, double tau, double level) {
  double phase = 0;
  const size_t first = Samples(at);
  for (size_t i = first; i < b.size(); ++i) {
    const double t = static_cast<double>(i - first) / kRate;
    phase += hz * (1 + (drop - 1) * std::exp(-t / 0.006)) / kRate;
    const double tone = std::sin(kTwoPi * phase) * Pluck(t, 0.0006, tau);
    const double body = 0.35 * std::sin(kTwoPi * hz * 0.4 * t) * Pluck(t, 0.001, tau * 1.5);
    const double snap = 0.45 * rng.Bipolar() * Pluck(t, 0.0002, 0.0007);
    b[i] += static_cast<float>(level * (tone + body + snap));
  }
}

// A small bell: inharmonic partials (as on a glockenspiel bar) that die faster the higher they are.
void AddBell(Buffer& b, double at, double hz, double tau, double level) {
  const size_t first = Samples(at);
  for (size_t i = first; i < b.size(); ++i) {
    const double t = static_cast<double>(i - first) / kRate;
    const double s = std::sin(kTwoPi * hz * t) * Pluck(t, 0.003, tau) +
                     0.25 * std::sin(kTwoPi * hz * 2.76 * t) * Pluck(t, 0.002, tau * 0.3) +
                     0.08 * std::sin(kTwoPi * hz * 5.40 * t) * Pluck(t, 0.001, tau * 0.12);
    b[i] += static_cast<float>(level * s);
  }
}

// Noise through a band-pass whose centre glides from `fromHz` to `toHz` over `glide` seconds.
void AddWhoosh(Buffer& b, Rng& rng, double fromHz, double toHz, double glide, double attack, double tau,
               double level) {
  Biquad band = Biquad::BandPass(fromHz, 1.2);
  for (size_t i = 0; i < b.size(); ++i) {
    const double t = static_cast<double>(i) / kRate;
    if (i % 32 == 0) band.Retune(fromHz * std::pow(toHz / fromHz, std::min(1.0, t / glide)), 1.2);
    const double env = Pluck(t, attack, tau);
    b[i] += static_cast<float>(level * env * band(static_cast<float>(rng.Bipolar())));
  }
}

// A round tone (fundamental with a little second and third harmonic) following `hz(t)`.
template <class Pitch>
void AddRoundTone(Buffer& b, double at, Pitch hz, double attack, double tau, double level) {
  double phase = 0;
  const size_t first = Samples(at);
  for (size_t i = first; i < b.size(); ++i) {
    const double t = static_cast<double>(i - first) / kRate;
    phase += hz(t) / kRate;
    const double s = std::sin(kTwoPi * phase) + 0.35 * std::sin(2 * kTwoPi * phase) + 0.12 * std::sin(3 * kTwoPi * phase);
    b[i] += static_cast<float>(level * Pluck(t, attack, tau) * s);
  }
}

Buffer Finish(Buffer b, float peak) {
  Scale(b, peak);
  FadeOutTail(b, 0.012);
  return b;
}

}  // namespace

Buffer Click() {
  Buffer b(Samples(0.08), 0.0f);
  Rng rng(0xC11C);
  AddClick(b, rng, 0.0, 1050, 1.25, 0.012, 1.0);
  Filter(b, Biquad::LowPass(9000, 0.707));
  return Finish(b, 0.7f);
}

Buffer MenuClick() {
  // Deeper and rounder than a button's tick: a wooden knock with a short low body.
  Buffer b(Samples(0.1), 0.0f);
  Rng rng(0x3E4C);
  AddClick(b, rng, 0.0, 520, 1.5, 0.018, 1.0);
  Filter(b, Biquad::LowPass(5000, 0.707));
  return Finish(b, 0.7f);
}

Buffer SkinPick() {
  // A bright double tick with a glint on top: something snapped into place.
  Buffer b(Samples(0.22), 0.0f);
  Rng rng(0x5C19);
  AddClick(b, rng, 0.0, 1400, 1.3, 0.008, 0.8);
  AddClick(b, rng, 0.045, 2100, 1.2, 0.007, 0.7);
  AddBell(b, 0.05, 2637.0, 0.08, 0.35);
  return Finish(b, 0.65f);
}

Buffer Toggle() {
  // A rocker switch: a low thunk, then a higher clack a little later than a plain switch's.
  Buffer b(Samples(0.2), 0.0f);
  Rng rng(0x7066);
  AddClick(b, rng, 0.0, 420, 1.6, 0.014, 1.0);
  AddClick(b, rng, 0.075, 1250, 1.3, 0.01, 0.75);
  Filter(b, Biquad::LowPass(8000, 0.707));
  return Finish(b, 0.7f);
}

Buffer Answer() {
  // A short confirmation: two round notes a major third apart (C5, E5).
  Buffer b(Samples(0.3), 0.0f);
  AddRoundTone(b, 0.0, [](double) { return 523.25; }, 0.005, 0.05, 0.7);
  AddRoundTone(b, 0.07, [](double) { return 659.26; }, 0.005, 0.08, 0.7);
  Filter(b, Biquad::LowPass(6000, 0.707));
  return Finish(b, 0.6f);
}

Buffer Switch() {
  // A toggle has two parts: the lever's dull push, then the contact's brighter snap.
  Buffer b(Samples(0.16), 0.0f);
  Rng rng(0x5317C4);
  AddClick(b, rng, 0.0, 650, 1.3, 0.010, 1.0);
  AddClick(b, rng, 0.05, 1750, 1.2, 0.008, 0.8);
  Filter(b, Biquad::LowPass(10000, 0.707));
  return Finish(b, 0.7f);
}

Buffer PanelOpen() {
  // A soft breath of air that rises with a tone gliding up a fifth (G4 to D5).
  Buffer b(Samples(0.42), 0.0f);
  Rng rng(0x9A4E1);
  AddWhoosh(b, rng, 500, 3000, 0.3, 0.06, 0.09, 0.9);
  AddRoundTone(b, 0.0, [](double t) { return 392.0 * std::pow(587.33 / 392.0, SoftAttack(t, 0.15)); }, 0.012, 0.12, 0.5);
  Filter(b, Biquad::LowPass(7000, 0.707));
  return Finish(b, 0.6f);
}

Buffer LeaveApp() {
  // Two bell notes going up a fifth (A5, E6) over a rising breath: "off you go".
  Buffer b(Samples(0.6), 0.0f);
  Rng rng(0x1EA7E);
  AddWhoosh(b, rng, 800, 4000, 0.35, 0.15, 0.12, 0.35);
  AddBell(b, 0.0, 880.0, 0.16, 0.8);
  AddBell(b, 0.1, 1318.5, 0.2, 0.75);
  return Finish(b, 0.65f);
}

Buffer Question() {
  // Two notes that rise like a spoken question: E5, then A5 bending up to C6 with a slight vibrato.
  Buffer b(Samples(0.65), 0.0f);
  AddRoundTone(b, 0.0, [](double) { return 659.26; }, 0.008, 0.12, 0.7);
  AddRoundTone(b, 0.15, [](double t) {
    const double bend = std::pow(1046.5 / 880.0, SoftAttack(t - 0.04, 0.2));
    const double vibrato = 1 + 0.006 * std::sin(kTwoPi * 5.5 * t) * SoftAttack(t - 0.15, 0.1);
    return 880.0 * bend * vibrato;
  }, 0.01, 0.2, 0.7);
  Filter(b, Biquad::LowPass(6000, 0.707));
  return Finish(b, 0.6f);
}

Buffer ColorPicker() {
  // A quick sparkle: bells up a C major arpeggio (C6 E6 G6 C7) over a faint high shimmer.
  Buffer b(Samples(0.55), 0.0f);
  Rng rng(0xC0102);
  const double notes[] = {1046.5, 1318.5, 1568.0, 2093.0};
  for (int i = 0; i < 4; ++i) AddBell(b, 0.045 * i, notes[i], 0.14 + 0.03 * i, 0.6);
  Biquad air = Biquad::BandPass(7000, 2.0);
  for (size_t i = 0; i < b.size(); ++i) {
    const double t = static_cast<double>(i) / kRate;
    b[i] += static_cast<float>(0.08 * Pluck(t, 0.05, 0.15) * air(static_cast<float>(rng.Bipolar())));
  }
  return Finish(b, 0.6f);
}

}  // namespace synth
