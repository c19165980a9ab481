// Game time, real time and time scale; the shared random generator.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <climits>
#include <set>

#include "engine_fixture.h"
#include "platform/engine/random.h"

namespace enginetest {
namespace {

using ::testing::ElementsAre;

class GameTime : public EngineTest {};

TEST_F(GameTime, ScaledAndRealTimeFollowEachFramesDuration) {
  struct Step {
    double realDelta;
    float scale;  // set before the frame
    double time, realtime, delta;
  };
  const Step steps[] = {
      {0.1, 1, 0.1, 0.1, 0.1},
      {0.1, 0.5f, 0.15, 0.2, 0.05},
      {0.2, 0, 0.15, 0.4, 0},
      {0.05, 2, 0.25, 0.45, 0.1},
  };
  uint64_t frame = 0;
  for (const Step& s : steps) {
    SCOPED_TRACE(++frame);
    eng().time().SetTimeScale(s.scale);
    eng().RunFrame(s.realDelta);
    EXPECT_EQ(eng().time().frameCount(), frame);
    EXPECT_NEAR(eng().time().time(), s.time, 1e-9);
    EXPECT_NEAR(eng().time().realtimeSinceStartup(), s.realtime, 1e-9);
    EXPECT_NEAR(eng().time().deltaTimeExact(), s.delta, 1e-9);
    EXPECT_NEAR(eng().time().unscaledDeltaTimeExact(), s.realDelta, 1e-9);
    EXPECT_EQ(eng().time().timeScale(), s.scale);
  }
}

TEST_F(GameTime, UpdateSeesTheDurationHandedToItsFrame) {
  AddProbe("Clock");
  Hooks()["Clock.Update"] = [](JournalProbe& p) {
    Note(0, "dt " + std::to_string(p.time().deltaTime()) + " real " + std::to_string(p.time().unscaledDeltaTime()));
    p.time().SetTimeScale(0.5f);  // takes effect from the next frame
  };
  eng().RunFrame(0.25);
  eng().RunFrame(0.5);
  EXPECT_THAT(JournalOf({"dt "}), ElementsAre("dt 0.250000 real 0.250000", "dt 0.250000 real 0.500000"));
}

TEST_F(GameTime, NegativeDurationsAndScalesCountAsZero) {
  eng().time().SetTimeScale(-2);
  EXPECT_EQ(eng().time().timeScale(), 0.0f);
  eng().time().SetTimeScale(1);
  eng().RunFrame(-1);
  EXPECT_EQ(eng().time().realtimeSinceStartup(), 0.0);
  EXPECT_EQ(eng().time().time(), 0.0);
  EXPECT_EQ(eng().time().frameCount(), 1u);
}

// ---------------------------------------------------------------- random

TEST(RandomRange, UpperBoundIsExclusiveAndEveryValueComes) {
  struct Case {
    int min, max;
  };
  // Covers a range from zero, one that crosses zero and one that holds a single value: 10..11 can
  // give nothing but 10.
  for (Case c : {Case{0, 3}, Case{-2, 2}, Case{10, 11}}) {
    SCOPED_TRACE(std::to_string(c.min) + ".." + std::to_string(c.max));
    engine::Random random(99);
    std::set<int> seen;
    // With at most four possible values, 3000 draws make missing one of them practically
    // impossible, and the fixed seed makes the outcome repeatable.
    for (int i = 0; i < 3000; ++i) {
      int v = random.Range(c.min, c.max);
      ASSERT_GE(v, c.min);
      ASSERT_LT(v, c.max);
      seen.insert(v);
    }
    EXPECT_EQ(seen.size(), static_cast<size_t>(c.max - c.min));
  }
}

TEST(RandomRange, DrawsAreSpreadEvenly) {
  engine::Random random(7);
  int counts[3] = {0, 0, 0};
  // The draw is used directly as an index, so a result outside 0 to 2 would write past the array.
  for (int i = 0; i < 30000; ++i) ++counts[random.Range(0, 3)];
  // The standard deviation of a count is about 82, so 500 leaves room for chance but not for a
  // real bias.
  for (int n : counts) EXPECT_NEAR(n, 10000, 500);
}

TEST(RandomRange, EmptyRangeReturnsTheMinimum) {
  engine::Random random(1);
  // An empty range and a reversed one are treated alike: the first argument comes back even when
  // the second is smaller.
  EXPECT_EQ(random.Range(5, 5), 5);
  EXPECT_EQ(random.Range(5, 2), 5);
  EXPECT_EQ(random.Range(-3, -3), -3);
}

// The span from INT_MIN to INT_MAX is 2^32 - 1, which does not fit in an int, so a plain int
// subtraction would overflow.
TEST(RandomRange, WidestRangeDoesNotOverflow) {
  engine::Random random(3);
  bool negative = false, positive = false;
  for (int i = 0; i < 200; ++i) {
    int v = random.Range(INT_MIN, INT_MAX);
    ASSERT_LT(v, INT_MAX);
    negative |= v < 0;
    positive |= v > 0;
  }
  EXPECT_TRUE(negative && positive);
}

TEST(RandomRange, FloatRangeStaysWithinBothEnds) {
  engine::Random random(5);
  // They start at the opposite ends so that the first draws replace them. The two value() calls in
  // the loop are separate draws.
  float lo = 1, hi = 0;
  for (int i = 0; i < 5000; ++i) {
    float v = random.Range(2.0f, 4.0f);
    ASSERT_GE(v, 2.0f);
    ASSERT_LE(v, 4.0f);
    lo = std::min(lo, random.value());
    hi = std::max(hi, random.value());
  }
  EXPECT_LT(lo, 0.01f);
  EXPECT_GT(hi, 0.99f);
}

// Takes the generator by reference, so each call moves it on. The wide range makes it very
// unlikely that two different sequences agree by chance.
std::vector<int> Draws(engine::Random& random, int n) {
  std::vector<int> out;
  for (int i = 0; i < n; ++i) out.push_back(random.Range(0, 1000000));
  return out;
}

TEST(RandomSeed, SameSeedSameSequenceOtherSeedOtherSequence) {
  engine::Random a(42), b(42), c(43);
  std::vector<int> first = Draws(a, 50);
  EXPECT_EQ(first, Draws(b, 50));
  EXPECT_NE(first, Draws(c, 50));

  // The generator is 50 draws in at this point, so getting the first list again shows that Seed
  // resets the position too.
  a.Seed(42);  // seeding again starts the sequence over
  EXPECT_EQ(Draws(a, 50), first);
  EXPECT_EQ(a.seed(), 42u);
}

TEST(RandomSeed, EngineUsesTheSeedItWasGiven) {
  engine::EngineOptions options;
  options.seed = 42;
  engine::Engine e(options);
  engine::Random reference(42);
  EXPECT_EQ(e.random().seed(), 42u);
  // Equal from the very first draw, so building the engine uses up none of its generator's
  // numbers.
  EXPECT_EQ(Draws(e.random(), 20), Draws(reference, 20));
}

TEST(RandomSeed, UnseededGeneratorsDiffer) {
  engine::Random a, b;
  // Two lists of 20 draws out of a million values practically cannot match by chance, so a failure
  // means that both generators started alike.
  EXPECT_NE(Draws(a, 20), Draws(b, 20));
}

}  // namespace
}  // namespace enginetest
