#include "linsolver/solve_process.h"

#include <errno.h>
#include <fcntl.h>
#include <poll.h>
#include <pthread.h>
#include <signal.h>
#include <spawn.h>
#include <sys/mman.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <mutex>
#include <string>
#include <string_view>
#include <thread>
#include <utility>
#include <vector>

#include "lp_solve_probl.h"
#include "platform/clock.h"

namespace linsolver {
namespace {

// What the first line of the helper's output may add to a failure text.
constexpr size_t kQuotedOutput = 180;
constexpr int kFaultSignals[] = {SIGABRT, SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGTRAP, SIGSYS};
// How often the helper looks whether its caller is still there.
constexpr int kWatchIntervalMs = 200;
// Seconds of a deadline that is kept: beyond, a solve has none (and no overflow of the clock).
constexpr double kLongestDeadline = 1e9;
// How long the caller waits for its helper to end after shutting the connection down.
constexpr int64_t kStopWaitMs = 1000;

// A request on the wire: this header, then obj, lb, ub, start, index, value, rowLower,
// rowUpper and integerColumns.
struct RequestHeader {
  int32_t cbc, useCutoff, withoutPresolve, numcols, numrows;
  double timeLimit, relGap, cutoff;
  int64_t start, index, rowLower, rowUpper, integerColumns;
};

// An answer: this header, then the text and the solution.
struct AnswerHeader {
  int32_t status;
  double objective, bound, gap;
  int64_t textSize, count;
};

// One side of the connection. The helper waits for its caller without a limit (it watches
// for the caller's end apart); the caller waits for its helper until `deadlineMs`.
struct Channel {
  int fd = -1;
  int64_t deadlineMs = -1;  // platform::NowMs() past which the helper is given up; -1: never
  bool late = false;        // the deadline passed

  // Until the socket is ready for `events`: false when the deadline passed first.
  bool Wait(short events) {
    for (;;) {
      const int64_t left = deadlineMs - platform::NowMs();
      if (left <= 0) return !(late = true);
      pollfd p{fd, events, 0};
      const int n = poll(&p, 1, static_cast<int>(std::min<int64_t>(left, 1 << 30)));
      if (n > 0) return true;  // ready, or an error or hang-up that the next call reports
      if (n < 0 && errno != EINTR) return true;
    }
  }

  bool Write(const void* data, size_t size) {
    const char* p = static_cast<const char*>(data);
    const int flags = MSG_NOSIGNAL | (deadlineMs >= 0 ? MSG_DONTWAIT : 0);
    while (size > 0) {
      // No SIGPIPE for a helper that has ended: the caller would die of it.
      const ssize_t n = send(fd, p, size, flags);
      if (n < 0 && errno == EINTR) continue;
      if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK) && deadlineMs >= 0) {
        if (!Wait(POLLOUT)) return false;
        continue;
      }
      if (n <= 0) return false;
      p += n, size -= static_cast<size_t>(n);
    }
    return true;
  }

  bool Read(void* data, size_t size) {
    char* p = static_cast<char*>(data);
    const int flags = deadlineMs >= 0 ? MSG_DONTWAIT : 0;
    while (size > 0) {
      const ssize_t n = recv(fd, p, size, flags);
      if (n < 0 && errno == EINTR) continue;
      if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK) && deadlineMs >= 0) {
        if (!Wait(POLLIN)) return false;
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

bool ReadAnswer(Channel& c, SolveResult& result) {
  AnswerHeader a{};
  if (!c.Read(&a, sizeof a) || a.textSize < 0 || a.count < 0) return false;
  result.text.resize(static_cast<size_t>(a.textSize));
  if (!c.Read(result.text.data(), result.text.size()) || !c.ReadArray(result.x, a.count)) return false;
  result.status = a.status;
  result.objective = a.objective, result.bound = a.bound, result.gap = a.gap;
  return true;
}

// The first line with text of the output (at most a few KB are read).
std::string FirstLine(int fd) {
  if (fd < 0) return {};
  char buffer[4096];
  const ssize_t n = pread(fd, buffer, sizeof buffer, 0);
  if (n <= 0) return {};
  std::string_view text(buffer, static_cast<size_t>(n));
  while (!text.empty()) {
    const size_t end = std::min(text.find('\n'), text.size());
    if (end > 0) return std::string(text.substr(0, end));
    text.remove_prefix(end + 1);
  }
  return {};
}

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
int AboveStandard(int fd) {
  if (fd < 0 || fd > STDERR_FILENO) return fd;
  const int moved = fcntl(fd, F_DUPFD_CLOEXEC, STDERR_FILENO + 1);
  close(fd);
  return moved;
}

void CloseIfOpen(int fd) {
  if (fd >= 0) close(fd);
}

// How a wait for a helper ended.
enum class Wait { kReaped, kGone, kRunning };  // waited for; no child to wait for; still there

// Waits up to `ms` for `pid` to end; with kReaped, `status` holds how it ended.
Wait WaitForEnd(pid_t pid, int64_t ms, int* status = nullptr) {
  const int64_t until = platform::NowMs() + ms;
  long pauseNs = 100'000;
  for (;;) {
    const pid_t waited = waitpid(pid, status, WNOHANG);
    if (waited == pid) return Wait::kReaped;
    // A caller that reaps every child (or ignores SIGCHLD) leaves no status to read.
    if (waited < 0 && errno != EINTR) return Wait::kGone;
    if (platform::NowMs() >= until) return Wait::kRunning;
    const timespec pause{0, pauseNs};
    nanosleep(&pause, nullptr);
    pauseNs = std::min(pauseNs * 2, 20'000'000L);
  }
}

// Waits up to `ms` for `pid` to end, then ends it.
Wait EndWithin(pid_t pid, int64_t ms, int* status = nullptr) {
  const Wait wait = WaitForEnd(pid, ms, status);
  if (wait != Wait::kRunning) return wait;
  kill(pid, SIGKILL);
  return WaitForEnd(pid, kStopWaitMs, status);
}

// The helper's watch on its caller: it ends the helper when the caller has closed or shut
// down the connection, or has ended (the helper then has another parent), also while a solve
// runs. Without it, a helper whose caller was killed would solve on to its time limit.
void WatchCaller(int socket) {
  const pid_t caller = getppid();
  try {
    std::thread([socket, caller] {
      for (;;) {
        pollfd p{socket, POLLRDHUP, 0};
        const int n = poll(&p, 1, kWatchIntervalMs);
        if (n > 0 && (p.revents & (POLLRDHUP | POLLHUP | POLLERR | POLLNVAL))) _exit(0);
        if (getppid() != caller) _exit(0);
      }
    }).detach();
  } catch (...) {
    // No thread to be had: the helper still ends when it reads the end of its requests.
  }
}

// The forked helper: it keeps only the socket and its output of the caller's descriptors, so
// that it holds no pipe or file of the caller open. Both are above the standard descriptors
// (AboveStandard), so that no step below overwrites the source of a later one.
[[noreturn]] void HelperMain(int socket, int output, const SolveHandler& handler) {
  DefaultFaultSignals();
  // Not the caller's current directory, which may be removed while the helper lives: CBC asks
  // for its current directory at every model, and where there is none it asks with ever larger
  // buffers until the allocation fails (every later solve then fails with bad_alloc). The helper
  // opens no file by name.
  [[maybe_unused]] const int moved = chdir("/");
  const int null = open("/dev/null", O_RDONLY);
  if (null >= 0 && null != STDIN_FILENO) dup2(null, STDIN_FILENO);
  if (output >= 0) dup2(output, STDOUT_FILENO), dup2(output, STDERR_FILENO);
  if (socket != kHelperSocket && dup2(socket, kHelperSocket) < 0) _exit(1);
  close_range(kHelperSocket + 1, ~0U, 0);
  ServeRequests(kHelperSocket, handler);
}

// The live SolverProcess objects, so that a child made by fork drops their descriptors: a
// copy of the socket in a child would keep the helper from seeing its caller's end. A list
// through the objects themselves under a constant-initialised lock: nothing to allocate, and
// nothing destroyed before a fork that comes while the caller exits.
constinit std::mutex liveLock;
constinit SolverProcess* firstLive = nullptr;

void RegisterForkHandlers() {
  static const bool registered = [] {
    pthread_atfork([] { liveLock.lock(); }, [] { liveLock.unlock(); },
                   [] {
                     for (SolverProcess* p = firstLive; p; p = p->NextLive()) p->DropInherited();
                     liveLock.unlock();
                   });
    return true;
  }();
  (void)registered;
}

}  // namespace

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
  Stop();
}

void SolverProcess::DropInherited() {
  // The fork's copies only: the helper is the parent's, and the connection stays up for it.
  CloseIfOpen(std::exchange(socket_, -1));
  CloseIfOpen(std::exchange(output_, -1));
  pid_ = -1;
}

// The helper program started with the socket on kHelperSocket, its output on its standard
// output and error, /dev/null as its input, no other descriptor, "/" as its current directory
// (HelperMain says why), the fault signals at their defaults and none blocked. posix_spawn starts it without running any code of this process in
// the child, so no lock that another thread holds can stop it. -1 when it cannot be started,
// with the error in `error`.
pid_t SolverProcess::Spawn(int socket, int output, int& error) const {
  // Above the descriptors that the child sets, so that no step overwrites a later one's source.
  const int childSocket = fcntl(socket, F_DUPFD_CLOEXEC, kHelperSocket + 1);
  const int childOutput = output >= 0 ? fcntl(output, F_DUPFD_CLOEXEC, kHelperSocket + 1) : -1;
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
      posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSIGDEF | POSIX_SPAWN_SETSIGMASK);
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

bool SolverProcess::Start(std::vector<std::string>& notes) {
  int sockets[2];
  if (socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, sockets) != 0) {
    notes.push_back(std::string("no solver process could be made (") + strerror(errno) + "): the solve ran in the caller");
    return false;
  }
  // None of the caller's standard descriptors: its output would go into the requests.
  sockets[0] = AboveStandard(sockets[0]);
  sockets[1] = AboveStandard(sockets[1]);
  // Without a file in memory the solver's output is dropped: it never reaches the caller's.
  int output = memfd_create("linsolver-output", MFD_CLOEXEC);
  if (output < 0) output = open("/dev/null", O_WRONLY | O_CLOEXEC);
  output = AboveStandard(output);
  if (sockets[0] < 0 || sockets[1] < 0) {
    notes.push_back("no solver process could be made (no descriptor): the solve ran in the caller");
    CloseIfOpen(sockets[0]), CloseIfOpen(sockets[1]), CloseIfOpen(output);
    return false;
  }
  pid_t pid = -1;
  if (!program_.empty()) {
    int error = 0;
    pid = Spawn(sockets[1], output, error);
    if (pid < 0) {
      // The path last: a work text cut at its length keeps what happened.
      notes.push_back(std::string("the helper program could not be started (") + strerror(error) +
                      "), the solver process is a fork of the caller: " + program_);
    }
  } else {
    notes.push_back(std::string("no helper program (") + kHelperProgramName +
                    " beside the library) is known: the solver process is a fork of the caller");
  }
  if (pid < 0) {
    pid = fork();
    if (pid == 0) {
      close(sockets[0]);
      HelperMain(sockets[1], output, handler_);
    }
    if (pid < 0) {
      notes.push_back(std::string("no solver process could be made (") + strerror(errno) +
                      "): the solve ran in the caller");
      close(sockets[0]), close(sockets[1]), CloseIfOpen(output);
      return false;
    }
  }
  close(sockets[1]);
  socket_ = sockets[0], output_ = output, pid_ = pid, owner_ = getpid();
  return true;
}

void SolverProcess::Stop() {
  if (pid_ < 0) return;
  const int socket = std::exchange(socket_, -1);
  if (owner_ == getpid()) {
    // Down for every holder of a copy, so that the helper reads the end of its requests; one
    // that does not end at once (stopped, hung, in a solve of another thread) is ended.
    shutdown(socket, SHUT_RDWR);
    close(socket);
    EndWithin(pid_, kStopWaitMs);
  } else {
    close(socket);  // a copy in a process made without the fork handlers; the helper is its parent's
  }
  CloseIfOpen(std::exchange(output_, -1));
  pid_ = -1;
}

SolveResult SolverProcess::Ended(bool late, double deadline) {
  if (late) kill(pid_, SIGKILL);
  // A helper that broke the connection is ending; one that would not is ended.
  int status = 0;
  const bool reaped = EndWithin(pid_, kStopWaitMs, &status) == Wait::kReaped;
  SolveResult result;
  result.status = LP_ERR_SOLVER;
  result.ended = true;
  result.late = late;
  if (reaped && WIFSIGNALED(status)) result.endSignal = WTERMSIG(status);
  result.endedHow = late ? "the solver process did not answer within " + SecondsText(deadline) + " s and was ended"
                         : HowItEnded(status, reaped);
  result.text = result.endedHow;
  if (const std::string line = FirstLine(output_); !line.empty() && !late) result.text += ": " + ShortOutput(line);
  CloseIfOpen(std::exchange(socket_, -1));
  CloseIfOpen(std::exchange(output_, -1));
  pid_ = -1;
  return result;
}

SolveResult SolverProcess::Solve(const SolveRequest& request) {
  if (pid_ >= 0 && owner_ != getpid()) Stop();  // inherited by a copy of the caller
  std::vector<std::string> notes;
  if (pid_ < 0 && !Start(notes)) {
    SolveResult result = handler_(request);
    result.notes = std::move(notes);
    return result;
  }
  // A deadline beyond any run (a limit of centuries) is none.
  const double deadline = SolveDeadline(request.options.timeLimit, margin_);
  const bool bounded = deadline > 0 && deadline < kLongestDeadline;
  Channel c{socket_, bounded ? platform::NowMs() + static_cast<int64_t>(std::ceil(deadline * 1000)) : -1};
  SolveResult result;
  if (!SendRequest(c, request) || !ReadAnswer(c, result)) result = Ended(c.late, deadline);
  result.notes = std::move(notes);
  return result;
}

}  // namespace linsolver
