#pragma once

namespace platform {

// The signals that end the program by default and come from outside or from a timer (SIGHUP,
// SIGINT, SIGQUIT, SIGTERM, SIGUSR1, SIGUSR2, SIGALRM, SIGVTALRM, SIGPROF, SIGPOLL, SIGXCPU,
// SIGPWR, SIGSTKFLT, SIGPIPE, SIGXFSZ and the real-time signals) held off for the whole
// process while it lives, so that a file being changed is never left half changed by them.
// A thread's mask would not do: a signal sent to the process goes to any thread that does not
// block it. Each such signal whose action is the default gets a handler that only notes it;
// at the end the default action is put back and each signal noted is sent to the process
// again, which then ends as it would have. A signal that the program ignores or handles
// itself is left alone, and so are the signals of a fault (SIGSEGV, SIGBUS, SIGILL, SIGFPE,
// SIGTRAP, SIGSYS) and SIGABRT. Holds may overlap, also on several threads: the handlers go
// in with the first and out with the last. SIGKILL and SIGSTOP cannot be held off.
class EndingSignalsHeld {
 public:
  EndingSignalsHeld();
  ~EndingSignalsHeld();
  EndingSignalsHeld(const EndingSignalsHeld&) = delete;
  EndingSignalsHeld& operator=(const EndingSignalsHeld&) = delete;
};

}  // namespace platform
