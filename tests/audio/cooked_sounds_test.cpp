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

}  // namespace
}  // namespace audiotest
