#pragma once
// Another process for the store tests: a child that holds a lock or plays a user without root's
// rights, stepping in time with the test through a pair of pipes.

#include <gtest/gtest.h>
#include <grp.h>
#include <sys/wait.h>
#include <unistd.h>

#include <functional>
#include <stdexcept>

namespace storage_test {

inline constexpr uid_t kNobody = 65534;
inline constexpr gid_t kNogroup = 65534;

// One side of the lockstep: Signal wakes the other side's Wait.
class Step {
 public:
  Step(int in, int out) : in_(in), out_(out) {}
  void Signal() const {
    const char byte = 1;
    if (write(out_, &byte, 1) != 1) throw std::runtime_error("the other process is gone");
  }
  // False when the other side ended instead.
  bool Wait() const {
    char byte = 0;
    return read(in_, &byte, 1) == 1;
  }

 private:
  int in_;
  int out_;
};

class OtherProcess {
 public:
  // Runs `body` in a child; when `asNobody`, the child drops root's rights first. The child's
  // exit status is 0 when `body` returned with no failed expectation in it.
  OtherProcess(bool asNobody, const std::function<void(const Step&)>& body) {
    int toChild[2], toParent[2];
    if (pipe(toChild) != 0 || pipe(toParent) != 0) throw std::runtime_error("no pipes");
    pid_ = fork();
    if (pid_ < 0) throw std::runtime_error("cannot fork");
    if (pid_ == 0) {
      close(toChild[1]);
      close(toParent[0]);
      if (asNobody && (setgroups(0, nullptr) != 0 || setgid(kNogroup) != 0 || setuid(kNobody) != 0)) _exit(3);
      Step step(toChild[0], toParent[1]);
      try {
        body(step);
      } catch (...) {
        _exit(4);
      }
      _exit(::testing::Test::HasFailure() ? 1 : 0);
    }
    close(toChild[0]);
    close(toParent[1]);
    step_ = Step(toParent[0], toChild[1]);
    in_ = toParent[0];
    out_ = toChild[1];
  }
  ~OtherProcess() {
    if (pid_ > 0) {
      close(out_);
      Join();
    }
    close(in_);
  }
  OtherProcess(const OtherProcess&) = delete;
  OtherProcess& operator=(const OtherProcess&) = delete;

  const Step& step() const { return step_; }

  // The child's exit status (0: it went as expected).
  int Join() {
    if (pid_ <= 0) return status_;
    close(out_);
    out_ = -1;
    int raw = 0;
    waitpid(pid_, &raw, 0);
    pid_ = 0;
    status_ = WIFEXITED(raw) ? WEXITSTATUS(raw) : 128 + WTERMSIG(raw);
    return status_;
  }

 private:
  pid_t pid_ = -1;
  int in_ = -1;
  int out_ = -1;
  int status_ = -1;
  Step step_{-1, -1};
};

}  // namespace storage_test
