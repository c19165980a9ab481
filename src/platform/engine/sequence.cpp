/*
 * Runs coroutines in slices between their waits. An awaiter writes into the promise what the
 * coroutine waits for, IsDue compares that with the clock, and ResumeDue passes due entries to
 * Run. Run calls Finish when the body has ended or was stopped; Finish logs a stored error and
 * destroys the coroutine. Entries stay in start order, and a finished one keeps its slot, with an
 * empty handle, until Compact.
 */
#include "platform/engine/sequence.h"

#include <algorithm>

#include "platform/engine/log.h"
#include "platform/engine/time.h"

namespace engine {

namespace {
// Times are sums of frame durations, and delays often come as floats that round up (by up
// to 6e-8 of their value): without this slack a wait of a whole number of frames would
// often end one frame late. Ten microseconds is far below any frame.
constexpr double kTimeEpsilon = 1e-5;
}  // namespace

Sequence& Sequence::operator=(Sequence&& other) noexcept {
  if (this != &other) {
    if (handle_) handle_.destroy();
    handle_ = other.handle_;
    other.handle_ = {};
  }
  return *this;
}

Sequence::~Sequence() {
  if (handle_) handle_.destroy();
}

// Stores the deadline as an absolute time on the chosen clock: Wait(2) begun at game time 5 is due
// at 7. The scheduler pointer is already set, because the body first runs inside Start.
void WaitAwaiter::await_suspend(Sequence::Handle h) const {
  auto& p = h.promise();
  const Time& t = p.scheduler->time();
  p.wait = realtime ? Sequence::promise_type::WaitKind::RealTime : Sequence::promise_type::WaitKind::GameTime;
  p.until = (realtime ? t.realtimeSinceStartup() : t.time()) + seconds;
  p.sinceFrame = t.frameCount();
}

void NextFrameAwaiter::await_suspend(Sequence::Handle h) const {
  auto& p = h.promise();
  p.wait = Sequence::promise_type::WaitKind::NextFrame;
  p.sinceFrame = p.scheduler->time().frameCount();
}

Scheduler::~Scheduler() {
  for (auto& e : entries_) {
    if (e->handle) e->handle.destroy();
  }
}

SequenceId Scheduler::Start(Component& owner, Sequence sequence, std::string label) {
  if (!sequence.valid()) return 0;
  auto entry = std::make_unique<Entry>();
  entry->id = nextId_++;
  entry->owner = &owner;
  entry->handle = sequence.Release();
  entry->label = std::move(label);
  // Must precede Run: the first wait reads the clock through this pointer.
  entry->handle.promise().scheduler = this;
  Entry& e = *entry;
  // Indexed before the first run, so that the body can already be stopped by id or through its
  // owner.
  byOwner_[&owner].push_back(&e);
  entries_.push_back(std::move(entry));
  const SequenceId id = e.id;
  Run(e);
  return id;
}

// While executing is set, the stop methods only mark the entry, since destroying a coroutine that
// is not suspended is undefined behaviour. The mark takes effect here, at the body's next
// suspension.
void Scheduler::Run(Entry& e) {
  e.executing = true;
  e.handle.promise().wait = Sequence::promise_type::WaitKind::None;
  e.handle.resume();
  e.executing = false;
  if (e.handle.done() || e.stopped) Finish(e);
}

void Scheduler::Finish(Entry& e) {
  if (!e.handle) return;
  if (std::exception_ptr error = e.handle.promise().error) {
    try {
      std::rethrow_exception(error);
    } catch (const std::exception& ex) {
      log_.Error("Exception in sequence " + e.label + ": " + ex.what());
    }
  }
  e.handle.destroy();
  // The empty handle marks the slot as finished: loops skip it, and a second Finish returns at
  // once.
  e.handle = {};
  e.stopped = true;
  if (auto it = byOwner_.find(e.owner); it != byOwner_.end()) {
    std::erase(it->second, &e);
    if (it->second.empty()) byOwner_.erase(it);
  }
}

void Scheduler::Stop(SequenceId id) {
  for (auto& e : entries_) {
    if (e->id == id && e->handle) {
      e->stopped = true;
      if (!e->executing) Finish(*e);
      return;
    }
  }
}

void Scheduler::StopAll(const Component& owner) {
  auto it = byOwner_.find(&owner);
  if (it == byOwner_.end()) return;
  std::vector<Entry*> owned = it->second;  // Finish edits the index
  for (Entry* e : owned) {
    if (!e->handle) continue;
    e->stopped = true;
    if (!e->executing) Finish(*e);
  }
}

void Scheduler::StopEverything() {
  for (auto& e : entries_) {
    if (e->handle) {
      e->stopped = true;
      if (!e->executing) Finish(*e);
    }
  }
}

bool Scheduler::IsDue(const Entry& e) const {
  using WaitKind = Sequence::promise_type::WaitKind;
  const auto& p = e.handle.promise();
  // Even Wait(0) begun in frame 10 is due in frame 11 at the earliest.
  if (time_.frameCount() <= p.sinceFrame) return false;
  switch (p.wait) {
    case WaitKind::NextFrame: return true;
    // With the slack, a wait until 0.1000000015 ends at time 0.1 instead of a frame later.
    case WaitKind::GameTime: return time_.time() + kTimeEpsilon >= p.until;
    case WaitKind::RealTime: return time_.realtimeSinceStartup() + kTimeEpsilon >= p.until;
    case WaitKind::None: return true;
  }
  return false;
}

void Scheduler::ResumeDue() {
  ++iterating_;
  const size_t count = entries_.size();  // sequences started during this step wait for the next frame
  for (size_t i = 0; i < count; ++i) {
    // Entries are held by pointer, so this reference survives a Start in the resumed body that
    // makes the vector grow.
    Entry& e = *entries_[i];
    if (!e.handle || e.stopped || e.executing) continue;
    if (IsDue(e)) Run(e);
  }
  --iterating_;
  Compact();
}

void Scheduler::Compact() {
  // A nested step must not shift slots under the index of the outer ResumeDue.
  if (iterating_ > 0) return;
  // Entries still executing further up the stack keep their slot until they return.
  entries_.erase(std::remove_if(entries_.begin(), entries_.end(),
                                [](const std::unique_ptr<Entry>& e) { return !e->handle && !e->executing; }),
                 entries_.end());
}

bool Scheduler::IsRunning(SequenceId id) const {
  for (auto& e : entries_) {
    // A sequence marked as stopped no longer counts as running, even while its body is still
    // executing.
    if (e->id == id) return e->handle && !e->stopped;
  }
  return false;
}

size_t Scheduler::Count() const {
  return static_cast<size_t>(std::count_if(entries_.begin(), entries_.end(),
                                           [](const auto& e) { return e->handle && !e->stopped; }));
}

size_t Scheduler::CountFor(const Component& owner) const {
  auto it = byOwner_.find(&owner);
  if (it == byOwner_.end()) return 0;
  return static_cast<size_t>(std::count_if(it->second.begin(), it->second.end(), [](const Entry* e) { return e->handle && !e->stopped; }));
}

}  // namespace engine
