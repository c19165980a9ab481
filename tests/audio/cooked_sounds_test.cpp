// The sounds the build synthesizes: each is there, reads as a WAV clip of the expected
// shape, is audible without clipping, and the loops join without a seam.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <vector>

#include "platform/audio/wav.h"

namespace audiotest {
namespace {

struct Cooked {
  const char* file;
  double minSeconds, maxSeconds;
  bool loops;
};

const Cooked kSounds[] = {
    {"shock_0.wav", 2, 5, true},       {"shock_1.wav", 2, 5, true},        {"click.wav", 0.02, 0.3, false},
    {"switch.wav", 0.05, 0.4, false},  {"panel_open.wav", 0.1, 1, false},  {"leave_app.wav", 0.1, 1, false},
    {"question.wav", 0.1, 1, false},   {"color_picker.wav", 0.1, 1, false}, {"bg_music.wav", 20, 30, true},
    {"menu_click.wav", 0.02, 0.3, false}, {"skin_pick.wav", 0.05, 0.4, false}, {"toggle.wav", 0.05, 0.4, false},
    {"answer.wav", 0.1, 0.6, false},
};

void PrintTo(const Cooked& c, std::ostream* os) { *os << c.file; }

std::shared_ptr<engine::AudioClip> Load(const char* file) {
  return engine::ReadWav(std::filesystem::path(SHOCKER_COOKED_DIR) / "sounds" / file, file);
}

double Rms(const std::vector<float>& s, size_t from, size_t to) {
  double sum = 0;
  for (size_t i = from; i < to; ++i) sum += double(s[i]) * s[i];
  return std::sqrt(sum / double(to - from));
}

class CookedSound : public ::testing::TestWithParam<Cooked> {};

TEST_P(CookedSound, IsAnAudibleCleanMonoClip) {
  const Cooked& c = GetParam();
  auto clip = Load(c.file);
  EXPECT_EQ(clip->channels(), 1);
  EXPECT_EQ(clip->sampleRate(), 44100);
  EXPECT_GE(clip->duration(), c.minSeconds);
  EXPECT_LE(clip->duration(), c.maxSeconds);

  const auto& s = clip->samples();
  float peak = 0;
  for (float x : s) peak = std::max(peak, std::fabs(x));
  EXPECT_LT(peak, 0.99f) << "touches full scale";
  EXPECT_GT(peak, 0.3f) << "too quiet";
  const double rms = Rms(s, 0, s.size());
  EXPECT_GT(rms, 0.03);
  EXPECT_LT(rms, 0.4);

  if (!c.loops) {
    // One-shots fade in and out: no click at either end.
    EXPECT_LT(std::fabs(s.front()), 0.01f);
    EXPECT_LT(std::fabs(s.back()), 0.01f);
  }
}

class CookedLoop : public ::testing::TestWithParam<const char*> {};

TEST_P(CookedLoop, JoinsWithoutASeam) {
  auto clip = Load(GetParam());
  const auto& s = clip->samples();
  const size_t n = s.size();
  auto at = [&](size_t i) { return double(s[(i + n) % n]); };  // the loop played round

  // The step from the last sample to the first is an ordinary one for this sound.
  std::vector<double> steps;
  for (size_t i = 1; i < n; ++i) steps.push_back(std::fabs(at(i) - at(i - 1)));
  std::nth_element(steps.begin(), steps.begin() + n * 995 / 1000, steps.end());
  EXPECT_LE(std::fabs(at(0) - at(n - 1)), steps[n * 995 / 1000]);

  // A cut that something smoothed over still bends the wave sharply: near the join the
  // curvature stays within what the sound has anywhere else.
  auto curvature = [&](size_t i) { return std::fabs(at(i + 1) - 2 * at(i) + at(i - 1)); };
  const size_t near = 88;  // 2 ms either side
  double atJoin = 0, elsewhere = 0;
  for (size_t i = n - near; i < n + near; ++i) atJoin = std::max(atJoin, curvature(i));
  for (size_t i = near; i < n - near; ++i) elsewhere = std::max(elsewhere, curvature(i));
  EXPECT_LE(atJoin, elsewhere);

  // And the loudness carries on across it.
  const size_t window = 2205;  // 50 ms
  const double head = Rms(s, 0, window), tail = Rms(s, n - window, n);
  EXPECT_LT(std::max(head, tail) / std::min(head, tail), 2.0);
}

std::string Stem(const std::string& file) { return file.substr(0, file.find('.')); }

INSTANTIATE_TEST_SUITE_P(Sounds, CookedSound, ::testing::ValuesIn(kSounds),
                         [](const auto& info) { return Stem(info.param.file); });
INSTANTIATE_TEST_SUITE_P(Loops, CookedLoop, ::testing::Values("shock_0.wav", "shock_1.wav", "bg_music.wav"),
                         [](const auto& info) { return Stem(info.param); });

TEST(CookedSounds, TheTwoShocksDiffer) {
  auto a = Load("shock_0.wav"), b = Load("shock_1.wav");
  const size_t n = std::min(a->frames(), b->frames());
  double dot = 0, aa = 0, bb = 0;
  for (size_t i = 0; i < n; ++i) {
    dot += double(a->samples()[i]) * b->samples()[i];
    aa += double(a->samples()[i]) * a->samples()[i];
    bb += double(b->samples()[i]) * b->samples()[i];
  }
  EXPECT_LT(std::fabs(dot) / std::sqrt(aa * bb), 0.5);
}

// A 2nd-order high-pass (the bilinear form), as the share of bright energy is measured.
std::vector<float> HighPass(const std::vector<float>& x, double hz) {
  const double w = 2 * 3.14159265358979 * hz / 44100, alpha = std::sin(w) / (2 * 0.7071), cw = std::cos(w);
  const double a0 = 1 + alpha, b0 = (1 + cw) / 2 / a0, b1 = -(1 + cw) / a0, a1 = -2 * cw / a0, a2 = (1 - alpha) / a0;
  std::vector<float> y(x.size());
  double x1 = 0, x2 = 0, y1 = 0, y2 = 0;
  for (int pass = 0; pass < 2; ++pass) {  // round the loop twice, so that the start is settled
    for (size_t i = 0; i < x.size(); ++i) {
      const double out = b0 * x[i] + b1 * x1 + b0 * x2 - a1 * y1 - a2 * y2;
      x2 = x1, x1 = x[i], y2 = y1, y1 = out;
      y[i] = static_cast<float>(out);
    }
  }
  return y;
}

// The shocks are crackling arcs, not a hum: loud, much of their energy above 2 kHz, and
// snaps (short bursts far above the sound's own level) at irregular moments.
TEST(CookedSounds, TheShocksAreLoudCracklingArcs) {
  for (const char* file : {"shock_0.wav", "shock_1.wav"}) {
    SCOPED_TRACE(file);
    const auto clip = Load(file);
    const auto& s = clip->samples();
    const double rms = Rms(s, 0, s.size());
    EXPECT_GT(rms, 0.15) << "quieter than -16.5 dBFS";
    const std::vector<float> bright = HighPass(s, 2000);
    const double share = std::pow(Rms(bright, 0, bright.size()) / rms, 2);
    EXPECT_GT(share, 0.25) << "energy above 2 kHz";
    // Snaps: 5 ms windows whose bright level is twice the median window's.
    const size_t window = 220;
    std::vector<double> level;
    for (size_t i = 0; i + window <= bright.size(); i += window) level.push_back(Rms(bright, i, i + window));
    std::vector<double> sorted = level;
    std::nth_element(sorted.begin(), sorted.begin() + sorted.size() / 2, sorted.end());
    const double median = sorted[sorted.size() / 2];
    std::vector<size_t> snaps;
    for (size_t k = 0; k < level.size(); ++k) {
      if (level[k] > 2 * median && (snaps.empty() || k > snaps.back() + 1)) snaps.push_back(k);
    }
    const double seconds = double(s.size()) / 44100;
    EXPECT_GT(double(snaps.size()) / seconds, 7.5) << "snaps a second";
    ASSERT_GT(snaps.size(), 2u);
    // At random moments: the gaps between snaps vary (a hum's peaks would come evenly).
    double mean = 0, var = 0;
    for (size_t k = 1; k < snaps.size(); ++k) mean += double(snaps[k] - snaps[k - 1]);
    mean /= double(snaps.size() - 1);
    for (size_t k = 1; k < snaps.size(); ++k) var += std::pow(double(snaps[k] - snaps[k - 1]) - mean, 2);
    EXPECT_GT(std::sqrt(var / double(snaps.size() - 1)) / mean, 0.5) << "the gaps' spread against their mean";
  }
}

// Every interface clip is a sound of its own: no two of them are the same wave.
TEST(CookedSounds, TheInterfaceClipsDifferFromEachOther) {
  const char* files[] = {"click.wav", "menu_click.wav", "skin_pick.wav", "toggle.wav", "answer.wav", "switch.wav",
                         "panel_open.wav", "leave_app.wav", "question.wav", "color_picker.wav"};
  for (size_t i = 0; i < std::size(files); ++i) {
    for (size_t j = i + 1; j < std::size(files); ++j) {
      const auto a = Load(files[i]), b = Load(files[j]);
      const size_t n = std::min(a->frames(), b->frames());
      double dot = 0, aa = 0, bb = 0;
      for (size_t k = 0; k < n; ++k) {
        dot += double(a->samples()[k]) * b->samples()[k];
        aa += double(a->samples()[k]) * a->samples()[k];
        bb += double(b->samples()[k]) * b->samples()[k];
      }
      EXPECT_LT(std::fabs(dot) / std::sqrt(aa * bb), 0.8) << files[i] << " and " << files[j];
    }
  }
}

}  // namespace
}  // namespace audiotest
