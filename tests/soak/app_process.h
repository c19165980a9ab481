#pragma once
// The app as a child process driven through its automation script on standard input: each
// batch of commands is followed by an echo, and the answer is every line up to that echo.

#include <nlohmann/json.hpp>

#include <stdexcept>
#include <string>
#include <sys/types.h>
#include <vector>

class AppProcess {
 public:
  // The app gave no answer within the time a Send allowed.
  struct Timeout : std::runtime_error {
    using std::runtime_error::runtime_error;
  };

  // Starts `program` with `args`; the child's standard error goes to `stderrFile`.
  AppProcess(const std::string& program, const std::vector<std::string>& args, const std::string& stderrFile);
  ~AppProcess();
  AppProcess(const AppProcess&) = delete;
  AppProcess& operator=(const AppProcess&) = delete;

  // Sends the commands and returns their output lines, parsed. Throws when the app has gone,
  // and Timeout when `seconds` (if positive) pass before the answer is complete.
  std::vector<nlohmann::json> Send(const std::vector<std::string>& commands, double seconds = 0);
  // Sends quit and waits; the exit status, or -1 when the app died by a signal.
  int Finish();
  pid_t pid() const { return pid_; }

 private:
  std::string ReadLine(double deadline);  // a steady-clock time in seconds, or 0 for none

  pid_t pid_ = -1;
  int toApp_ = -1;
  int fromApp_ = -1;
  std::string buffer_;
  unsigned long long serial_ = 0;
};
