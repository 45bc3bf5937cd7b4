#include "platform/entry_lock.h"

#include <linux/futex.h>
#include <pthread.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <atomic>
#include <climits>
#include <cstdint>

namespace platform {
namespace {

// Constant-initialised and never destroyed: usable from a call made while the program exits,
// after every destructor has run. No thread-local state: a library loaded with dlopen gets its
// thread-local blocks on a thread's first use, allocated, which a signal handler must not do.

// The thread inside a call (pthread_self, which reads the thread's own pointer), 0 when none.
// pthread_self of the thread that forks is the same in its child, so a fork made inside a call
// by the calling thread itself (the solver's fallback helper) keeps the lock, which that thread
// lets go.
constinit std::atomic<pthread_t> owner{0};
// Counts the lock's releases: the word that a thread waiting for the lock sleeps on (a futex),
// so that a release between its look at `owner` and its sleep wakes it at once.
constinit std::atomic<uint32_t> releases{0};
constinit std::atomic<bool> forkedDuringCall{false};
// The process in which `owner` took the lock (0 while it is free or being taken): a child made
// without fork's handlers (_Fork, a bare clone) finds the lock held by a thread that is not in
// it, and takes it over as a child made by fork would.
constinit std::atomic<pid_t> ownerProcess{0};
// The threads inside an entry that wait for the lock: a handler that interrupts such a wait is
// inside a call of its thread too, and is refused. A thread that finds every place taken waits
// unmarked.
constexpr int kWaitPlaces = 64;
constinit std::atomic<pthread_t> waiting[kWaitPlaces] = {};

static_assert(std::atomic<pthread_t>::is_always_lock_free && std::atomic<uint32_t>::is_always_lock_free);
static_assert(sizeof(std::atomic<uint32_t>) == sizeof(uint32_t));

void WaitForRelease(uint32_t seen) {
  // Returns at a release (a changed count or a wake), and at a signal; the caller looks again.
  syscall(SYS_futex, reinterpret_cast<uint32_t*>(&releases), FUTEX_WAIT_PRIVATE, seen, nullptr, nullptr, 0);
}

void WakeWaiters() {
  syscall(SYS_futex, reinterpret_cast<uint32_t*>(&releases), FUTEX_WAKE_PRIVATE, INT_MAX, nullptr, nullptr, 0);
}

// In the child of a fork, which has only the thread that forked.
void AfterForkInChild() {
  const pthread_t self = pthread_self();
  // Threads of the parent's that waited are not here; a thread of the child may get their ids.
  for (std::atomic<pthread_t>& place : waiting) {
    if (!pthread_equal(place.load(), self)) place.store(0);
  }
  const pthread_t held = owner.load();
  if (held == 0) return;
  if (pthread_equal(held, self)) {
    ownerProcess.store(getpid());
    return;
  }
  // Held by a thread that is not in this process: it would never be let go.
  ownerProcess.store(0);
  owner.store(0);
  forkedDuringCall = true;
}

bool InsideACall(pthread_t self) {
  if (pthread_equal(owner.load(), self)) return true;
  for (const std::atomic<pthread_t>& place : waiting) {
    if (pthread_equal(place.load(), self)) return true;
  }
  return false;
}

// A place among the waiting threads, for `self`; -1 when every one is taken.
int MarkWaiting(pthread_t self) {
  for (int i = 0; i < kWaitPlaces; ++i) {
    pthread_t none = 0;
    if (waiting[i].compare_exchange_strong(none, self)) return i;
  }
  return -1;
}

// At load, before any call: a fork can come at any moment after it, also from a thread that
// makes the library's first call.
[[maybe_unused]] const bool forkHandlerSet = pthread_atfork(nullptr, nullptr, AfterForkInChild) == 0;

}  // namespace

EntryCall::EntryCall() {
  const pthread_t self = pthread_self();
  if (InsideACall(self)) {
    refused_ = Refusal::kWithinACall;
    return;
  }
  const int place = MarkWaiting(self);
  for (;;) {
    const uint32_t seen = releases.load();
    pthread_t held = 0;
    if (owner.compare_exchange_strong(held, self)) break;
    const pid_t holder = ownerProcess.load();
    if (holder != 0 && holder != getpid()) {
      // Taken in the process this one was made from, by a thread that is not here.
      if (owner.compare_exchange_strong(held, self)) {
        forkedDuringCall = true;
        break;
      }
      continue;
    }
    WaitForRelease(seen);
  }
  ownerProcess.store(getpid());
  if (place >= 0) waiting[place].store(0);
  holds_ = true;
  if (forkedDuringCall) refused_ = Refusal::kForkedDuringCall;
}

EntryCall::~EntryCall() {
  if (!holds_) return;  // refused within a call: the lock is the outer call's
  // One step: a handler that interrupts what follows finds no call of its thread.
  ownerProcess.store(0);
  owner.store(0);
  releases.fetch_add(1);
  WakeWaiters();
}

}  // namespace platform
