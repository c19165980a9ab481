#pragma once
// One answer per load request, and only for the request a chain is waiting on. An SDK may
// deliver an event twice, and a chain started over (a reward, a close, the network's return,
// a retry after a pause) leaves its earlier request outstanding; acting on either would run
// two chains side by side, each doubling on the next duplicate.

#include <cstdint>

namespace ads {

class AnswerGuard {
 public:
  // A new request: answers to every earlier one are stale from now on.
  uint64_t Next() { return waiting_ = ++serial_; }
  // True once, for the answer to the request being waited on.
  bool Take(uint64_t request) {
    if (request == 0 || request != waiting_) return false;
    waiting_ = 0;
    return true;
  }

 private:
  uint64_t serial_ = 0;
  uint64_t waiting_ = 0;
};

}  // namespace ads
