#pragma once
// A few threads kept for the renderer's parallel work: preparing textures and drawing the
// bands of a large changed area. Run hands out indices until all are done; the calling
// thread works too.

#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <exception>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

namespace engine {

class WorkerPool {
 public:
  // `threads` in all, the caller's included (1: everything runs on the caller's thread).
  explicit WorkerPool(size_t threads);
  ~WorkerPool();
  WorkerPool(const WorkerPool&) = delete;
  WorkerPool& operator=(const WorkerPool&) = delete;

  size_t threads() const { return workers_.size() + 1; }
  // Runs job(i) for every i in [0, count) and returns when all have finished; the first
  // exception a job throws is thrown here once they have.
  void Run(size_t count, const std::function<void(size_t)>& job);

 private:
  void Work();
  void Drain(std::unique_lock<std::mutex>& lock);

  std::vector<std::thread> workers_;
  std::mutex mutex_;
  std::condition_variable wake_, done_;
  const std::function<void(size_t)>* job_ = nullptr;
  size_t count_ = 0, next_ = 0, busy_ = 0;
  uint64_t round_ = 0;
  bool stopping_ = false;
  std::exception_ptr failure_;
};

}  // namespace engine
