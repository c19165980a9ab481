/*
 * Spreads the indices of one job over the calling thread and a set of waiting workers. Run
 * publishes the job under the mutex and wakes the workers; then caller and workers alike take
 * indices in Drain, which gives up the lock only while a job runs. Run returns, or rethrows the
 * first failure, once everything is finished.
 */
#include "platform/render/worker_pool.h"

#include <utility>

namespace engine {

WorkerPool::WorkerPool(size_t threads) {
  for (size_t i = 1; i < threads; ++i) workers_.emplace_back([this] { Work(); });
}

WorkerPool::~WorkerPool() {
  {
    std::lock_guard lock(mutex_);
    stopping_ = true;
  }
  wake_.notify_all();
  for (auto& w : workers_) w.join();
}

void WorkerPool::Drain(std::unique_lock<std::mutex>& lock) {
  while (next_ < count_) {
    const size_t i = next_++;
    const auto* job = job_;
    ++busy_;
    lock.unlock();
    std::exception_ptr error;
    try {
      (*job)(i);
    } catch (...) {
      error = std::current_exception();  // handed to Run's caller
    }
    lock.lock();
    if (error && !failure_) failure_ = error;
    --busy_;
  }
  if (busy_ == 0) done_.notify_all();
}

void WorkerPool::Work() {
  uint64_t seen = 0;
  std::unique_lock lock(mutex_);
  for (;;) {
    wake_.wait(lock, [&] { return stopping_ || round_ != seen; });
    if (stopping_) return;
    seen = round_;
    Drain(lock);
  }
}

void WorkerPool::Run(size_t count, const std::function<void(size_t)>& job) {
  if (count == 0) return;
  if (workers_.empty() || count == 1) {
    for (size_t i = 0; i < count; ++i) job(i);
    return;
  }
  std::unique_lock lock(mutex_);
  job_ = &job;
  count_ = count;
  next_ = 0;
  failure_ = nullptr;
  ++round_;
  wake_.notify_all();
  Drain(lock);
  // Both tests are needed: the last index can be taken while another thread is still running its
  // own.
  done_.wait(lock, [&] { return next_ >= count_ && busy_ == 0; });
  job_ = nullptr;
  if (std::exception_ptr failure = std::exchange(failure_, nullptr)) std::rethrow_exception(failure);
}

}  // namespace engine
