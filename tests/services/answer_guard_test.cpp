// The answer guard every ad chain keeps: the first answer to the current request only, one log
// line a second for what it drops, and the watchdog of a request left unanswered.

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "platform/engine/log.h"
#include "services/answer_guard.h"

namespace {

class Guard : public ::testing::Test {
 protected:
  Guard() { log_.AddSink(capture_); }
  std::vector<std::string> Lines() {
    std::vector<std::string> out;
    for (const auto& e : capture_->Take()) out.push_back(e.text);
    return out;
  }
  engine::Logger log_;
  std::shared_ptr<engine::LogCapture> capture_ = std::make_shared<engine::LogCapture>();
  services::AnswerGuard guard_{"OnExit"};
};

TEST_F(Guard, OnlyTheFirstAnswerToTheCurrentRequestIsTaken) {
  const uint64_t first = guard_.Next("unit-a", 0, nullptr);
  const uint64_t second = guard_.Next("unit-b", 0, nullptr);
  EXPECT_FALSE(guard_.Take(first, log_, 0)) << "replaced by the newer request";
  EXPECT_TRUE(guard_.Take(second, log_, 0));
  EXPECT_FALSE(guard_.Take(second, log_, 0)) << "a repeated answer";
  EXPECT_FALSE(guard_.TakeCurrent(log_, 0)) << "nothing is waited on";
  const uint64_t third = guard_.Next("unit-c", 0, nullptr);
  guard_.Forget();
  EXPECT_FALSE(guard_.Take(third, log_, 0)) << "the chain stopped waiting";
  EXPECT_EQ(guard_.dropped(), 4u);
}

TEST_F(Guard, DroppedAnswersLeaveAtMostOneLineASecondWithTheCountLeftOut) {
  const uint64_t r = guard_.Next("unit", 0, nullptr);
  guard_.Take(r, log_, 0);
  for (int i = 0; i < 10; ++i) guard_.Take(r, log_, 0.05 * i);  // within the first second
  guard_.Take(r, log_, 1.2);
  EXPECT_EQ(Lines(), (std::vector<std::string>{"OnExit dropped a repeated answer",
                                               "OnExit dropped a repeated answer (10 since the last line)"}));
}

TEST_F(Guard, ARequestUnansweredForSixtySecondsFailsOnceAndItsLateAnswerIsDropped) {
  int failures = 0;
  const uint64_t r = guard_.Next("ca-app-pub-0000000000000000/0000000001", 10, [&] { ++failures; });
  guard_.Watch(log_, 69.9);
  EXPECT_EQ(failures, 0);
  guard_.Watch(log_, 70);
  guard_.Watch(log_, 200);
  EXPECT_EQ(failures, 1);
  EXPECT_FALSE(guard_.Take(r, log_, 201));
  EXPECT_TRUE(capture_->Contains(engine::LogLevel::Warning,
                                 "OnExit: no answer from ca-app-pub-0000000000000000/0000000001 in 60 s, counted as a failure"));
  // An answered request has no watchdog.
  const uint64_t next = guard_.Next("unit", 300, [&] { ++failures; });
  EXPECT_TRUE(guard_.Take(next, log_, 301));
  guard_.Watch(log_, 400);
  EXPECT_EQ(failures, 1);
}

}  // namespace
