#include "services/answer_guard.h"

namespace services {

void AnswerGuard::Drop(engine::Logger& log, double now, std::string_view what) {
  ++dropped_;
  ++unlogged_;
  if (loggedOnce_ && now - loggedAt_ < 1.0) return;
  loggedOnce_ = true;
  loggedAt_ = now;
  std::string line = chain_ + " dropped " + std::string(what);
  if (unlogged_ > 1) line += " (" + std::to_string(unlogged_) + " since the last line)";
  unlogged_ = 0;
  log.Log(line);
}

void AnswerGuard::Watch(engine::Logger& log, double now) {
  if (waiting_ == 0 || now - askedAt_ < kWatchdog) return;
  std::function<void()> silence = std::move(silence_);
  Forget();
  log.Warning(chain_ + ": no answer from " + unit_ + " in " + std::to_string(static_cast<int>(kWatchdog)) +
              " s, counted as a failure");
  if (silence) silence();
}

}  // namespace services
