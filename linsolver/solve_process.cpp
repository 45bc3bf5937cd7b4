#include "linsolver/solve_process.h"

#include <errno.h>
#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/mman.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>
#include <vector>

#include "lp_solve_probl.h"

namespace linsolver {
namespace {

// What the first line of the helper's output may add to a failure text.
constexpr size_t kQuotedOutput = 180;
constexpr int kFaultSignals[] = {SIGABRT, SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGTRAP, SIGSYS};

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

bool WriteAll(int fd, const void* data, size_t size) {
  const char* p = static_cast<const char*>(data);
  while (size > 0) {
    // No SIGPIPE for a helper that has ended: the caller would die of it.
    const ssize_t n = send(fd, p, size, MSG_NOSIGNAL);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    p += n, size -= static_cast<size_t>(n);
  }
  return true;
}

bool ReadAll(int fd, void* data, size_t size) {
  char* p = static_cast<char*>(data);
  while (size > 0) {
    const ssize_t n = recv(fd, p, size, 0);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    p += n, size -= static_cast<size_t>(n);
  }
  return true;
}

template <class T>
bool WriteArray(int fd, std::span<const T> values) {
  return WriteAll(fd, values.data(), values.size_bytes());
}

template <class T>
bool ReadArray(int fd, std::vector<T>& values, int64_t count) {
  if (count < 0) return false;
  values.resize(static_cast<size_t>(count));
  return ReadAll(fd, values.data(), values.size() * sizeof(T));
}

bool SendRequest(int fd, const SolveRequest& r) {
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
  return WriteAll(fd, &h, sizeof h) && WriteArray(fd, r.obj) && WriteArray(fd, r.lb) && WriteArray(fd, r.ub) &&
         WriteArray<int>(fd, in.start) && WriteArray<int>(fd, in.index) && WriteArray<double>(fd, in.value) &&
         WriteArray<double>(fd, in.rowLower) && WriteArray<double>(fd, in.rowUpper) &&
         WriteArray<int>(fd, in.integerColumns);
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

// A fault of the solver ends the helper plainly, whatever the caller has installed or blocked.
void DefaultFaultSignals() {
  sigset_t faults;
  sigemptyset(&faults);
  for (const int sig : kFaultSignals) signal(sig, SIG_DFL), sigaddset(&faults, sig);
  pthread_sigmask(SIG_UNBLOCK, &faults, nullptr);
}

// The forked helper: it keeps only the socket and its output of the caller's descriptors, so
// that it holds no pipe or file of the caller open.
[[noreturn]] void HelperMain(int socket, int output, const SolveHandler& handler) {
  DefaultFaultSignals();
  const int null = open("/dev/null", O_RDONLY);
  if (null >= 0) dup2(null, STDIN_FILENO);
  if (output >= 0) dup2(output, STDOUT_FILENO), dup2(output, STDERR_FILENO);
  if (socket != kHelperSocket && dup2(socket, kHelperSocket) < 0) _exit(1);
  close_range(kHelperSocket + 1, ~0U, 0);
  ServeRequests(kHelperSocket, handler);
}

}  // namespace

void ServeRequests(int socket, const SolveHandler& handler) {
  DefaultFaultSignals();
  for (;;) {
    RequestHeader h{};
    std::vector<double> obj, lb, ub, value, rowLower, rowUpper;
    SolverInput input;
    if (!ReadAll(socket, &h, sizeof h) || !ReadArray(socket, obj, h.numcols) || !ReadArray(socket, lb, h.numcols) ||
        !ReadArray(socket, ub, h.numcols) || !ReadArray(socket, input.start, h.start) ||
        !ReadArray(socket, input.index, h.index) || !ReadArray(socket, input.value, h.index) ||
        !ReadArray(socket, input.rowLower, h.rowLower) || !ReadArray(socket, input.rowUpper, h.rowUpper) ||
        !ReadArray(socket, input.integerColumns, h.integerColumns)) {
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
    if (!WriteAll(socket, &a, sizeof a) || !WriteAll(socket, result.text.data(), result.text.size()) ||
        !WriteArray<double>(socket, result.x)) {
      _exit(0);
    }
  }
}

// The helper program started with the socket on kHelperSocket, its output on its standard
// output and error, /dev/null as its input, no other descriptor, the fault signals at their
// defaults and none blocked. posix_spawn starts it without running any code of this process in
// the child, so no lock that another thread holds can stop it. -1 when it cannot be started.
pid_t SolverProcess::Spawn(int socket, int output) const {
  // Above the descriptors that the child sets, so that no step overwrites a later one's source.
  const int childSocket = fcntl(socket, F_DUPFD_CLOEXEC, kHelperSocket + 1);
  const int childOutput = output >= 0 ? fcntl(output, F_DUPFD_CLOEXEC, kHelperSocket + 1) : -1;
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
      if (posix_spawn(&pid, program.c_str(), &actions, &attributes, argv, environ) != 0) pid = -1;
      posix_spawnattr_destroy(&attributes);
    }
    posix_spawn_file_actions_destroy(&actions);
  }
  if (childSocket >= 0) close(childSocket);
  if (childOutput >= 0) close(childOutput);
  return pid;
}

bool SolverProcess::Start() {
  int sockets[2];
  if (socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, sockets) != 0) return false;
  // Without a file in memory the solver's output is dropped: it never reaches the caller's.
  int output = memfd_create("linsolver-output", MFD_CLOEXEC);
  if (output < 0) output = open("/dev/null", O_WRONLY | O_CLOEXEC);
  const pid_t pid = program_.empty() ? fork() : Spawn(sockets[1], output);
  if (pid < 0) {
    close(sockets[0]), close(sockets[1]);
    if (output >= 0) close(output);
    return false;
  }
  if (pid == 0 && program_.empty()) {
    close(sockets[0]);
    HelperMain(sockets[1], output, handler_);
  }
  close(sockets[1]);
  socket_ = sockets[0], output_ = output, pid_ = pid, owner_ = getpid();
  return true;
}

void SolverProcess::Stop() {
  if (pid_ < 0) return;
  if (owner_ == getpid()) {
    // The helper reads the end of its input and exits.
    close(socket_);
    while (waitpid(pid_, nullptr, 0) < 0 && errno == EINTR) {
    }
  } else {
    close(socket_);  // a forked copy's descriptor; the helper is its parent's
  }
  if (output_ >= 0) close(output_);
  pid_ = -1, socket_ = -1, output_ = -1;
}

SolveResult SolverProcess::Ended() {
  int status = 0;
  pid_t waited;
  do {
    waited = waitpid(pid_, &status, 0);
  } while (waited < 0 && errno == EINTR);
  SolveResult result;
  result.status = LP_ERR_SOLVER;
  result.ended = true;
  // A caller that reaps every child (or ignores SIGCHLD) leaves no status to read.
  result.text = HowItEnded(status, waited == pid_);
  if (const std::string line = FirstLine(output_); !line.empty()) result.text += ": " + ShortOutput(line);
  close(socket_);
  if (output_ >= 0) close(output_);
  pid_ = -1, socket_ = -1, output_ = -1;
  return result;
}

SolveResult SolverProcess::Solve(const SolveRequest& request) {
  if (pid_ >= 0 && owner_ != getpid()) Stop();  // inherited by a fork of the caller
  if (pid_ < 0 && !Start()) return handler_(request);
  if (!SendRequest(socket_, request)) return Ended();
  AnswerHeader a{};
  SolveResult result;
  if (!ReadAll(socket_, &a, sizeof a) || a.textSize < 0 || a.count < 0) return Ended();
  result.text.resize(static_cast<size_t>(a.textSize));
  if (!ReadAll(socket_, result.text.data(), result.text.size()) || !ReadArray(socket_, result.x, a.count))
    return Ended();
  result.status = a.status;
  result.objective = a.objective, result.bound = a.bound, result.gap = a.gap;
  return result;
}

}  // namespace linsolver
