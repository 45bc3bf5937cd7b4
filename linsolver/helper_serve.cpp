#include "linsolver/helper_serve.h"

#include <dirent.h>
#include <errno.h>
#include <fcntl.h>
#include <poll.h>
#include <pthread.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/resource.h>
#include <sys/syscall.h>
#include <sys/time.h>
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <thread>
#include <vector>

#include "linsolver/solve_wire.h"
#include "lp_solve_probl.h"

namespace linsolver {
namespace helper_serve {
namespace {

// How often the helper looks whether its caller is still there.
constexpr int kWatchIntervalMs = 200;

// A fault of the solver ends the helper plainly, whatever the caller has installed or blocked.
void DefaultFaultSignals() {
  sigset_t faults;
  sigemptyset(&faults);
  for (const int sig : kFaultSignals) signal(sig, SIG_DFL), sigaddset(&faults, sig);
  pthread_sigmask(SIG_UNBLOCK, &faults, nullptr);
}

// Whether the caller has closed or shut down the connection, or has ended (the helper then
// has another parent), after waiting up to `ms` for the first. Async-signal-safe.
bool CallerGone(int socket, pid_t caller, int ms) {
  pollfd p{socket, POLLRDHUP, 0};
  const int n = poll(&p, 1, ms);
  return (n > 0 && (p.revents & (POLLRDHUP | POLLHUP | POLLERR | POLLNVAL))) || getppid() != caller;
}

// The watch of a helper that could not make a thread for it: a timer signal.
volatile sig_atomic_t watchedSocket = -1;
volatile sig_atomic_t watchedCaller = -1;

void WatchTick(int) {
  const int saved = errno;
  if (CallerGone(watchedSocket, watchedCaller, 0)) _exit(0);
  errno = saved;
}

bool WatchByTimer(int socket, pid_t caller) {
  watchedSocket = socket;
  watchedCaller = caller;
  struct sigaction tick {};
  tick.sa_handler = WatchTick;
  tick.sa_flags = SA_RESTART;  // the solver's own calls go on as if nothing happened
  sigemptyset(&tick.sa_mask);
  if (sigaction(SIGALRM, &tick, nullptr) != 0) return false;
  const timeval interval{0, kWatchIntervalMs * 1000};
  const itimerval timer{interval, interval};
  return setitimer(ITIMER_REAL, &timer, nullptr) == 0;
}

// The helper's watch on its caller: it ends the helper when the caller has closed or shut
// down the connection, or has ended, also while a solve runs. Without it, a helper whose
// caller was killed would solve on to its time limit. A thread watches; where none can be
// made (a process limit), a timer signal; where not even that can be had, the kernel's signal
// at the end of the thread that started the helper, which is the caller's end only when that
// thread lives as long as the caller.
void WatchCaller(int socket) {
  const pid_t caller = getppid();
  try {
    std::thread([socket, caller] {
      while (!CallerGone(socket, caller, kWatchIntervalMs)) {
      }
      _exit(0);
    }).detach();
    return;
  } catch (...) {
  }
  if (WatchByTimer(socket, caller)) return;
  prctl(PR_SET_PDEATHSIG, SIGKILL);
  if (getppid() != caller) _exit(0);
}

// Closes every descriptor from `first` on: at once where the kernel can (close_range), else
// one by one, those that /proc/self/fd lists or, without /proc, every number below the limit.
void CloseFrom(int first) {
  if (close_range(static_cast<unsigned>(first), ~0U, 0) == 0) return;
  const int dir = open("/proc/self/fd", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (dir >= 0) {
    // Listed anew until nothing is left to close: closing while listing may skip entries.
    bool listed = true, closed = true;
    while (listed && closed) {
      closed = listed = false;
      lseek(dir, 0, SEEK_SET);
      alignas(dirent64) char entries[4096];
      long n = 0;
      while ((n = syscall(SYS_getdents64, dir, entries, sizeof entries)) > 0) {
        listed = true;
        for (long at = 0; at < n;) {
          const auto* entry = reinterpret_cast<const dirent64*>(entries + at);
          at += entry->d_reclen;
          char* end = nullptr;
          const long fd = std::strtol(entry->d_name, &end, 10);
          if (end == entry->d_name || *end != '\0' || fd < first || fd == dir) continue;
          close(static_cast<int>(fd));
          closed = true;
        }
      }
    }
    close(dir);
    if (listed) return;
  }
  rlimit limit{};
  constexpr rlim_t kMostNumbers = 1 << 20;
  const rlim_t last = getrlimit(RLIMIT_NOFILE, &limit) == 0 ? std::min(limit.rlim_cur, kMostNumbers) : kMostNumbers;
  for (rlim_t fd = static_cast<rlim_t>(first); fd < last; ++fd) close(static_cast<int>(fd));
}

}  // namespace

[[noreturn]] void HelperMain(int socket, int output, const SolveHandler& handler) {
  setpgid(0, 0);  // out of the caller's process group: a terminal's interrupt is the caller's
  DefaultFaultSignals();
  // Not the caller's current directory, which may be removed while the helper lives: CBC asks
  // for its current directory at every model, and where there is none it asks with ever larger
  // buffers until the allocation fails (every later solve then fails with bad_alloc). The helper
  // opens no file by name.
  [[maybe_unused]] const int moved = chdir("/");
  const int null = open("/dev/null", O_RDWR);
  if (null >= 0) {
    dup2(null, STDIN_FILENO);
  } else {
    close(STDIN_FILENO);
  }
  const int sink = output >= 0 ? output : null;
  if (sink >= 0) {
    dup2(sink, STDOUT_FILENO), dup2(sink, STDERR_FILENO);
  } else {
    close(STDOUT_FILENO), close(STDERR_FILENO);
  }
  if (socket != kHelperSocket && dup2(socket, kHelperSocket) < 0) _exit(1);
  CloseFrom(kHelperSocket + 1);
  ServeRequests(kHelperSocket, handler);
}

}  // namespace helper_serve

using namespace helper_channel;
using namespace helper_serve;

void ServeRequests(int socket, const SolveHandler& handler) {
  DefaultFaultSignals();
  WatchCaller(socket);
  Channel c{socket};
  for (;;) {
    RequestHeader h{};
    std::vector<double> obj, lb, ub, value, rowLower, rowUpper;
    SolverInput input;
    if (!c.Read(&h, sizeof h) || !c.ReadArray(obj, h.numcols) || !c.ReadArray(lb, h.numcols) ||
        !c.ReadArray(ub, h.numcols) || !c.ReadArray(input.start, h.start) || !c.ReadArray(input.index, h.index) ||
        !c.ReadArray(input.value, h.index) || !c.ReadArray(input.rowLower, h.rowLower) ||
        !c.ReadArray(input.rowUpper, h.rowUpper) || !c.ReadArray(input.integerColumns, h.integerColumns)) {
      _exit(0);
    }
    // The output of this solve only: its first line is what a failure quotes.
    if (ftruncate(STDOUT_FILENO, 0) == 0) lseek(STDOUT_FILENO, 0, SEEK_SET);
    SolveRequest request;
    request.cbc = h.cbc != 0;
    request.options.timeLimit = h.timeLimit, request.options.relGap = h.relGap;
    request.options.useCutoff = h.useCutoff != 0, request.options.cutoff = h.cutoff;
    request.options.withoutPresolve = h.withoutPresolve != 0;
    request.numcols = h.numcols, request.numrows = h.numrows;
    request.obj = obj, request.lb = lb, request.ub = ub, request.input = &input;
    SolveResult result;
    try {
      result = handler(request);
    } catch (...) {
      result = SolveResult{};
      result.status = LP_ERR_INTERNAL, result.text = "internal error";
    }
    if (result.text.size() > static_cast<size_t>(kLongestAnswerText)) result.text.resize(kLongestAnswerText);
    const AnswerHeader a{result.status, result.objective, result.bound, result.gap,
                         static_cast<int64_t>(result.text.size()), static_cast<int64_t>(result.x.size())};
    if (!c.Write(&a, sizeof a) || !c.Write(result.text.data(), result.text.size()) ||
        !c.WriteArray<double>(result.x)) {
      _exit(0);
    }
  }
}

}  // namespace linsolver
