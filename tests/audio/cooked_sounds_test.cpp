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
  // Going from the last sample back to the first must be an ordinary step for this sound,
  // not a jump; and the loudness must not change across the join.
  std::vector<float> steps;
  for (size_t i = 1; i < s.size(); ++i) steps.push_back(std::fabs(s[i] - s[i - 1]));
  std::nth_element(steps.begin(), steps.begin() + steps.size() * 995 / 1000, steps.end());
  const float ordinary = steps[steps.size() * 995 / 1000];
  EXPECT_LE(std::fabs(s.front() - s.back()), ordinary);

  const size_t window = 2205;  // 50 ms
  const double head = Rms(s, 0, window), tail = Rms(s, s.size() - window, s.size());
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
