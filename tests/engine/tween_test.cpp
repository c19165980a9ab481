// Tweens: values and positions over a duration, easing, real time, callbacks, cancel, reset.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "engine_fixture.h"

namespace enginetest {
namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;

class Tweens : public EngineTest {
 protected:
  // A value tween that keeps its latest value in `last` and notes "<tag>.done" on completion.
  engine::Tween& Track(const std::string& tag, float from, float to, float duration, float* last) {
    engine::Engine* e = &eng();
    return eng()
        .tweens()
        .Value(from, to, duration)
        .SetOnUpdate([last](float v) { *last = v; })
        .SetOnComplete([e, tag] { Note(e->frameCount(), tag + ".done"); });
  }
};

// Compares within a tolerance, for positions part-way through a tween, where float rounding rules
// out exact equality.
void ExpectNear(engine::Vec3 actual, engine::Vec3 expected) {
  EXPECT_NEAR(actual.x, expected.x, 1e-4);
  EXPECT_NEAR(actual.y, expected.y, 1e-4);
  EXPECT_NEAR(actual.z, expected.z, 1e-4);
}

struct EaseCase {
  const char* name;
  engine::Ease ease;
  int frames;  // of a one-second tween from 0 to 10
  float expected;
};

void PrintTo(const EaseCase& c, std::ostream* os) { *os << c.name; }

class EaseValues : public Tweens, public ::testing::WithParamInterface<EaseCase> {};

TEST_P(EaseValues, MidValueFollowsTheEasing) {
  const EaseCase& c = GetParam();
  float last = -1;
  Track("t", 0, 10, 1.0f, &last).SetEase(c.ease);
  Frames(c.frames);
  EXPECT_NEAR(last, c.expected, 1e-4);
}

// The quadratic easing follows 2t² in the first half and 1 - 2(1 - t)² in the second. At 15 of 60
// frames t is 0.25, giving 0.125 and so 1.25; at 45 frames it gives 0.875 and so 8.75.
INSTANTIATE_TEST_SUITE_P(Eases, EaseValues,
                         ::testing::Values(EaseCase{"LinearQuarter", engine::Ease::Linear, 15, 2.5f},
                                           EaseCase{"LinearThreeQuarters", engine::Ease::Linear, 45, 7.5f},
                                           EaseCase{"QuadQuarterIsSlow", engine::Ease::EaseInOutQuad, 15, 1.25f},
                                           EaseCase{"QuadHalfMeetsLinear", engine::Ease::EaseInOutQuad, 30, 5.0f},
                                           EaseCase{"QuadThreeQuartersIsAhead", engine::Ease::EaseInOutQuad, 45, 8.75f},
                                           EaseCase{"QuadEndsOnTarget", engine::Ease::EaseInOutQuad, 60, 10.0f}),
                         [](const ::testing::TestParamInfo<EaseCase>& info) { return std::string(info.param.name); });

TEST_F(Tweens, ValueTweenIsLinearUnlessToldOtherwise) {
  float last = -1;
  Track("t", 4, 8, 1.0f, &last);
  Frames(15);
  // A quarter of the way from 4 to 8 is 5. The quadratic easing would give 4.5 here, so the value
  // tells the default apart.
  EXPECT_NEAR(last, 5.0f, 1e-4);
}

struct DurationCase {
  const char* name;
  float duration;
  uint64_t frames;  // steps until completion at 60 frames a second
};

void PrintTo(const DurationCase& c, std::ostream* os) { *os << c.name; }

class CompletionFrames : public Tweens, public ::testing::WithParamInterface<DurationCase> {};

// Made between frames 2 and 3: its first step is in frame 3.
TEST_P(CompletionFrames, CompletesInTheExpectedFrame) {
  const DurationCase& c = GetParam();
  Frames(2);
  float last = -1;
  Track("t", 0, 1, c.duration, &last);
  Frames(100);
  // For 0.05 s the three steps fall in frames 3, 4 and 5, which is 2 + 3. A duration of zero still
  // takes one step and completes in frame 3.
  EXPECT_EQ(FrameOf("t.done"), 2 + c.frames);
  EXPECT_THAT(JournalOf({"t.done"}), ElementsAre("t.done")) << "completes once";
  EXPECT_EQ(last, 1.0f) << "the last step lands on the end value exactly";
}

// 0.1f is slightly more than six frames of 1/60 yet must complete in six. A strict comparison of
// elapsed time with duration would need a seventh.
INSTANTIATE_TEST_SUITE_P(Durations, CompletionFrames,
                         ::testing::Values(DurationCase{"Zero", 0, 1}, DurationCase{"OneFrame", 1.0f / 60, 1},
                                           DurationCase{"FiftyMilliseconds", 0.05f, 3},
                                           DurationCase{"TenthOfASecond", 0.1f, 6},
                                           // These round up as floats, past the frames' sum.
                                           DurationCase{"TwoFrames", 2.0f / 60, 2},
                                           DurationCase{"NineFrames", 0.15f, 9},
                                           DurationCase{"EighteenFrames", 0.3f, 18},
                                           DurationCase{"SeventyTwoFrames", 1.2f, 72},
                                           DurationCase{"HalfSecond", 0.5f, 30}, DurationCase{"OneSecond", 1.0f, 60}),
                         [](const ::testing::TestParamInfo<DurationCase>& info) { return std::string(info.param.name); });

TEST_F(Tweens, TweenMadeInUpdateTakesItsFirstStepThatFrame) {
  AddProbe("Maker");
  float last = -1;
  Hooks()["Maker.Update"] = [this, &last](JournalProbe& p) {
    if (p.engine().frameCount() == 4) Track("t", 0, 1, 0.05f, &last);
  };
  Frames(10);
  // The steps fall in frames 4, 5 and 6, so the frame of making counts. A sequence wait begun in
  // Update differs: its first chance to resume is the frame after.
  EXPECT_EQ(FrameOf("t.done"), 6u);
}

TEST_F(Tweens, StepsThenCompletesOnce) {
  std::vector<float> steps;
  engine::Engine* e = &eng();
  eng().tweens()
      .Value(0, 3, 0.05f)
      .SetOnUpdate([&steps](float v) { steps.push_back(v); })
      .SetOnComplete([e, &steps] { Note(e->frameCount(), "done after " + std::to_string(steps.size()) + " steps"); });
  Frames(6);
  ASSERT_EQ(steps.size(), 3u);
  EXPECT_NEAR(steps[0], 1.0f, 1e-4);
  EXPECT_NEAR(steps[1], 2.0f, 1e-4);
  EXPECT_EQ(steps[2], 3.0f);
  EXPECT_THAT(Journal(), ElementsAre("done after 3 steps"));
  EXPECT_EQ(eng().tweens().Count(), 0u);
}

TEST_F(Tweens, MoveGoesInWorldSpaceToTheTarget) {
  engine::GameObject& parent = eng().CreateObject("Parent");
  parent.transform().SetLocalPosition({100, 0, 0});
  engine::GameObject& mover = eng().CreateObject("Mover", &parent);
  mover.transform().SetLocalPosition({1, 2, 0});
  engine::Engine* e = &eng();
  eng().tweens().Move(engine::Ref<engine::GameObject>(mover), {111, -18, 0}, 0.5f).SetOnComplete([e] {
    Note(e->frameCount(), "moved");
  });

  Frames(15);
  ExpectNear(mover.transform().position(), {106, -8, 0});
  Frames(15);
  EXPECT_EQ(FrameOf("moved"), 30u);
  EXPECT_EQ(mover.transform().position(), (engine::Vec3{111, -18, 0}));
  ExpectNear(mover.transform().localPosition(), {11, -18, 0});
}

TEST_F(Tweens, RealTimeTweenRunsWhileTimeIsStopped) {
  eng().time().SetTimeScale(0);
  float scaled = -1, real = -1;
  Track("scaled", 0, 1, 0.05f, &scaled);
  Track("real", 0, 1, 0.05f, &real).SetIgnoreTimeScale(true);
  Frames(2);
  EXPECT_NEAR(real, 2.0f / 3, 1e-4);
  Frames(10);
  EXPECT_EQ(FrameOf("real.done"), 3u);
  EXPECT_EQ(FrameOf("scaled.done"), 0u);
  EXPECT_EQ(scaled, 0.0f) << "game time has not moved";
  EXPECT_EQ(eng().tweens().Count(), 1u);
}

TEST_F(Tweens, CancelStopsOneWithoutCompletion) {
  float a = -1, b = -1;
  // The id is kept instead of the reference to the tween, so IsRunning can be asked about it after
  // the cancel.
  engine::TweenId idA = Track("a", 0, 1, 0.1f, &a).id();
  Track("b", 0, 1, 0.1f, &b);
  Frames(3);
  eng().tweens().Cancel(idA);
  EXPECT_FALSE(eng().tweens().IsRunning(idA));
  const float stoodAt = a;
  Frames(10);
  EXPECT_EQ(a, stoodAt);
  EXPECT_THAT(JournalOf({".done"}), ElementsAre("b.done"));
}

TEST_F(Tweens, ResetAllStopsEveryTweenWhereItStandsWithoutCompletions) {
  engine::GameObject& mover = eng().CreateObject("Mover");
  engine::Engine* e = &eng();
  eng().tweens().Move(engine::Ref<engine::GameObject>(mover), {60, 0, 0}, 1.0f).SetOnComplete([e] {
    Note(e->frameCount(), "move.done");
  });
  float value = -1;
  Track("value", 0, 60, 1.0f, &value);
  Frames(20);

  eng().tweens().ResetAll();
  EXPECT_EQ(eng().tweens().Count(), 0u);
  Frames(60);
  ExpectNear(mover.transform().position(), {20, 0, 0});
  EXPECT_NEAR(value, 20.0f, 1e-3);
  EXPECT_THAT(JournalOf({".done"}), IsEmpty());
}

TEST_F(Tweens, ResetAllFromAStepOnTheLastStepStillRunsNoCompletion) {
  engine::Engine* e = &eng();
  eng().tweens()
      .Value(0, 1, 0.05f)
      .SetOnUpdate([e](float v) {
        if (v == 1.0f) e->tweens().ResetAll();
      })
      .SetOnComplete([e] { Note(e->frameCount(), "first.done"); });
  float later = -1;
  Track("second", 0, 1, 0.05f, &later);
  Frames(10);
  EXPECT_THAT(JournalOf({".done"}), IsEmpty());
  EXPECT_NEAR(later, 2.0f / 3, 1e-4) << "the reset caught the second tween before its last step";
}

TEST_F(Tweens, TweenWhoseTargetIsGoneStops) {
  engine::GameObject& mover = eng().CreateObject("Mover");
  JournalProbe& owner = AddProbe("Owner");
  engine::Engine* e = &eng();
  engine::TweenId move = eng()
                             .tweens()
                             .Move(engine::Ref<engine::GameObject>(mover), {10, 0, 0}, 0.1f)
                             .SetOnComplete([e] { Note(e->frameCount(), "move.done"); })
                             .id();
  int ownedSteps = 0;
  engine::TweenId owned = eng()
                              .tweens()
                              .Value(0, 1, 0.1f, engine::Ref<engine::Object>(owner))
                              .SetOnUpdate([&ownedSteps](float) { ++ownedSteps; })
                              .SetOnComplete([e] { Note(e->frameCount(), "owned.done"); })
                              .id();
  float free = -1;
  Track("free", 0, 1, 0.1f, &free);
  Frames(2);
  eng().Destroy(mover);
  eng().Destroy(owner);
  Frames(10);

  EXPECT_FALSE(eng().tweens().IsRunning(move));
  EXPECT_FALSE(eng().tweens().IsRunning(owned));
  EXPECT_EQ(ownedSteps, 2);
  EXPECT_THAT(JournalOf({".done"}), ElementsAre("free.done")) << "a tween without an owner goes on";
}

TEST_F(Tweens, TweenMadeByACompletionStartsNextFrame) {
  engine::Engine* e = &eng();
  std::vector<uint64_t> stepFrames;
  eng().tweens().Value(0, 1, 0).SetOnComplete([e, &stepFrames] {
    e->tweens().Value(0, 1, 0).SetOnUpdate([e, &stepFrames](float) { stepFrames.push_back(e->frameCount()); });
  });
  Frames(3);
  EXPECT_THAT(stepFrames, ElementsAre(2u));
}

TEST_F(Tweens, FailingCallbackIsLoggedAndEndsThatTween) {
  engine::TweenId id =
      eng().tweens().Value(0, 1, 1.0f).SetOnUpdate([](float) { throw std::runtime_error("bad step"); }).id();
  float other = -1;
  Track("other", 0, 1, 0.05f, &other);
  Frames(5);
  EXPECT_FALSE(eng().tweens().IsRunning(id));
  EXPECT_THAT(JournalOf({".done"}), ElementsAre("other.done"));
  EXPECT_THAT(TakeErrors(), ElementsAre("Exception in tween: bad step"));
}

}  // namespace
}  // namespace enginetest
