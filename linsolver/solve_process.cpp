#include "linsolver/solve_process.h"

#include <dirent.h>
#include <errno.h>
#include <fcntl.h>
#include <poll.h>
#include <pthread.h>
#include <signal.h>
#include <spawn.h>
#include <sys/mman.h>
#include <sys/syscall.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/prctl.h>
#include <sys/resource.h>
#include <sys/time.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <new>
#include <string>
#include <string_view>
#include <thread>
#include <utility>
#include <vector>

#include "linsolver/own_descriptors.h"
#include "linsolver/solve_wire.h"
#include "lp_solve_probl.h"
#include "platform/cancellation.h"
#include "platform/clock.h"

namespace linsolver {
namespace {

namespace owned = own_descriptors;

// What a line of the helper's output may add to a failure text.
constexpr size_t kQuotedOutput = 180;
// How much of the helper's output is read to tell why it ended.
constexpr size_t kOutputRead = 4096;
constexpr int kFaultSignals[] = {SIGABRT, SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGTRAP, SIGSYS};
// How often the helper looks whether its caller is still there.
constexpr int kWatchIntervalMs = 200;
// Seconds of a deadline that is kept: beyond, a solve has none (and no overflow of the clock).
constexpr double kLongestDeadline = 1e9;
// How long the caller waits for its helper to end after shutting the connection down.
constexpr int64_t kStopWaitMs = 1000;
// How long Close waits for a solve in progress on another thread to let go of the helper: that
// solve is woken at once, and ends its helper within twice kStopWaitMs.
constexpr auto kCloseWait = std::chrono::milliseconds(3 * kStopWaitMs);

// One side of the connection. The helper waits for its caller without a limit (it watches
// for the caller's end apart); the caller waits for its helper until `deadlineMs`.
struct Channel {
  int fd = -1;
  int64_t deadlineMs = -1;  // platform::NowMs() past which the helper is given up; -1: never
  // The caller's side: the helper's pidfd, readable once it has ended. The end of the connection
  // alone may never come: a child that the caller forked may hold a copy of the socket.
  int process = -1;
  bool late = false;  // the deadline passed
  bool gone = false;  // the helper has ended: what it wrote is all there is

  bool Waits() const { return deadlineMs >= 0 || process >= 0; }

  // Until the socket is ready for `events` or the helper has ended: false when the deadline
  // passed first. A cancellation of the thread unwinds from its poll and leaves this frame
  // without its epilogue: no redzones of AddressSanitizer's are put around its locals, which
  // would stay poisoned below the unwinding code.
  __attribute__((no_sanitize("address"))) bool Wait(short events) {
    for (;;) {
      int timeout = -1;
      if (deadlineMs >= 0) {
        const int64_t left = deadlineMs - platform::NowMs();
        if (left <= 0) return !(late = true);
        timeout = static_cast<int>(std::min<int64_t>(left, 1 << 30));
      }
      pollfd p[2] = {{fd, events, 0}, {process, POLLIN, 0}};
      const int n = poll(p, process >= 0 ? 2 : 1, timeout);
      if (n > 0 && p[0].revents == 0) gone = true;  // checked once more by the next call
      if (n > 0) return true;  // ready, or an error or hang-up that the next call reports
      if (n < 0 && errno != EINTR) return true;
    }
  }

  bool Write(const void* data, size_t size) {
    const char* p = static_cast<const char*>(data);
    const int flags = MSG_NOSIGNAL | (Waits() ? MSG_DONTWAIT : 0);
    while (size > 0) {
      // No SIGPIPE for a helper that has ended: the caller would die of it.
      const ssize_t n = send(fd, p, size, flags);
      if (n < 0 && errno == EINTR) continue;
      if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK) && Waits()) {
        if (gone || !Wait(POLLOUT)) return false;
        continue;
      }
      if (n <= 0) return false;
      p += n, size -= static_cast<size_t>(n);
    }
    return true;
  }

  bool Read(void* data, size_t size) {
    char* p = static_cast<char*>(data);
    const int flags = Waits() ? MSG_DONTWAIT : 0;
    while (size > 0) {
      const ssize_t n = recv(fd, p, size, flags);
      if (n < 0 && errno == EINTR) continue;
      if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK) && Waits()) {
        if (gone || !Wait(POLLIN)) return false;
        continue;
      }
      if (n <= 0) return false;
      p += n, size -= static_cast<size_t>(n);
    }
    return true;
  }

  template <class T>
  bool WriteArray(std::span<const T> values) {
    return Write(values.data(), values.size_bytes());
  }

  template <class T>
  bool ReadArray(std::vector<T>& values, int64_t count) {
    if (count < 0) return false;
    values.resize(static_cast<size_t>(count));
    return Read(values.data(), values.size() * sizeof(T));
  }
};

bool SendRequest(Channel& c, const SolveRequest& r) {
  const SolverInput& in = *r.input;
  const RequestHeader h{r.cbc ? 1 : 0,
                        r.options.useCutoff ? 1 : 0,
                        r.options.withoutPresolve ? 1 : 0,
                        r.numcols,
                        r.numrows,
                        r.options.timeLimit,
                        r.options.relGap,
                        r.options.cutoff,
                        static_cast<int64_t>(in.start.size()),
                        static_cast<int64_t>(in.index.size()),
                        static_cast<int64_t>(in.rowLower.size()),
                        static_cast<int64_t>(in.rowUpper.size()),
                        static_cast<int64_t>(in.integerColumns.size())};
  return c.Write(&h, sizeof h) && c.WriteArray(r.obj) && c.WriteArray(r.lb) && c.WriteArray(r.ub) &&
         c.WriteArray<int>(in.start) && c.WriteArray<int>(in.index) && c.WriteArray<double>(in.value) &&
         c.WriteArray<double>(in.rowLower) && c.WriteArray<double>(in.rowUpper) &&
         c.WriteArray<int>(in.integerColumns);
}

bool KnownStatus(int32_t status) {
  switch (status) {
    case LP_SOLVED:
    case LP_INFEASIBLE:
    case LP_UNBOUNDED:
    case LP_LIMIT_NO_SOLUTION:
    case LP_NUMERICAL:
    case LP_CUTOFF:
    case LP_ERR_SOLVER:
    case LP_ERR_INTERNAL: return true;
    default: return false;
  }
}

// Why an answer does not fit the request of `numcols` columns; empty when it fits. A solution
// comes only with LP_SOLVED, one value for each column.
std::string AnswerMismatch(const AnswerHeader& a, int numcols) {
  if (!KnownStatus(a.status)) return "unknown status " + std::to_string(a.status);
  if (a.textSize < 0 || a.textSize > kLongestAnswerText)
    return "a text of " + std::to_string(a.textSize) + " characters";
  const int64_t expected = a.status == LP_SOLVED ? numcols : 0;
  if (a.count != expected)
    return std::to_string(a.count) + " values for " + std::to_string(expected) + " asked";
  return {};
}

// Reads the answer to a request of `numcols` columns into `result`, whose text and solution
// hold room for the longest answer that can fit (so that nothing is allocated in the middle of
// an exchange). False when the connection broke or the deadline passed (`mismatch` empty), or
// when the answer does not fit (`mismatch` says why); `result` is then not filled.
bool ReadAnswer(Channel& c, int numcols, SolveResult& result, std::string& mismatch) {
  AnswerHeader a{};
  if (!c.Read(&a, sizeof a)) return false;
  mismatch = AnswerMismatch(a, numcols);
  if (!mismatch.empty()) return false;
  result.text.resize(static_cast<size_t>(a.textSize));
  result.x.resize(static_cast<size_t>(a.count));
  if (!c.Read(result.text.data(), result.text.size()) || !c.Read(result.x.data(), result.x.size() * sizeof(double)))
    return false;
  result.status = a.status;
  result.objective = a.objective, result.bound = a.bound, result.gap = a.gap;
  return true;
}

// The lines with text of the start of the output.
std::vector<std::string> OutputLines(int fd) {
  std::vector<std::string> lines;
  if (fd < 0) return lines;
  char buffer[kOutputRead];
  const ssize_t n = pread(fd, buffer, sizeof buffer, 0);
  if (n <= 0) return lines;
  std::string_view text(buffer, static_cast<size_t>(n));
  while (!text.empty()) {
    const size_t end = std::min(text.find('\n'), text.size());
    if (end > 0) lines.emplace_back(text.substr(0, end));
    text.remove_prefix(std::min(end + 1, text.size()));
  }
  return lines;
}

bool IsAssertion(std::string_view line) {
  const size_t at = line.find(": Assertion `");
  return at != std::string_view::npos && line.substr(at).ends_with("' failed.");
}

bool IsOutOfMemory(std::string_view line) { return line.find("std::bad_alloc") != std::string_view::npos; }

// glibc's assertion message ("prog: file:line: function: Assertion `expr' failed.") without
// the program and the function; any other line as it is, cut to kQuotedOutput.
std::string ShortOutput(std::string line) {
  const std::string_view helper = kHelperProgramName, caller = program_invocation_short_name;
  for (const std::string_view program : {helper, caller}) {
    if (std::string_view(line).starts_with(program) && std::string_view(line).substr(program.size()).starts_with(": ")) {
      line.erase(0, program.size() + 2);
      break;
    }
  }
  const size_t assertion = line.find(": Assertion `");
  const size_t place = line.find(": ");
  if (assertion != std::string::npos && place < assertion) line.erase(place, assertion - place);
  if (line.size() > kQuotedOutput) line = line.substr(0, kQuotedOutput) + "...";
  return line;
}

std::string HowItEnded(int status, bool reaped) {
  if (!reaped) return "the solver process ended without a result";
  if (WIFSIGNALED(status)) {
    const int sig = WTERMSIG(status);
    const char* name = strsignal(sig);
    return "the solver process ended by signal " + std::to_string(sig) + (name ? std::string(" (") + name + ")" : "");
  }
  return "the solver process exited with code " + std::to_string(WEXITSTATUS(status)) + " without a result";
}

std::string SecondsText(double seconds) {
  char text[32];
  std::snprintf(text, sizeof text, "%g", seconds);
  return text;
}

// A fault of the solver ends the helper plainly, whatever the caller has installed or blocked.
void DefaultFaultSignals() {
  sigset_t faults;
  sigemptyset(&faults);
  for (const int sig : kFaultSignals) signal(sig, SIG_DFL), sigaddset(&faults, sig);
  pthread_sigmask(SIG_UNBLOCK, &faults, nullptr);
}

// `fd` moved above the standard descriptors (a caller may have closed them, and the next
// descriptor made is then 0, 1 or 2), close-on-exec.
// Both are recorded (own_descriptors).
int AboveStandard(int fd) {
  if (fd < 0 || fd > STDERR_FILENO) return fd;
  int moved = -1;
  if (owned::Making making(1); making) {
    moved = fcntl(fd, F_DUPFD_CLOEXEC, STDERR_FILENO + 1);
    making.Record(0, moved);
  }
  owned::Close(fd);
  return moved;
}

// A descriptor of the library's own, closed and forgotten.
void CloseIfOpen(int fd) {
  if (fd >= 0) owned::Close(fd);
}

// A descriptor made by `make` and recorded; -1 when there is no room to record it.
template <class Make>
int Made(Make make) {
  owned::Making making(1);
  if (!making) return -1;
  const int fd = make();
  making.Record(0, fd);
  return fd;
}

FdIdentity IdentityOf(int fd) {
  struct stat st {};
  if (fd < 0 || fstat(fd, &st) != 0) return {};
  return {st.st_dev, st.st_ino};
}

// Every descriptor of the library's own is close-on-exec: a caller's own under the same number
// (its /dev/null, say, where the helper's output is /dev/null too) mostly is not.
bool IsSame(int fd, FdIdentity id) {
  if (fd < 0 || id.ino == 0) return false;
  const int flags = fcntl(fd, F_GETFD);
  if (flags < 0 || !(flags & FD_CLOEXEC)) return false;
  const FdIdentity now = IdentityOf(fd);
  return now.dev == id.dev && now.ino == id.ino;
}

// Whether /proc is of this process's pid namespace, so that its pids are this process's.
bool ProcIsOwn() {
  char self[32];
  const ssize_t n = readlink("/proc/self", self, sizeof self - 1);
  if (n <= 0) return false;
  self[n] = '\0';
  return std::strtol(self, nullptr, 10) == getpid();
}

// The text of a small file of /proc (async-signal-safe); false when it cannot be read.
bool ReadProc(const char* path, char* text, size_t size) {
  const int file = open(path, O_RDONLY | O_CLOEXEC);
  if (file < 0) return false;
  const ssize_t n = read(file, text, size - 1);
  close(file);
  if (n <= 0) return false;
  text[n] = '\0';
  return true;
}

// The numbers of the line `key` ("\nNSpid:") of `text`, up to `most`; how many there are.
int Numbers(const char* text, const char* key, long* numbers, int most) {
  const char* at = std::strstr(text, key);
  if (!at) return 0;
  at += std::strlen(key);
  int count = 0;
  for (;;) {
    char* end = nullptr;
    const long value = std::strtol(at, &end, 10);
    if (end == at || count == most) return count;
    numbers[count++] = value;
    at = end;
    if (*at == '\n' || *at == '\0') return count;
  }
}

// Whether the pidfd `fd` names process `pid`, from /proc: a kernel without a file system of
// its own for pidfds gives every pidfd the same inode. A pidfd of a process that has been
// reaped names none (-1): the helper's own once the library has reaped it. The pids of /proc
// are those of the namespace it was mounted for, which may be an outer one (a sandbox that
// made a pid namespace and kept the outer /proc): "NSpid:" lists the pid from that namespace
// down to the process's own, so the helper (of this process's namespace) is found at this
// process's depth below /proc's. True when /proc cannot tell. Async-signal-safe (the fork
// handler asks it).
bool NamesProcess(int fd, pid_t pid) {
  char path[64];
  std::snprintf(path, sizeof path, "/proc/self/fdinfo/%d", fd);
  char text[1024];
  if (!ReadProc(path, text, sizeof text)) return true;
  long named[16];
  if (Numbers(text, "\nPid:", named, 1) != 1) return true;
  if (named[0] == -1) return true;
  const int levels = Numbers(text, "\nNSpid:", named, 16);
  if (levels == 0) return named[0] == pid || !ProcIsOwn();  // the pid as /proc gives it, if /proc is own
  if (named[levels - 1] == pid) return true;  // the helper's namespace is this process's
  if (named[0] == 0) return true;              // a /proc of an unrelated namespace cannot tell
  // A helper in a namespace below this process's (the caller unshared one for its children):
  // its pid at this process's depth.
  char status[4096];
  long own[16];
  if (!ReadProc("/proc/self/status", status, sizeof status)) return true;
  const int depth = Numbers(status, "\nNSpid:", own, 16);
  return depth > 0 && depth <= levels && named[depth - 1] == pid;
}

// When process `pid` started, in clock ticks since boot (/proc/<pid>/stat); 0 when /proc cannot
// tell. A process that took the id of one that was reaped started later.
unsigned long long StartTimeOf(pid_t pid) {
  if (!ProcIsOwn()) return 0;
  char path[64];
  std::snprintf(path, sizeof path, "/proc/%d/stat", static_cast<int>(pid));
  const int file = open(path, O_RDONLY | O_CLOEXEC);
  if (file < 0) return 0;
  char text[1024];
  const ssize_t n = read(file, text, sizeof text - 1);
  close(file);
  if (n <= 0) return 0;
  text[n] = '\0';
  // "pid (name) state ppid ..." : the name may hold spaces and parentheses; the start time is
  // the 20th field after it.
  const char* field = std::strrchr(text, ')');
  for (int i = 0; field && i < 20; ++i) field = std::strchr(field + 1, ' ');
  return field ? std::strtoull(field + 1, nullptr, 10) : 0;
}

// How a wait for a helper ended.
enum class Wait { kReaped, kGone, kRunning };  // waited for; no child to wait for; still there

// A helper process as the library knows it.
struct Proc {
  pid_t pid = -1;
  int pidfd = -1;                    // -1: none (the kernel has none, or the caller took it)
  unsigned long long startTime = 0;  // 0: /proc could not tell
};

template <class Helper>
Proc ProcOf(const Helper& helper) {
  return {helper.pid, helper.pidfd, helper.startTime};
}

// Whether `p.pid` still names the helper, so that it may be signalled by its pid: its start
// time is the one read when it started. A caller that reaps every child may have freed the id
// for a process of its own. Without /proc nothing tells, and nothing is signalled by pid.
bool MaySignalByPid(const Proc& p) { return p.pid > 0 && p.startTime != 0 && StartTimeOf(p.pid) == p.startTime; }

// Whether `p.pid` may be waited for (reaped) by its pid: as MaySignalByPid, or without /proc
// while the process under that id still leads a process group of its own, as the helper
// does. Waiting leaves a process that runs alone; a reap takes only one that has ended.
bool MayReapByPid(const Proc& p) {
  if (p.pid <= 0) return false;
  if (p.startTime != 0) return StartTimeOf(p.pid) == p.startTime;
  return getpgid(p.pid) == p.pid;
}

// One look whether the helper has ended, through its pidfd where the kernel has one (so that
// no process that took its id since a caller reaped it is ever waited for), else its pid
// while that still names it. Returns the process reaped, 0 while it runs, -1 with errno.
pid_t ReapIfEnded(const Proc& p, int* status) {
  if (p.pidfd >= 0) {
    siginfo_t info{};
    if (waitid(P_PIDFD, static_cast<id_t>(p.pidfd), &info, WEXITED | WNOHANG) == 0) {
      if (info.si_pid == 0) return 0;
      if (status) *status = info.si_code == CLD_EXITED ? W_EXITCODE(info.si_status, 0) : W_EXITCODE(0, info.si_status);
      return p.pid;
    }
    // ECHILD: no child of ours (a caller that reaps every child took it). Any other failure
    // (a kernel without waits through pidfds, a seccomp filter that refuses waitid) leaves the
    // wait by its pid, while that still names the helper.
    if (errno == ECHILD || errno == EINTR) return -1;
  }
  if (!MayReapByPid(p)) {
    errno = ECHILD;
    return -1;
  }
  return waitpid(p.pid, status, WNOHANG);
}

// Waits up to `ms` for the helper (a live child, never reaped yet by the library) to end; with
// kReaped, `status` holds how it ended.
Wait WaitForEnd(const Proc& p, int64_t ms, int* status = nullptr) {
  if (p.pid <= 0) return Wait::kGone;  // never a wait for any child, or for a group
  const int64_t until = platform::NowMs() + ms;
  long pauseNs = 100'000;
  for (;;) {
    const pid_t waited = ReapIfEnded(p, status);
    if (waited == p.pid) return Wait::kReaped;
    // A caller that reaps every child (or ignores SIGCHLD) leaves no status to read.
    if (waited < 0 && errno != EINTR) return Wait::kGone;
    if (platform::NowMs() >= until) return Wait::kRunning;
    const timespec pause{0, pauseNs};
    nanosleep(&pause, nullptr);
    pauseNs = std::min(pauseNs * 2, 20'000'000L);
  }
}

// SIGKILL to the helper itself: through its pidfd, which names that process and no other
// that may have taken its id since (a caller that reaps every child frees the id at once);
// without one, by its pid only while its start time shows that the pid still names it.
void Kill(const Proc& p) {
  if (p.pidfd >= 0) {
    // ESRCH: it has ended. Any other failure (a kernel without the call, a seccomp filter
    // that refuses it) leaves the signal by its pid, while that still names the helper.
    if (syscall(SYS_pidfd_send_signal, p.pidfd, SIGKILL, nullptr, 0) == 0 || errno == ESRCH) return;
  }
  if (MaySignalByPid(p)) kill(p.pid, SIGKILL);
}

// Ends the helper and waits for it.
Wait EndNow(const Proc& p, int* status = nullptr) {
  Kill(p);
  return WaitForEnd(p, kStopWaitMs, status);
}

// Waits up to `ms` for the helper to end, then ends it.
Wait EndWithin(const Proc& p, int64_t ms, int* status = nullptr) {
  const Wait wait = WaitForEnd(p, ms, status);
  return wait == Wait::kRunning ? EndNow(p, status) : wait;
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

// The forked helper: it keeps only the socket and its output of the caller's descriptors, so
// that it holds no pipe or file of the caller open. Both are above the standard descriptors
// (AboveStandard), so that no step below overwrites the source of a later one. Without an
// output file (no descriptor was left to make one) its output goes to /dev/null, or nowhere:
// never to the caller's standard output and error.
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

// The live SolverProcess objects, so that a child made by fork drops their descriptors: a
// copy of the socket in a child would keep the helper from seeing its caller's end. A list
// through the objects themselves under a constant-initialised lock: nothing to allocate, and
// nothing destroyed before a fork that comes while the caller exits.
constinit std::mutex liveLock;
constinit SolverProcess* firstLive = nullptr;

// Set on the thread that forks a helper (the fork fallback): that child keeps the descriptors
// it needs and closes the others itself.
constinit thread_local bool forkingHelper = false;

void RegisterForkHandlers() {
  static const bool registered = [] {
    pthread_atfork(
        [] {
          liveLock.lock();
          owned::BeforeFork();
        },
        [] {
          owned::AfterForkInParent();
          liveLock.unlock();
        },
        [] {
          owned::InChild(forkingHelper);
          for (SolverProcess* p = firstLive; p; p = p->NextLive()) p->AfterFork();
          liveLock.unlock();
        });
    return true;
  }();
  (void)registered;
}

// Whether this thread is inside a Solve: a Close on it (exit() from a signal handler that
// interrupted the solve) may find the object's lock held by this very thread.
constinit thread_local bool solvingHere = false;

struct SolvingHere {
  SolvingHere() { solvingHere = true; }
  ~SolvingHere() { solvingHere = false; }
  SolvingHere(const SolvingHere&) = delete;
  SolvingHere& operator=(const SolvingHere&) = delete;
};

// The result of a solve that the caller's end (Close) cut short.
SolveResult ClosedResult() {
  SolveResult result;
  result.status = LP_ERR_CLOSED;
  result.text = "the solve was cut short: the solver process was closed";
  return result;
}

}  // namespace

// No cancellation of the calling thread while this lives but where it is let in: a thread
// cancelled in the middle of starting or ending a helper would leave its descriptors open and
// its process unreaped. The caller's own state (it may have disabled cancellation) is kept.
// It is let in only while waiting for the helper's answer, as at any wait of the caller's.
class CancelPoints : public platform::CancellationHeld {};

double SolveDeadline(double timeLimit, double margin) {
  if (!(timeLimit > 0) || !std::isfinite(timeLimit)) return 0;
  return 3 * timeLimit + margin;
}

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

SolverProcess::SolverProcess(SolveHandler handler, std::string program)
    : handler_(std::move(handler)), program_(std::move(program)) {
  RegisterForkHandlers();
  const std::lock_guard lock(liveLock);
  nextLive_ = firstLive;
  firstLive = this;
}

SolverProcess::~SolverProcess() {
  {
    const std::lock_guard lock(liveLock);
    SolverProcess** link = &firstLive;
    while (*link != this) link = &(*link)->nextLive_;
    *link = nextLive_;
  }
  Close();
}

pid_t SolverProcess::HelperPid() const {
  const std::lock_guard lock(mutex_);
  return helper_.pid;
}

void SolverProcess::DropInherited() {
  // The fork's copies only: the helper is the parent's, and the connection stays up for it.
  // A number that the caller has taken for a descriptor of its own is the caller's.
  const Helper made = std::exchange(helper_, Helper{});
  const Helper copies = Released(made);
  CloseIfOpen(copies.socket), CloseIfOpen(copies.output), CloseIfOpen(copies.pidfd);
}

SolverProcess::Helper SolverProcess::Checked(Helper helper) {
  if (!IsSame(helper.socket, helper.socketId)) helper.socket = -1;
  if (!IsSame(helper.output, helper.outputId)) helper.output = -1;
  if (!IsSame(helper.pidfd, helper.pidfdId) || !NamesProcess(helper.pidfd, helper.pid)) helper.pidfd = -1;
  return helper;
}

SolverProcess::Helper SolverProcess::Released(const Helper& helper) {
  const Helper left = Checked(helper);
  if (left.socket != helper.socket) own_descriptors::Forget(helper.socket);
  if (left.output != helper.output) own_descriptors::Forget(helper.output);
  if (left.pidfd != helper.pidfd) own_descriptors::Forget(helper.pidfd);
  return left;
}

bool SolverProcess::Intact(const Helper& helper) {
  const Helper checked = Checked(helper);
  return checked.socket == helper.socket && checked.output == helper.output && checked.pidfd == helper.pidfd;
}

void SolverProcess::Lose(const Helper& helper) {
  Helper left = Released(helper);
  // Its connection ends first: a helper that is not signalled ends on it by itself.
  CloseIfOpen(left.socket), CloseIfOpen(left.output);
  left.socket = left.output = -1;
  bool maySignal = left.pidfd >= 0;
  int fresh = -1;
  if (left.pidfd < 0 && left.pid > 0) {
    // The caller took its pidfd: a new one, only while its pid still names it (its start time,
    // or without /proc its own process group, for a wait only). A caller that reaps every
    // child may have freed that id for a process of its own, which is never signalled.
    fresh = Made([&] { return static_cast<int>(syscall(SYS_pidfd_open, left.pid, 0)); });
    const int error = fresh < 0 ? errno : 0;
    const Proc asked{left.pid, -1, left.startTime};
    if (fresh >= 0 && MayReapByPid(asked)) {
      left.pidfd = fresh;
      maySignal = left.startTime != 0;
    } else if (fresh >= 0 || error == ESRCH) {
      left.pid = -1;  // not its own, or gone
    } else {
      maySignal = MaySignalByPid(asked);  // no pidfds here: by its pid while that names it
    }
  }
  // One that could not be ended (no signal reached it, a stopped process) is reaped once it has.
  if ((maySignal ? EndNow(ProcOf(left)) : WaitForEnd(ProcOf(left), kStopWaitMs)) == Wait::kRunning) Remember(left);
  CloseIfOpen(left.pidfd);
}

void SolverProcess::Remember(const Helper& helper) {
  Helper& slot = lost_[lostNext_++ % lost_.size()];
  slot = Helper{};
  slot.pid = helper.pid, slot.startTime = helper.startTime;
}

void SolverProcess::RememberUnlocked(const Helper& helper) {
  const std::lock_guard lock(mutex_);
  Remember(helper);
}

void SolverProcess::ReapLost() {
  for (Helper& lost : lost_) {
    if (lost.pid > 0 && ReapIfEnded(ProcOf(lost), nullptr) != 0) lost = Helper{};
  }
}

void SolverProcess::AfterFork() {
  // The child has only the thread that forked: a lock that another thread held at the fork
  // would never be let go, and a solve of another thread is not the child's. Made anew. The
  // helper's descriptors are closed already (own_descriptors), and it is the parent's.
  new (&mutex_) std::mutex;
  new (&exchangeEnded_) std::condition_variable;
  exchanging_ = false;
  helper_ = Helper{};
  lost_ = {};
}

// The helper program started with the socket on kHelperSocket, its output on its standard
// output and error (/dev/null without one), /dev/null as its input, no other descriptor, "/"
// as its current directory (HelperMain says why), a process group of its own, the fault
// signals at their defaults and none blocked. posix_spawn starts it without running any code
// of this process in the child, so no lock that another thread holds can stop it. -1 when it
// cannot be started, with the error in `error`.
pid_t SolverProcess::Spawn(int socket, int output, int& error) const {
  // Above the descriptors that the child sets, so that no step overwrites a later one's source.
  const int childSocket = Made([&] { return fcntl(socket, F_DUPFD_CLOEXEC, kHelperSocket + 1); });
  const int childOutput = output >= 0 ? Made([&] { return fcntl(output, F_DUPFD_CLOEXEC, kHelperSocket + 1); }) : -1;
  error = childSocket < 0 ? errno : 0;
  pid_t pid = -1;
  posix_spawn_file_actions_t actions;
  posix_spawnattr_t attributes;
  if (childSocket >= 0 && posix_spawn_file_actions_init(&actions) == 0) {
    if (posix_spawnattr_init(&attributes) == 0) {
      posix_spawn_file_actions_adddup2(&actions, childSocket, kHelperSocket);
      if (childOutput >= 0) {
        posix_spawn_file_actions_adddup2(&actions, childOutput, STDOUT_FILENO);
        posix_spawn_file_actions_adddup2(&actions, childOutput, STDERR_FILENO);
      } else {
        posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
        posix_spawn_file_actions_adddup2(&actions, STDOUT_FILENO, STDERR_FILENO);
      }
      posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
      posix_spawn_file_actions_addclosefrom_np(&actions, kHelperSocket + 1);
      posix_spawn_file_actions_addchdir_np(&actions, "/");
      sigset_t defaults, none;
      sigemptyset(&defaults);
      for (const int sig : kFaultSignals) sigaddset(&defaults, sig);
      sigaddset(&defaults, SIGPIPE);
      sigemptyset(&none);
      posix_spawnattr_setsigdefault(&attributes, &defaults);
      posix_spawnattr_setsigmask(&attributes, &none);
      posix_spawnattr_setpgroup(&attributes, 0);
      posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSIGDEF | POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETPGROUP);
      std::string program = program_;
      char* argv[] = {program.data(), nullptr};
      error = posix_spawn(&pid, program.c_str(), &actions, &attributes, argv, environ);
      if (error != 0) pid = -1;
      posix_spawnattr_destroy(&attributes);
    }
    posix_spawn_file_actions_destroy(&actions);
  }
  CloseIfOpen(childSocket);
  CloseIfOpen(childOutput);
  return pid;
}

// Under mutex_, with cancellation kept out. Each note leads with what happened; a path comes
// last, so that a work text cut at its length keeps what happened.
bool SolverProcess::Start(std::vector<std::string>& notes) {
  auto inTheCaller = [&notes](const std::string& reason) {
    notes.push_back("the solve ran in the caller: no solver process could be made (" + reason + ")");
    return false;
  };
  ReapLost();
  int sockets[2];
  {
    own_descriptors::Making making(2);
    if (!making) return inTheCaller("no descriptor");
    if (socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, sockets) != 0) return inTheCaller(strerror(errno));
    making.Record(0, sockets[0]), making.Record(1, sockets[1]);
  }
  // None of the caller's standard descriptors: its output would go into the requests.
  sockets[0] = AboveStandard(sockets[0]);
  sockets[1] = AboveStandard(sockets[1]);
  if (sockets[0] < 0 || sockets[1] < 0) {
    CloseIfOpen(sockets[0]), CloseIfOpen(sockets[1]);
    return inTheCaller("no descriptor");
  }
  // Without a file in memory the solver's output is dropped: it never reaches the caller's.
  int output = Made([] { return memfd_create("linsolver-output", MFD_CLOEXEC); });
  if (output < 0) output = Made([] { return open("/dev/null", O_WRONLY | O_CLOEXEC); });
  output = AboveStandard(output);
  pid_t pid = -1;
  std::string forkNote;
  if (!program_.empty()) {
    int error = 0;
    pid = Spawn(sockets[1], output, error);
    if (pid < 0) {
      forkNote = std::string("the solver process is a fork of the caller: the helper program could not be started (") +
                 strerror(error) + "): " + program_;
    }
  } else {
    forkNote = std::string("the solver process is a fork of the caller: no helper program (") + kHelperProgramName +
               " beside the library) is known";
  }
  if (pid < 0) {
    forkingHelper = true;
    pid = fork();
    if (pid == 0) {
      close(sockets[0]);
      HelperMain(sockets[1], output, handler_);
    }
    forkingHelper = false;
    if (pid < 0) {
      const int error = errno;
      CloseIfOpen(sockets[0]), CloseIfOpen(sockets[1]), CloseIfOpen(output);
      return inTheCaller(strerror(error));
    }
    setpgid(pid, pid);  // as the child does: whichever comes first
    notes.push_back(forkNote);
  }
  CloseIfOpen(sockets[1]);
  const int pidfd = AboveStandard(Made([pid] { return static_cast<int>(syscall(SYS_pidfd_open, pid, 0)); }));
  helper_ = Helper{pid,
                   pidfd,
                   sockets[0],
                   output,
                   IdentityOf(pidfd),
                   IdentityOf(sockets[0]),
                   IdentityOf(output),
                   StartTimeOf(pid)};
  owner_ = getpid();
  return true;
}

SolveResult SolverProcess::Ended(const Helper& helper, bool late, double deadline) {
  // A helper that broke the connection is ending; one that would not is ended.
  int status = 0;
  const Wait wait = late ? EndNow(ProcOf(helper), &status) : EndWithin(ProcOf(helper), kStopWaitMs, &status);
  if (wait == Wait::kRunning) RememberUnlocked(helper);
  const bool reaped = wait == Wait::kReaped;
  SolveResult result;
  result.status = LP_ERR_SOLVER;
  result.ended = true;
  result.late = late;
  if (reaped && WIFSIGNALED(status)) result.endSignal = WTERMSIG(status);
  result.endedHow = late ? "the solver process did not answer within " + SecondsText(deadline) + " s and was ended"
                         : HowItEnded(status, reaped);
  result.text = result.endedHow;
  if (late) return result;
  // Why it ended, from its output: an assertion of the solver, an allocation that failed (the
  // C++ runtime aborts on it too, but that is no fault of the model), else the signal. The
  // output tells also when a caller's handling of SIGCHLD took the status.
  const std::vector<std::string> lines = OutputLines(helper.output);
  const auto assertion = std::find_if(lines.begin(), lines.end(), [](const std::string& l) { return IsAssertion(l); });
  const bool outOfMemory = std::any_of(lines.begin(), lines.end(), [](const std::string& l) { return IsOutOfMemory(l); });
  const int sig = result.endSignal;
  result.solverFault = assertion != lines.end() ||
                       (!outOfMemory && (sig == SIGABRT || sig == SIGSEGV || sig == SIGFPE || sig == SIGBUS || sig == SIGILL));
  if (assertion != lines.end()) {
    result.text += ": " + ShortOutput(*assertion);
  } else if (!lines.empty()) {
    result.text += ": " + ShortOutput(lines.front());
  }
  return result;
}

// One request and its answer. The helper is ended and reaped here unless its answer came
// whole (`keep`).
SolveResult SolverProcess::Exchange(const Helper& helper, const SolveRequest& request, const CancelPoints& cancel,
                                    SolveResult result, bool& keep) {
  // A deadline beyond any run (a limit of centuries) is none.
  const double deadline = SolveDeadline(request.options.timeLimit, margin_);
  const bool bounded = deadline > 0 && deadline < kLongestDeadline;
  Channel c{helper.socket, bounded ? platform::NowMs() + static_cast<int64_t>(std::ceil(deadline * 1000)) : -1,
            helper.pidfd};
  std::string mismatch;
  cancel.LetIn();
  keep = SendRequest(c, request) && ReadAnswer(c, request.numcols, result, mismatch);
  cancel.Hold();
  if (keep) return result;
  if (mismatch.empty()) return Ended(helper, c.late, deadline);
  if (EndNow(ProcOf(helper)) == Wait::kRunning) RememberUnlocked(helper);
  result = SolveResult{};
  result.status = LP_ERR_SOLVER;
  result.text = "the solver process gave an answer that does not fit the request and was ended: " + mismatch;
  return result;
}

SolveResult SolverProcess::Solve(const SolveRequest& request) {
  const SolvingHere here;
  const CancelPoints cancel;  // let in only while waiting for the helper (Exchange)
  // Room for the longest answer that fits, made before anything is sent: an allocation that
  // fails fails the solve with the exchange still in step, and nothing is allocated while the
  // answer is read.
  SolveResult answer;
  answer.text.reserve(static_cast<size_t>(kLongestAnswerText));
  answer.x.reserve(static_cast<size_t>(std::max(request.numcols, 0)));
  std::vector<std::string> notes;
  std::unique_lock lock(mutex_);
  if (helper_.pid > 0 && owner_ != getpid()) DropInherited();  // a copy of the caller's made without the fork handlers
  if (helper_.pid > 0 && !Intact(helper_)) Lose(std::exchange(helper_, Helper{}));
  if (helper_.pid < 0 && !Start(notes)) {
    lock.unlock();
    SolveResult result = handler_(request);
    result.notes = std::move(notes);
    return result;
  }
  const Helper helper = helper_;
  exchanging_ = true;
  exchanger_ = pthread_self();
  const unsigned closes = closes_;
  lock.unlock();

  // However the exchange ends, also by a cancellation of this thread or an exception: a helper
  // whose answer did not come whole is out of step, and is ended (once) and let go here.
  struct Settle {
    SolverProcess& self;
    const Helper& helper;
    bool done = false;  // Exchange returned: it has ended the helper unless kept
    bool keep = false;
    ~Settle() {
      const CancelPoints keepOut;
      const Wait wait = done ? Wait::kGone : EndNow(ProcOf(helper));
      const std::lock_guard lock(self.mutex_);
      if (wait == Wait::kRunning) self.Remember(helper);
      if (!keep) {
        self.helper_ = Helper{};
        const Helper left = Released(helper);
        CloseIfOpen(left.socket), CloseIfOpen(left.output), CloseIfOpen(left.pidfd);
      }
      self.exchanging_ = false;
      self.exchangeEnded_.notify_all();
    }
  } settle{*this, helper};

  SolveResult result = Exchange(helper, request, cancel, std::move(answer), settle.keep);
  settle.done = true;
  // A helper that Close woke: the solve was cut short by the caller's end, not by the solver.
  if (!settle.keep && Closes() != closes) return ClosedResult();
  result.notes = std::move(notes);
  return result;
}

unsigned SolverProcess::Closes() const {
  const std::lock_guard lock(mutex_);
  return closes_;
}

void SolverProcess::Close() {
  const CancelPoints cancel;
  std::unique_lock lock(mutex_, std::defer_lock);
  // On a thread inside a solve, the lock may be that solve's own (it starts or ends a helper):
  // never waited for. The helper then ends on the connection's end when the process does.
  if (!solvingHere) {
    lock.lock();
  } else if (!lock.try_lock()) {
    return;
  }
  ++closes_;
  if (helper_.pid < 0) return;
  if (owner_ != getpid()) {  // a copy in a process made without the fork handlers; the helper is its parent's
    DropInherited();
    return;
  }
  // Down for every holder of a copy, so that the helper reads the end of its requests and a
  // solve in progress on another thread is woken at once.
  if (const int socket = Checked(helper_).socket; socket >= 0) shutdown(socket, SHUT_RDWR);
  if (exchanging_) {
    // Close on the solving thread itself (exit() from a signal handler that interrupted the
    // solve): that thread cannot be waited for; its helper ends on the connection's end.
    if (pthread_equal(exchanger_, pthread_self())) return;
    if (closePause_) {
      lock.unlock();
      closePause_();
      lock.lock();
    }
    // That solve's thread ends and reaps its helper; nothing it may still use is touched here.
    if (!exchangeEnded_.wait_for(lock, kCloseWait, [this] { return !exchanging_; })) return;
  }
  const Helper helper = Released(std::exchange(helper_, Helper{}));
  lock.unlock();
  if (helper.pid < 0) return;
  // One that does not end at once (stopped, hung) is ended.
  CloseIfOpen(helper.socket);
  if (EndWithin(ProcOf(helper), kStopWaitMs) == Wait::kRunning) RememberUnlocked(helper);
  CloseIfOpen(helper.output), CloseIfOpen(helper.pidfd);
}

}  // namespace linsolver
