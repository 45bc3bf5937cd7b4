#include "linsolver/solve_process.h"

#include <errno.h>
#include <fcntl.h>
#include <pthread.h>
#include <signal.h>
#include <spawn.h>
#include <sys/mman.h>
#include <sys/syscall.h>
#include <sys/socket.h>
#include <sys/wait.h>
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
#include <utility>
#include <vector>

#include "linsolver/own_descriptors.h"
#include "linsolver/solve_wire.h"
#include "lp_solve_probl.h"
#include "platform/cancellation.h"
#include "platform/clock.h"

namespace linsolver {

using namespace helper_channel;
using namespace helper_identity;
using namespace helper_serve;

namespace {

namespace owned = own_descriptors;

// What a line of the helper's output may add to a failure text.
constexpr size_t kQuotedOutput = 180;
// How much of the helper's output is read to tell why it ended.
constexpr size_t kOutputRead = 4096;
// Seconds of a deadline that is kept: beyond, a solve has none (and no overflow of the clock).
constexpr double kLongestDeadline = 1e9;
// How long Close waits for a solve in progress on another thread to let go of the helper: that
// solve is woken at once, and ends its helper within twice kStopWaitMs.
constexpr auto kCloseWait = std::chrono::milliseconds(3 * kStopWaitMs);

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
