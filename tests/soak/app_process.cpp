#include "soak/app_process.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstring>
#include <stdexcept>

AppProcess::AppProcess(const std::string& program, const std::vector<std::string>& args, const std::string& stderrFile) {
  int in[2], out[2];
  if (pipe(in) != 0 || pipe(out) != 0) throw std::runtime_error(std::string("pipe: ") + std::strerror(errno));
  pid_ = fork();
  if (pid_ < 0) throw std::runtime_error(std::string("fork: ") + std::strerror(errno));
  if (pid_ == 0) {
    dup2(in[0], 0);
    dup2(out[1], 1);
    int err = open(stderrFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    if (err >= 0) dup2(err, 2);
    close(in[0]);
    // The child drops its copy of its own input's write end, or it would never see end of file
    // there.
    close(in[1]);
    close(out[0]);
    close(out[1]);
    std::vector<char*> argv;
    argv.push_back(const_cast<char*>(program.c_str()));
    for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    execv(program.c_str(), argv.data());
    _exit(127);
  }
  close(in[0]);
  // While the parent held this write end, ReadLine would block forever after the child's death
  // instead of seeing end of file.
  close(out[1]);
  toApp_ = in[1];
  fromApp_ = out[0];
  signal(SIGPIPE, SIG_IGN);  // a dead app shows as a failed write, not as our death
}

AppProcess::~AppProcess() {
  if (toApp_ >= 0) close(toApp_);
  if (fromApp_ >= 0) close(fromApp_);
  if (pid_ > 0) {
    // Finish leaves pid_ at -1, so a child that was already reaped is never signalled here.
    kill(pid_, SIGKILL);
    waitpid(pid_, nullptr, 0);
  }
}

namespace {
double SteadyNow() { return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count(); }
}  // namespace

std::string AppProcess::ReadLine(double deadline) {
  for (;;) {
    size_t end = buffer_.find('\n');
    if (end != std::string::npos) {
      std::string line = buffer_.substr(0, end);
      buffer_.erase(0, end + 1);
      return line;
    }
    if (deadline > 0) {
      const double left = deadline - SteadyNow();
      pollfd p{fromApp_, POLLIN, 0};
      const int ready = left > 0 ? poll(&p, 1, static_cast<int>(left * 1000) + 1) : 0;
      if (ready < 0 && errno == EINTR) continue;
      if (ready == 0) throw Timeout("the app gave no answer in time");
    }
    char chunk[65536];
    ssize_t n = read(fromApp_, chunk, sizeof chunk);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) throw std::runtime_error("the app ended its output");
    buffer_.append(chunk, static_cast<size_t>(n));
  }
}

std::vector<nlohmann::json> AppProcess::Send(const std::vector<std::string>& commands, double seconds) {
  const double deadline = seconds > 0 ? SteadyNow() + seconds : 0;
  const std::string mark = "sync-" + std::to_string(++serial_);
  std::string text;
  for (const std::string& c : commands) text += c + "\n";
  text += "echo " + mark + "\n";
  for (size_t done = 0; done < text.size();) {
    ssize_t n = write(toApp_, text.data() + done, text.size() - done);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) throw std::runtime_error("the app no longer reads its script");
    done += static_cast<size_t>(n);
  }
  std::vector<nlohmann::json> lines;
  for (;;) {
    nlohmann::json line = nlohmann::json::parse(ReadLine(deadline));
    if (line.contains("echo") && line["echo"] == mark) return lines;
    lines.push_back(std::move(line));
  }
}

int AppProcess::Finish() {
  const std::string quit = "quit\n";
  if (write(toApp_, quit.data(), quit.size()) < 0) {
    // already gone; the status below tells how
  }
  close(toApp_);
  toApp_ = -1;
  int status = 0;
  waitpid(pid_, &status, 0);
  pid_ = -1;
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}
