#pragma once
// The thread a simulated SDK works on. Work submitted to it runs there in order; whatever it
// has for the game it posts to the engine's main-thread queue. Sync waits until everything
// submitted before it has run, so that the frame that follows finds it posted.

#include <condition_variable>
#include <cstdint>
#include <deque>
#include <functional>
#include <mutex>
#include <thread>

namespace sim {

class SdkThread {
 public:
  SdkThread();
  ~SdkThread();  // runs what is left, then joins
  SdkThread(const SdkThread&) = delete;
  SdkThread& operator=(const SdkThread&) = delete;

  void Submit(std::function<void()> work);
  void Sync();
  bool IsCurrent() const { return std::this_thread::get_id() == thread_.get_id(); }

 private:
  void Loop();

  std::mutex mutex_;
  std::condition_variable wake_, done_;
  std::deque<std::function<void()>> work_;
  uint64_t submitted_ = 0, finished_ = 0;
  bool stop_ = false;
  std::thread thread_;
};

}  // namespace sim
