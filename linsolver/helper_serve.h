#pragma once
// The helper's own side: the program (or the fork of the caller) that answers the solve
// requests, ends with its caller, and holds none of its caller's descriptors.
#include <signal.h>

#include "linsolver/helper_channel.h"

namespace linsolver {

// The helper program installed beside the library, and the descriptor on which it is asked.
inline constexpr const char* kHelperProgramName = "linsolver-helper";
inline constexpr int kHelperSocket = 3;

// The helper's side: answers the requests that arrive on `socket` with `handler` until the
// caller closes it or ends, then ends (by _exit: no exit handlers, no leak check). It ends
// also in the middle of a solve when its caller has ended.
[[noreturn]] void ServeRequests(int socket, const SolveHandler& handler);

namespace helper_serve {

// The signals of a fault of the solver: at their defaults in the helper, whatever the caller has.
inline constexpr int kFaultSignals[] = {SIGABRT, SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGTRAP, SIGSYS};

// The forked helper: it keeps only the socket and its output of the caller's descriptors, so
// that it holds no pipe or file of the caller open. Both are above the standard descriptors
// (AboveStandard), so that no step below overwrites the source of a later one. Without an
// output file (no descriptor was left to make one) its output goes to /dev/null, or nowhere:
// never to the caller's standard output and error.
[[noreturn]] void HelperMain(int socket, int output, const SolveHandler& handler);

}  // namespace helper_serve
}  // namespace linsolver
