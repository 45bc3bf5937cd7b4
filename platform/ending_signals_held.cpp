#include "platform/ending_signals_held.h"

#include <signal.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <iterator>
#include <mutex>

namespace platform {

namespace {

static_assert(std::atomic<bool>::is_always_lock_free, "a signal handler may touch only lock-free atomics");

// Whether a hold is on; the signals noted meanwhile. Touched by the handler.
std::atomic<bool> holding{false};
std::atomic<bool> noted[NSIG];

// The holds on and the signals whose handler they put in; only under `guard`.
std::mutex guard;
int depth = 0;
bool installed[NSIG];

// The signals whose default action ends the program and that come from outside or from a
// timer, not from a fault of the program itself (SIGSEGV, SIGBUS, SIGILL, SIGFPE, SIGTRAP,
// SIGSYS) nor from abort() (SIGABRT).
bool EndsTheProgram(int signal) {
  static constexpr int kEnding[] = {SIGHUP,  SIGINT,  SIGQUIT, SIGTERM, SIGUSR1,   SIGUSR2, SIGALRM, SIGVTALRM,
                                    SIGPROF, SIGPOLL, SIGXCPU, SIGPWR,  SIGSTKFLT, SIGPIPE, SIGXFSZ};
  return std::find(std::begin(kEnding), std::end(kEnding), signal) != std::end(kEnding) ||
         (signal >= SIGRTMIN && signal <= SIGRTMAX);
}

void Note(int signal) {
  const int saved = errno;
  noted[signal].store(true);
  // A handler that began just as the hold ended, after the noted signals were sent again: the
  // default action is back by now, and this signal takes it.
  if (!holding.load()) ::kill(::getpid(), signal);
  errno = saved;
}

}  // namespace

EndingSignalsHeld::EndingSignalsHeld() {
  const std::lock_guard<std::mutex> lock(guard);
  if (depth++ > 0) return;
  holding.store(true);
  struct sigaction noting {};
  noting.sa_handler = Note;
  sigemptyset(&noting.sa_mask);
  noting.sa_flags = SA_RESTART;  // other threads' calls go on as without a handler
  for (int signal = 1; signal < NSIG; ++signal) {
    struct sigaction before {};
    installed[signal] = EndsTheProgram(signal) && ::sigaction(signal, nullptr, &before) == 0 &&
                        before.sa_handler == SIG_DFL && ::sigaction(signal, &noting, nullptr) == 0;
  }
}

EndingSignalsHeld::~EndingSignalsHeld() {
  const std::lock_guard<std::mutex> lock(guard);
  if (--depth > 0) return;
  struct sigaction byDefault {};
  byDefault.sa_handler = SIG_DFL;
  sigemptyset(&byDefault.sa_mask);
  for (int signal = 1; signal < NSIG; ++signal) {
    struct sigaction now {};
    // A handler that the program put in meanwhile stays.
    if (installed[signal] && ::sigaction(signal, nullptr, &now) == 0 && now.sa_handler == Note) {
      ::sigaction(signal, &byDefault, nullptr);
    }
  }
  // Only now: a handler that sees the hold over finds the default action back.
  holding.store(false);
  for (int signal = 1; signal < NSIG; ++signal) {
    if (installed[signal] && noted[signal].exchange(false)) ::kill(::getpid(), signal);
  }
}

}  // namespace platform
