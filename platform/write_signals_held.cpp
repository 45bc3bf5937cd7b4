/*
 * Blocks SIGPIPE and SIGXFSZ on this thread for one scope. The constructor notes which of them are
 * not yet pending and then blocks both. The destructor acts only if blocking succeeded: it drains
 * just those noted signals, then restores the saved mask.
 */
#include "platform/write_signals_held.h"

#include <pthread.h>

#include <ctime>
#include <initializer_list>

namespace platform {

WriteSignalsHeld::WriteSignalsHeld() {
  sigset_t pending;
  sigemptyset(&pending);
  sigpending(&pending);
  sigemptyset(&held_);
  for (const int signal : {SIGPIPE, SIGXFSZ}) {
    if (sigismember(&pending, signal) != 1) sigaddset(&held_, signal);
  }
  sigset_t both;
  sigemptyset(&both);
  sigaddset(&both, SIGPIPE);
  sigaddset(&both, SIGXFSZ);
  blocked_ = ::pthread_sigmask(SIG_BLOCK, &both, &before_) == 0;
}

WriteSignalsHeld::~WriteSignalsHeld() {
  if (!blocked_) return;
  const timespec none{};
  // A zero timespec makes each call a poll. Each signal consumed returns a positive number; the
  // call returns -1 once none of held_ is pending.
  while (::sigtimedwait(&held_, nullptr, &none) > 0) {
  }
  ::pthread_sigmask(SIG_SETMASK, &before_, nullptr);
}

}  // namespace platform
