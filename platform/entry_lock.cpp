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
  const pthread_t held = owner.load();
  if (held == 0 || pthread_equal(held, pthread_self())) return;
  // Held by a thread that is not in this process: it would never be let go.
  owner.store(0);
  forkedDuringCall = true;
}

// At load, before any call: a fork can come at any moment after it, also from a thread that
// makes the library's first call.
[[maybe_unused]] const bool forkHandlerSet = pthread_atfork(nullptr, nullptr, AfterForkInChild) == 0;

}  // namespace

EntryCall::EntryCall() {
  const pthread_t self = pthread_self();
  for (;;) {
    const uint32_t seen = releases.load();
    pthread_t held = 0;
    if (owner.compare_exchange_strong(held, self)) break;
    if (pthread_equal(held, self)) {
      refused_ = Refusal::kWithinACall;
      return;
    }
    WaitForRelease(seen);
  }
  holds_ = true;
  if (forkedDuringCall) refused_ = Refusal::kForkedDuringCall;
}

EntryCall::~EntryCall() {
  if (!holds_) return;  // refused within a call: the lock is the outer call's
  // One step: a handler that interrupts what follows finds no call of its thread.
  owner.store(0);
  releases.fetch_add(1);
  WakeWaiters();
}

}  // namespace platform
