#include "platform/entry_lock.h"

#include <pthread.h>

#include <atomic>
#include <new>

namespace platform {
namespace {

// Constant-initialised and never destroyed: usable from a call made while the program exits,
// after every destructor has run.
constinit std::mutex entry;
// Whether this thread holds `entry`: a fork made inside a call by the calling thread itself
// (the solver's fallback helper) keeps the lock, which that thread lets go.
constinit thread_local bool holding = false;
constinit std::atomic<bool> forkedDuringCall{false};

// In the child of a fork, which has only the thread that forked.
void AfterForkInChild() {
  if (holding) return;
  if (entry.try_lock()) {
    entry.unlock();
    return;
  }
  // Held by a thread that is not in this process: it would never be let go.
  new (&entry) std::mutex;
  forkedDuringCall = true;
}

// At load, before any call: a fork can come at any moment after it, also from a thread that
// makes the library's first call.
[[maybe_unused]] const bool forkHandlerSet = pthread_atfork(nullptr, nullptr, AfterForkInChild) == 0;

}  // namespace

EntryCall::EntryCall() {
  if (holding) {
    refused_ = Refusal::kWithinACall;
    return;
  }
  entry.lock();
  holding = true;
  if (forkedDuringCall) refused_ = Refusal::kForkedDuringCall;
}

EntryCall::~EntryCall() {
  if (refused_ == Refusal::kWithinACall) return;  // the lock is the outer call's
  holding = false;
  entry.unlock();
}

}  // namespace platform
