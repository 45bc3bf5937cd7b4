// A calling application of liblinsolver.so, for the tests of installed libraries: it loads the
// library by the name it is given (as a program linked against it, or dlopen, would), then
// takes the steps it is given one by one and writes what it saw into its report, a line each.
//
//   linsolver_caller_probe <report> <library> <step>...
//
// Steps:
//   load           load the library now (else at the first solve)
//   cd=<folder>    change the current directory
//   close-std      close the standard input, output and error
//   solve          a small mixed-integer model: "solve <status> <work text, lines joined by ' | '>"
//   solve-assert   the model on which the packaged solver asserts
//   solve-long     a model that has no solution and keeps CBC busy to its limit of an hour (a
//                  solve that is not cut short hangs its test)
//   helpers        "helpers <program of each child process>"
//   pid            "pid <this process> <each child process>"
//   pidfds         "pidfds <how many descriptors of this process are pidfds>"
//   kill-helper    SIGKILL to each child process that runs linsolver-helper; waits until it ended
//   stop-helper    SIGSTOP to each such child
//   cont-helper    SIGCONT to each stopped such child; waits until it ended (its connection is
//                  gone) or 5 s passed
//   remove=<file>  remove a file
//   fork-sleeper   fork a child that sleeps ten minutes (until the test ends it): "sleeper <pid>"
//   sigchld=<how>  SIGCHLD ignored (ignore), without zombies (nocldwait), or caught by a handler
//                  that reaps every child (reap)
//   cancel-long    solve-long on a thread of its own, cancelled (pthread_cancel) once that
//                  thread waits for the helper's answer: "cancelled <yes|no>"
//   fork-in-long   solve-long on a thread of its own; once that thread waits for the helper's
//                  answer, a child made by fork solves the small model: "child <solve line>",
//                  or "child hung" when it has not ended within two minutes; the long solve is
//                  then cancelled
//   reuse=<kind>   close_range(3, ~0U, 0), as a daemon does, then descriptors of the caller's own
//                  under the freed numbers (kind: socket, a connected pair each; pidfd, of a
//                  child that sleeps ten minutes each; file, a file with a record each); then the
//                  small model solved, and a child forked: "reuse <ok|what the library touched>"
//   atexit-solves  an exit handler (registered now: give it before load) that solves the small
//                  model on four threads at once: "exit-solve <solve line>" each
//   atexit-long    an exit handler (registered now) that waits for the thread of long-thread
//                  and says its "solve" line
//   long-thread    solve-long on a thread of its own; returns once that thread waits for the
//                  helper's answer and the helper is stopped (SIGSTOP), so that the exit
//                  comes certainly in the middle of the solve
//   deny=<calls>   a seccomp filter that fails the system calls named (pidfd_open, close_range,
//                  memfd_create, pidfd_send_signal, waitid; joined by ',') with ENOSYS, as a
//                  container's filter or an older kernel does
//   refuse=<calls> the same with EPERM, as a container's filter that forbids them
//   solves=<n>     the small model n times: "solves <how many gave 0> of <n>"
//   fds            "fds <how many descriptors this process has open>"
//   lose-helper    close_range(3, ~0U, 0) (where it is refused, each number up to 4096), as a
//                  daemon does: the library's descriptors go too
//   zombies        reaps every child that has ended: "zombies <how many>"
//   sleeper-alive  "sleeper-alive <yes|no>" for the last fork-sleeper child
//   reuse-pid      the helper killed and, once reaped (sigchld=reap), its id given to a new
//                  sleeping child through ns_last_pid (a pid namespace of the caller's own):
//                  "reuse-pid <yes|no>"; that child is the one sleeper-alive asks after
//   pipe           a pipe of the caller's (not close-on-exec), kept open
//   pipe-eof       the pipe's writing end closed: "pipe-eof <yes|no>", whether its reader sees the
//                  end within 2 s (no: a process of the library's holds a copy)
//   exit-now       _exit at once (0 when every step so far could be taken): no exit handlers
//   fork-storm=<c>:<s> a thread forks children one after the other while the small model is
//                  solved and its helper killed after each solve (so that a new one is started),
//                  until there have been at least c children and s solves: each child looks
//                  whether it holds a socket, pidfd or memfd:
//                  "fork-storm <children holding one> of <children>, solves <not 0> of <solves>
//                  (holding a socket <n>, a pidfd <n>, a memory file <n>, ended otherwise <n>)"
// Exit code 0 when every step could be taken, 1 otherwise.
#include <dirent.h>
#include <dlfcn.h>
#include <fcntl.h>
#include <linux/filter.h>
#include <linux/seccomp.h>
#include <poll.h>
#include <stddef.h>
#include <sys/prctl.h>
#include <pthread.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "common/testing/child_processes.h"
#include "lp_solve_probl.h"
#include "solver_assert_model.h"

namespace {

using SolveFn = decltype(&LPSolveProbl);

struct Model {
  int numcols = 0, numrows = 0;
  std::vector<double> obj, rhs, lb, ub, matval;
  std::vector<char> sense, ctype;
  std::vector<int> matbeg, matcnt, matind;
  double timeLimit = 100;
};

// min -x1 - x2 subject to x1 + x2 <= 1.5, x integer in [0, 10]: -1.
Model Small() {
  Model m;
  m.numcols = 2, m.numrows = 1;
  m.obj = {-1, -1}, m.lb = {0, 0}, m.ub = {10, 10}, m.ctype = {'I', 'I'};
  m.rhs = {1.5}, m.sense = {'L'};
  m.matbeg = {0, 1}, m.matcnt = {1, 1}, m.matind = {0, 0}, m.matval = {1, 1};
  return m;
}

Model Asserting() {
  Model m;
  m.numcols = ASSERT_MODEL_COLS, m.numrows = ASSERT_MODEL_ROWS;
  m.obj.assign(kAssertObj, kAssertObj + ASSERT_MODEL_COLS);
  m.lb.assign(kAssertLb, kAssertLb + ASSERT_MODEL_COLS);
  m.ub.assign(kAssertUb, kAssertUb + ASSERT_MODEL_COLS);
  m.ctype.assign(kAssertCtype, kAssertCtype + ASSERT_MODEL_COLS);
  m.rhs.assign(kAssertRhs, kAssertRhs + ASSERT_MODEL_ROWS);
  m.sense.assign(kAssertSense, kAssertSense + ASSERT_MODEL_ROWS);
  for (int j = 0; j < ASSERT_MODEL_COLS; ++j) {
    m.matbeg.push_back(kAssertBeg[j]);
    m.matcnt.push_back(kAssertBeg[j + 1] - kAssertBeg[j]);
  }
  m.matind.assign(kAssertInd, kAssertInd + ASSERT_MODEL_NZ);
  m.matval.assign(kAssertVal, kAssertVal + ASSERT_MODEL_NZ);
  return m;
}

// A market split: equalities with random coefficients over 0-1 columns, which hardly any 0-1
// point satisfies.
Model MarketSplit(int rows) {
  Model m;
  const int items = 10 * (rows - 1);
  m.numcols = items, m.numrows = rows;
  m.rhs.assign(static_cast<size_t>(rows), 0.0);
  m.sense.assign(static_cast<size_t>(rows), 'E');
  unsigned state = 11;
  for (int j = 0; j < items; ++j) {
    m.obj.push_back(0), m.lb.push_back(0), m.ub.push_back(1), m.ctype.push_back('B');
    m.matbeg.push_back(j * rows), m.matcnt.push_back(rows);
    for (int i = 0; i < rows; ++i) {
      state = state * 1103515245u + 12345u;
      const double a = static_cast<double>((state >> 8) % 100u);
      m.matind.push_back(i), m.matval.push_back(a);
      m.rhs[static_cast<size_t>(i)] += a;
    }
  }
  for (double& r : m.rhs) r = std::floor(r / 2);
  m.timeLimit = 3600;
  return m;
}

std::string Joined(std::string text) {
  for (size_t at = text.find('\n'); at != std::string::npos; at = text.find('\n', at))
    text.replace(at, 1, " | ");
  return text;
}

std::vector<pid_t> Helpers() { return testing_support::ChildrenRunning("linsolver-helper"); }

struct Solve {
  SolveFn solve;
  Model model;
  int status = 0;
  std::string work;
};

int Run(Solve& s) {
  Model& m = s.model;
  std::vector<double> x(static_cast<size_t>(m.numcols));
  double objval = 0, bound = 0, gap = 0;
  char work[256] = {};
  s.status = s.solve("", 1, -1, 0, 0, work, m.timeLimit, 0.0, m.numcols, m.numrows, 0, m.obj.data(), m.rhs.data(),
                     m.sense.data(), m.matbeg.data(), m.matcnt.data(), m.matind.data(), m.matval.data(), m.lb.data(),
                     m.ub.data(), m.ctype.data(), nullptr, x.data(), &objval, &bound, &gap, 0);
  s.work = work;
  return s.status;
}

// Whether thread `tid` of this process is in a system call that waits (poll or a receive).
bool Waiting(pid_t tid) {
  std::ifstream file("/proc/self/task/" + std::to_string(tid) + "/syscall");
  long call = -1;
  file >> call;
  return call == SYS_poll || call == SYS_ppoll || call == SYS_recvfrom;
}

struct LongSolveThread {
  Solve* solve;
  std::atomic<pid_t> tid{0};
};

// How long the probe waits for what comes at once on an idle machine (a helper started, a
// thread inside its solve): only a hang takes longer, also in a sanitizer build on a busy one.
constexpr unsigned kHangSeconds = 120;
constexpr auto kHang = std::chrono::seconds(kHangSeconds);

// Whether the thread of `state` is certainly inside its solve: a helper is there and the thread
// waits for its answer. Waits for it up to kHang.
bool Inside(const LongSolveThread& state) {
  for (const auto until = std::chrono::steady_clock::now() + kHang; std::chrono::steady_clock::now() < until;) {
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
    if (state.tid != 0 && !Helpers().empty() && Waiting(state.tid)) return true;
  }
  return false;
}

// Starts `state`'s solve on a thread of its own and waits until it is certainly inside the
// solve. False when it never got there.
bool StartInside(pthread_t& thread, LongSolveThread& state) {
  auto body = [](void* arg) -> void* {
    auto* state = static_cast<LongSolveThread*>(arg);
    state->tid = static_cast<pid_t>(syscall(SYS_gettid));
    Run(*state->solve);
    return nullptr;
  };
  if (pthread_create(&thread, nullptr, body, &state) != 0) return false;
  return Inside(state);
}

// What a solve says in the report: "<status> <work text, lines joined by ' | '>".
std::string SolveLine(Solve& s) {
  Run(s);
  return std::to_string(s.status) + " " + Joined(s.work);
}

// The caller's own descriptors under the numbers that close_range freed, of one kind; whether
// each is still the caller's, untouched.
struct CallerDescriptors {
  std::string kind;
  std::vector<int> fds, peers;  // socket: each pair
  std::vector<pid_t> sleepers;  // pidfd: the child each names
  std::string folder;           // file: where the files are

  static constexpr const char* kRecord = "the caller's record\n";

  bool Make(int count) {
    for (int i = 0; i < count; ++i) {
      if (kind == "socket") {
        int pair[2];
        if (socketpair(AF_UNIX, SOCK_STREAM, 0, pair) != 0) return false;
        fds.push_back(pair[0]), peers.push_back(pair[1]);
      } else if (kind == "pidfd") {
        const pid_t sleeper = fork();
        if (sleeper == 0) {
          sleep(600);
          _exit(0);
        }
        const int fd = static_cast<int>(syscall(SYS_pidfd_open, sleeper, 0));
        if (fd < 0) return false;
        fds.push_back(fd), sleepers.push_back(sleeper);
      } else if (kind == "file") {
        const std::string path = folder + "/record" + std::to_string(i);
        const int fd = open(path.c_str(), O_RDWR | O_CREAT | O_TRUNC, 0600);
        if (fd < 0 || write(fd, kRecord, std::strlen(kRecord)) < 0) return false;
        fds.push_back(fd);
      } else {
        return false;
      }
    }
    return true;
  }

  // The descriptors that are no longer open (a forked child asks this).
  std::string Closed() const {
    std::string closed;
    for (const int fd : fds)
      if (fcntl(fd, F_GETFD) < 0) closed += " closed:" + std::to_string(fd);
    return closed;
  }

  // Empty when every descriptor is the caller's as it made it; else what was touched.
  std::string Touched() const {
    std::string touched = Closed();
    for (size_t i = 0; i < fds.size(); ++i) {
      const int fd = fds[i];
      if (fcntl(fd, F_GETFD) < 0) continue;
      char byte;
      if (kind == "socket" && recv(peers[i], &byte, 1, MSG_DONTWAIT | MSG_PEEK) != -1)
        touched += " written:" + std::to_string(fd);
      if (kind == "socket" && recv(fd, &byte, 1, MSG_DONTWAIT | MSG_PEEK) == 0) touched += " shut:" + std::to_string(fd);
      if (kind == "pidfd") {
        siginfo_t info{};
        if (waitid(P_PIDFD, static_cast<id_t>(fd), &info, WEXITED | WNOHANG | WNOWAIT) != 0 || info.si_pid != 0)
          touched += " child-ended:" + std::to_string(fd);
      }
      if (kind == "file") {
        char text[64] = {};
        struct stat st {};
        if (fstat(fd, &st) != 0 || st.st_size != static_cast<off_t>(std::strlen(kRecord)) ||
            pread(fd, text, sizeof text - 1, 0) < 0 || std::string(text) != kRecord)
          touched += " written:" + std::to_string(fd);
      }
    }
    return touched;
  }

  void End() const {
    for (const pid_t sleeper : sleepers) kill(sleeper, SIGKILL), waitpid(sleeper, nullptr, 0);
  }
};

// Fails the named system calls with `error` from now on (and in every child).
bool Deny(const std::string& calls, int error) {
  std::vector<sock_filter> program{BPF_STMT(BPF_LD | BPF_W | BPF_ABS, offsetof(seccomp_data, nr))};
  std::vector<long> numbers;
  for (size_t at = 0; at <= calls.size();) {
    const size_t end = std::min(calls.find(',', at), calls.size());
    const std::string name = calls.substr(at, end - at);
    at = end + 1;
    if (name == "pidfd_open") numbers.push_back(SYS_pidfd_open);
    else if (name == "close_range") numbers.push_back(SYS_close_range);
    else if (name == "memfd_create") numbers.push_back(SYS_memfd_create);
    else if (name == "pidfd_send_signal") numbers.push_back(SYS_pidfd_send_signal);
    else if (name == "waitid") numbers.push_back(SYS_waitid);
    else return false;
  }
  for (const long nr : numbers) {
    program.push_back(BPF_JUMP(BPF_JMP | BPF_JEQ | BPF_K, static_cast<__u32>(nr), 0, 1));
    program.push_back(BPF_STMT(BPF_RET | BPF_K, SECCOMP_RET_ERRNO | static_cast<__u32>(error)));
  }
  program.push_back(BPF_STMT(BPF_RET | BPF_K, SECCOMP_RET_ALLOW));
  const sock_fprog filter{static_cast<unsigned short>(program.size()), program.data()};
  return prctl(PR_SET_NO_NEW_PRIVS, 1, 0, 0, 0) == 0 && prctl(PR_SET_SECCOMP, SECCOMP_MODE_FILTER, &filter) == 0;
}

// The descriptors of a helper's kinds.
enum HeldKind { kHoldsNone, kHoldsSocket, kHoldsPidfd, kHoldsMemoryFile };

// Which kind of a helper's descriptors this process holds, the first found: a socket, a pidfd
// or a memory file (async-signal-safe: a child forked from a thread asks it).
int HeldHelperKind() {
  const int dir = open("/proc/self/fd", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (dir < 0) return kHoldsNone;
  alignas(dirent64) char entries[4096];
  int held = kHoldsNone;
  long n = 0;
  while (held == kHoldsNone && (n = syscall(SYS_getdents64, dir, entries, sizeof entries)) > 0) {
    for (long at = 0; at < n && held == kHoldsNone;) {
      const auto* entry = reinterpret_cast<const dirent64*>(entries + at);
      at += entry->d_reclen;
      if (entry->d_name[0] == '.') continue;
      char link[256] = {};
      if (readlinkat(dir, entry->d_name, link, sizeof link - 1) <= 0) continue;
      if (std::strncmp(link, "socket:", 7) == 0) held = kHoldsSocket;
      else if (std::strstr(link, "pidfd")) held = kHoldsPidfd;
      else if (std::strncmp(link, "/memfd:", 7) == 0) held = kHoldsMemoryFile;
    }
  }
  close(dir);
  return held;
}

int OpenDescriptors() {
  int count = 0;
  std::error_code ec;
  for (auto it = std::filesystem::directory_iterator("/proc/self/fd", ec); !ec && it != std::filesystem::directory_iterator();
       it.increment(ec))
    ++count;
  return count - 1;  // the listing's own
}

// Sends SIGKILL to each helper and waits until it has ended (a zombie, or reaped by the caller).
void KillHelpers() {
  // A child that ends while /proc is read makes the read fail: read again.
  std::vector<pid_t> helpers;
  for (int i = 0; i < 10; ++i) {
    try {
      helpers = Helpers();
      break;
    } catch (const std::exception&) {
    }
  }
  for (const pid_t pid : helpers) {
    kill(pid, SIGKILL);
    for (int i = 0; i < 500; ++i) {
      char state = 0;
      try {
        state = testing_support::ProcessState(pid);
      } catch (const std::exception&) {
      }
      if (state == 'Z' || state == 0) break;
      std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
  }
}

// What the exit handlers of the probe use: they run after main has returned.
struct AtExit {
  SolveFn solve = nullptr;
  std::string report;
  Solve longSolve{nullptr, {}, 0, ""};
  LongSolveThread longState{&longSolve, {}};
  pthread_t longThread{};
  bool longStarted = false;
};
AtExit* atExit = nullptr;

void Say(const std::string& report, const std::string& line) {
  if (std::FILE* file = std::fopen(report.c_str(), "a")) {
    std::fprintf(file, "%s\n", line.c_str());
    std::fclose(file);
  }
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 3) return 2;
  std::FILE* report = std::fopen(argv[1], "a");
  if (!report) return 2;
  auto say = [&report](const std::string& line) {
    std::fprintf(report, "%s\n", line.c_str());
    std::fflush(report);
  };
  const std::string library = argv[2];
  void* handle = nullptr;
  auto load = [&]() -> SolveFn {
    if (!handle) handle = dlopen(library.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (!handle) say(std::string("cannot load: ") + dlerror());
    atExit->solve = handle ? reinterpret_cast<SolveFn>(dlsym(handle, "LPSolveProbl")) : nullptr;
    return atExit->solve;
  };
  bool ok = true;
  pid_t sleeper = -1;
  int pipeEnds[2] = {-1, -1};
  atExit = new AtExit;  // never destroyed: the exit handlers use it
  atExit->report = argv[1];
  for (int a = 3; a < argc; ++a) {
    const std::string step = argv[a];
    if (step == "load") {
      ok = load() && ok;
    } else if (step.starts_with("cd=")) {
      ok = chdir(step.c_str() + 3) == 0 && ok;
    } else if (step == "close-std") {
      close(STDIN_FILENO), close(STDOUT_FILENO), close(STDERR_FILENO);
    } else if (step == "solve" || step == "solve-assert" || step == "solve-long") {
      const SolveFn solve = load();
      if (!solve) return 1;
      Solve s{solve, step == "solve" ? Small() : step == "solve-assert" ? Asserting() : MarketSplit(6), 0, ""};
      const int status = Run(s);
      say("solve " + std::to_string(status) + " " + Joined(s.work));
    } else if (step.starts_with("sigchld=")) {
      struct sigaction action {};
      const std::string how = step.substr(8);
      action.sa_handler = how == "reap" ? testing_support::ReapEveryChild : how == "ignore" ? SIG_IGN : SIG_DFL;
      action.sa_flags = how == "nocldwait" ? SA_NOCLDWAIT : how == "reap" ? SA_RESTART : 0;
      ok = sigaction(SIGCHLD, &action, nullptr) == 0 && ok;
    } else if (step == "cancel-long") {
      const SolveFn solve = load();
      if (!solve) return 1;
      Solve s{solve, MarketSplit(6), 0, ""};
      LongSolveThread state{&s, {}};
      pthread_t thread;
      auto body = [](void* arg) -> void* {
        auto* state = static_cast<LongSolveThread*>(arg);
        state->tid = static_cast<pid_t>(syscall(SYS_gettid));
        Run(*state->solve);
        return nullptr;
      };
      if (pthread_create(&thread, nullptr, body, &state) != 0) return 1;
      // Cancelled only once it is certainly inside the solve.
      const bool inside = Inside(state);
      pthread_cancel(thread);
      void* end = nullptr;
      pthread_join(thread, &end);
      ok = inside && ok;
      say(std::string("cancelled ") + (end == PTHREAD_CANCELED ? "yes" : "no"));
    } else if (step == "fork-in-long") {
      const SolveFn solve = load();
      if (!solve) return 1;
      Solve s{solve, MarketSplit(6), 0, ""};
      LongSolveThread state{&s, {}};
      pthread_t thread;
      ok = StartInside(thread, state) && ok;
      std::fflush(report);
      const pid_t child = fork();
      if (child == 0) {
        alarm(kHangSeconds);
        Solve small{solve, Small(), 0, ""};
        Say(argv[1], "child " + SolveLine(small));
        _exit(0);
      }
      int status = 0;
      waitpid(child, &status, 0);
      if (WIFSIGNALED(status)) say("child hung");
      pthread_cancel(thread);
      pthread_join(thread, nullptr);
    } else if (step.starts_with("reuse=")) {
      const SolveFn solve = load();
      if (!solve) return 1;
      CallerDescriptors mine{step.substr(6), {}, {}, {}, std::filesystem::path(argv[1]).parent_path().string()};
      std::fclose(report);
      close_range(3, ~0U, 0);
      report = std::fopen(argv[1], "a");
      if (!report) return 2;
      if (!mine.Make(12)) {
        say("reuse: cannot make the descriptors");
        return 1;
      }
      Solve small{solve, Small(), 0, ""};
      say("solve " + SolveLine(small));
      const pid_t child = fork();
      if (child == 0) _exit(mine.Closed().empty() ? 0 : 1);
      int status = 0;
      waitpid(child, &status, 0);
      std::string touched = mine.Touched();
      if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) touched += " in-the-child";
      say("reuse " + (touched.empty() ? std::string("ok") : touched.substr(1)));
      mine.End();
    } else if (step == "atexit-solves") {
      atexit([] {
        std::vector<std::thread> threads;
        std::vector<std::string> lines(4);
        for (size_t i = 0; i < lines.size(); ++i) {
          threads.emplace_back([&lines, i] {
            Solve small{atExit->solve, Small(), 0, ""};
            lines[i] = SolveLine(small);
          });
        }
        for (std::thread& t : threads) t.join();
        for (const std::string& line : lines) Say(atExit->report, "exit-solve " + line);
      });
    } else if (step == "atexit-long") {
      atexit([] {
        if (!atExit->longStarted) return;
        pthread_join(atExit->longThread, nullptr);
        Say(atExit->report, "solve " + std::to_string(atExit->longSolve.status) + " " + Joined(atExit->longSolve.work));
      });
    } else if (step == "long-thread") {
      const SolveFn solve = load();
      if (!solve) return 1;
      atExit->longSolve = Solve{solve, MarketSplit(6), 0, ""};
      atExit->longStarted = StartInside(atExit->longThread, atExit->longState);
      ok = atExit->longStarted && ok;
      for (const pid_t pid : Helpers()) kill(pid, SIGSTOP);
    } else if (step == "helpers") {
      std::string line = "helpers";
      for (const pid_t pid : testing_support::ChildProcesses()) line += " " + testing_support::ProgramOf(pid);
      say(line);
    } else if (step == "pidfds") {
      int pidfds = 0;
      for (const auto& fd : std::filesystem::directory_iterator("/proc/self/fd")) {
        std::error_code ec;
        if (std::filesystem::read_symlink(fd.path(), ec).string().find("pidfd") != std::string::npos) ++pidfds;
      }
      say("pidfds " + std::to_string(pidfds));
    } else if (step == "pid") {
      std::string line = "pid " + std::to_string(getpid());
      for (const pid_t pid : testing_support::ChildProcesses()) line += " " + std::to_string(pid);
      say(line);
    } else if (step == "kill-helper" || step == "stop-helper") {
      const std::vector<pid_t> helpers = Helpers();
      ok = !helpers.empty() && ok;
      for (const pid_t pid : helpers) {
        kill(pid, step == "kill-helper" ? SIGKILL : SIGSTOP);
        // Ended (left for the library to wait for), or stopped.
        const char awaited = step == "kill-helper" ? 'Z' : 'T';
        for (int i = 0; i < 500 && testing_support::ProcessState(pid) != awaited; ++i)
          std::this_thread::sleep_for(std::chrono::milliseconds(10));
      }
    } else if (step == "cont-helper") {
      for (const pid_t pid : Helpers()) {
        if (testing_support::ProcessState(pid) != 'T') continue;
        kill(pid, SIGCONT);
        for (int i = 0; i < 500 && testing_support::ProcessState(pid) != 'Z' && kill(pid, 0) == 0; ++i)
          std::this_thread::sleep_for(std::chrono::milliseconds(10));
      }
    } else if (step.starts_with("remove=")) {
      std::error_code ec;
      ok = std::filesystem::remove(step.substr(7), ec) && ok;
    } else if (step == "fork-sleeper") {
      sleeper = fork();
      if (sleeper == 0) {
        sleep(600);
        _exit(0);
      }
      say("sleeper " + std::to_string(sleeper));
    } else if (step == "exit-now") {
      std::fclose(report);
      _exit(ok ? 0 : 1);
    } else if (step.starts_with("deny=")) {
      ok = Deny(step.substr(5), ENOSYS) && ok;
    } else if (step.starts_with("refuse=")) {
      ok = Deny(step.substr(7), EPERM) && ok;
    } else if (step.starts_with("solves=")) {
      const SolveFn solve = load();
      if (!solve) return 1;
      const int n = std::stoi(step.substr(7));
      int solved = 0;
      for (int i = 0; i < n; ++i) {
        Solve small{solve, Small(), 0, ""};
        solved += Run(small) == 0;
      }
      say("solves " + std::to_string(solved) + " of " + std::to_string(n));
    } else if (step == "fds") {
      say("fds " + std::to_string(OpenDescriptors()));
    } else if (step == "lose-helper") {
      std::fclose(report);
      if (close_range(3, ~0U, 0) != 0)
        for (int fd = 3; fd < 4096; ++fd) close(fd);
      pipeEnds[0] = pipeEnds[1] = -1;
      report = std::fopen(argv[1], "a");
      if (!report) return 2;
    } else if (step == "zombies") {
      int zombies = 0;
      while (waitpid(-1, nullptr, WNOHANG) > 0) ++zombies;
      say("zombies " + std::to_string(zombies));
    } else if (step == "sleeper-alive") {
      const bool alive = sleeper > 0 && waitpid(sleeper, nullptr, WNOHANG) == 0 && kill(sleeper, 0) == 0;
      say(std::string("sleeper-alive ") + (alive ? "yes" : "no"));
    } else if (step == "reuse-pid") {
      const std::vector<pid_t> helpers = Helpers();
      bool reused = false;
      if (helpers.size() == 1) {
        const pid_t helper = helpers[0];
        kill(helper, SIGKILL);
        for (const auto until = std::chrono::steady_clock::now() + kHang;
             kill(helper, 0) == 0 && std::chrono::steady_clock::now() < until;)
          std::this_thread::sleep_for(std::chrono::milliseconds(2));
        std::ofstream("/proc/sys/kernel/ns_last_pid") << helper - 1;
        sleeper = fork();
        if (sleeper == 0) {
          sleep(600);
          _exit(0);
        }
        reused = sleeper == helper;
      }
      say(std::string("reuse-pid ") + (reused ? "yes" : "no"));
    } else if (step == "pipe") {
      ok = pipe(pipeEnds) == 0 && ok;
    } else if (step == "pipe-eof") {
      close(pipeEnds[1]);
      pollfd p{pipeEnds[0], POLLIN, 0};
      char byte;
      const bool eof = poll(&p, 1, 2000) == 1 && read(pipeEnds[0], &byte, 1) == 0;
      say(std::string("pipe-eof ") + (eof ? "yes" : "no"));
    } else if (step.starts_with("fork-storm=")) {
      // As many events as asked for, however long a busy machine takes for them.
      int wantChildren = 0, wantSolves = 0;
      if (std::sscanf(step.c_str() + 11, "%d:%d", &wantChildren, &wantSolves) != 2) {
        say("fork-storm: <children>:<solves> expected");
        return 1;
      }
      const SolveFn solve = load();
      if (!solve) return 1;
      std::fflush(report);
      std::atomic<bool> stop{false};
      std::atomic<int> children{0}, holding{0};
      std::atomic<int> held[4] = {};  // by kind; [0]: children that ended otherwise
      std::thread forks([&] {
        while (!stop) {
          const pid_t child = fork();
          if (child == 0) _exit(HeldHelperKind());
          if (child < 0) continue;
          int status = 0;
          waitpid(child, &status, 0);
          ++children;
          if (!WIFEXITED(status) || WEXITSTATUS(status) != kHoldsNone) {
            ++holding;
            ++held[WIFEXITED(status) && WEXITSTATUS(status) <= kHoldsMemoryFile ? WEXITSTATUS(status) : 0];
          }
        }
      });
      int solves = 0, failed = 0;
      while (solves < wantSolves || children < wantChildren) {
        Solve small{solve, Small(), 0, ""};
        ++solves;
        failed += Run(small) != 0;
        KillHelpers();
      }
      stop = true;
      forks.join();
      say("fork-storm " + std::to_string(holding) + " of " + std::to_string(children) + ", solves " +
          std::to_string(failed) + " of " + std::to_string(solves) + " (holding a socket " +
          std::to_string(held[kHoldsSocket]) + ", a pidfd " + std::to_string(held[kHoldsPidfd]) +
          ", a memory file " + std::to_string(held[kHoldsMemoryFile]) + ", ended otherwise " +
          std::to_string(held[0]) + ")");
    } else {
      say("unknown step " + step);
      ok = false;
    }
  }
  std::fclose(report);
  return ok ? 0 : 1;
}
