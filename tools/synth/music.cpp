// The background music: 24 seconds at 80 beats a minute, eight bars in C major
// (Cmaj7 Am7 Fmaj7 G6 | Cadd9 Em7 Dm7 G7sus), played by a slow warm pad, a round bass on
// the first and third beats, and a plucked arpeggio in eighths with a soft echo. Notes that
// ring past the last bar, and the echo's repeats, fall into the first bars, as they would
// when the loop goes round, so the loop has no seam.

#include "sounds.h"

namespace synth {

namespace {

constexpr double kBeat = 60.0 / 80.0;
constexpr double kBar = 4 * kBeat;
constexpr int kBars = 8;

struct Chord {
  int tones[4];  // MIDI notes, low to high
  int bass;
};

constexpr Chord kChords[kBars] = {
    {{60, 64, 67, 71}, 36},  // Cmaj7
    {{60, 64, 67, 69}, 45},  // Am7
    {{57, 60, 64, 65}, 41},  // Fmaj7
    {{59, 62, 64, 67}, 43},  // G6
    {{60, 62, 64, 67}, 36},  // Cadd9
    {{59, 62, 64, 67}, 40},  // Em7
    {{57, 60, 62, 65}, 38},  // Dm7
    {{60, 62, 65, 67}, 43},  // G7sus4, back to C on the loop
};

// Arpeggio orders over the four chord tones (an octave up), eighth by eighth.
constexpr int kRising[8] = {0, 1, 2, 3, 2, 1, 2, 3};
constexpr int kTurning[8] = {3, 2, 1, 2, 0, 1, 2, 1};

// Adds one note of `length` seconds from `start`, wrapping round the loop. `voice(t)` gives
// the note's sample at t seconds into it; the last 40 ms are tapered so nothing clicks.
template <class Voice>
void AddNote(Buffer& b, double start, double length, Voice voice) {
  const size_t first = Samples(start);
  const size_t n = Samples(length);
  for (size_t i = 0; i < n; ++i) {
    const double t = static_cast<double>(i) / kRate;
    const double taper = SoftAttack(length - t, 0.04);
    AddWrapped(b, first + i, static_cast<float>(voice(t) * taper));
  }
}

void AddPad(Buffer& b, Rng& rng) {
  constexpr double kRelease = 0.45;
  for (int bar = 0; bar < kBars; ++bar) {
    for (int tone : kChords[bar].tones) {
      // Two oscillators a few cents apart beat slowly against each other, like a string section.
      for (double cents : {-5.0, 5.0}) {
        const double hz = Midi(tone + cents / 100);
        const double p = rng.Uniform();
        AddNote(b, bar * kBar, kBar + 5 * kRelease, [=](double t) {
          const double env = SoftAttack(t, 0.9) * (t < kBar ? 1.0 : std::exp(-(t - kBar) / kRelease));
          const double x = kTwoPi * (hz * t + p);
          return 0.05 * env * (std::sin(x) + 0.35 * std::sin(2 * x) + 0.15 * std::sin(3 * x) + 0.06 * std::sin(4 * x));
        });
      }
    }
  }
}

void AddBass(Buffer& b) {
  for (int bar = 0; bar < kBars; ++bar) {
    for (int half = 0; half < 2; ++half) {
      const double hz = Midi(kChords[bar].bass + (half ? 7 : 0));  // root, then its fifth
      AddNote(b, bar * kBar + half * 2 * kBeat, 2.4, [=](double t) {
        const double x = kTwoPi * hz * t;
        return 0.22 * Pluck(t, 0.02, 0.55) * (std::sin(x) + 0.25 * std::sin(2 * x) + 0.08 * std::sin(3 * x));
      });
    }
  }
}

Buffer Arpeggio(Rng& rng) {
  Buffer arp(Samples(kBars * kBar), 0.0f);
  for (int bar = 0; bar < kBars; ++bar) {
    const int* order = (bar % 4 == 3) ? kTurning : kRising;
    for (int step = 0; step < 8; ++step) {
      const double hz = Midi(kChords[bar].tones[order[step]] + 12);
      const double velocity = (step % 2 == 0 ? 1.0 : 0.7) * rng.Range(0.92, 1.0);
      AddNote(arp, bar * kBar + step * kBeat / 2, 1.4, [=](double t) {
        const double x = kTwoPi * hz * t;
        return 0.16 * velocity *
               (std::sin(x) * Pluck(t, 0.005, 0.3) + 0.2 * std::sin(2 * x) * Pluck(t, 0.004, 0.12) +
                0.05 * std::sin(3 * x) * Pluck(t, 0.003, 0.06));
      });
    }
  }
  EchoLoop(arp, 0.75 * kBeat, 0.3f, 0.35f);  // a dotted eighth
  return arp;
}

}  // namespace

Buffer BackgroundMusic() {
  Rng rng(0xB63A1C);
  Buffer out = Arpeggio(rng);
  AddPad(out, rng);
  AddBass(out);
  FilterLoop(out, Biquad::LowPass(8000, 0.707));
  FilterLoop(out, Biquad::HighPass(30, 0.707));
  Scale(out, 0.7f);
  return out;
}

}  // namespace synth
