// The helper process as a calling application meets it: it never holds up or outlives its
// caller, a helper that stops answering is given up at the solve's deadline, and each
// fallback keeps the caller alive. Each case runs with the helper as a program of its own
// (the stand-in helper program) and as a fork of the caller.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/resource.h>
#include <sys/syscall.h>
#include <sys/time.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "common/testing/child_processes.h"
#include "common/testing/test_dir.h"
#include "linsolver/solve_process.h"
#include "linsolver/tests/stand_in_solver.h"
#include "lp_solve_probl.h"

namespace fs = std::filesystem;

namespace {

using linsolver::SolveResult;
using linsolver::SolverProcess;
using stand_in::Model;
using stand_in::StandIn;

struct Source {
  const char* name;
  const char* program;  // empty: the helper is a fork of the caller
};

void PrintTo(const Source& s, std::ostream* os) { *os << s.name; }

class HelperLifetime : public ::testing::TestWithParam<Source> {};

// What only a hang reaches, also in a sanitizer build on a busy machine (where a helper takes
// seconds to start); below the tests' own limit (CMakeLists.txt). Whatever is meant to happen
// at once is awaited this long: no test measures how fast it came.
constexpr double kHangSeconds = 120;

double SecondsSince(std::chrono::steady_clock::time_point start) {
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

// Waits up to `seconds` for `pid` (a child of this process) to end, and waits for it; its
// status, or -1 when it had to be killed.
int EndOf(pid_t pid, double seconds) {
  const auto start = std::chrono::steady_clock::now();
  int status = 0;
  while (SecondsSince(start) < seconds) {
    if (waitpid(pid, &status, WNOHANG) == pid) return status;
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  kill(pid, SIGKILL);
  waitpid(pid, nullptr, 0);
  return -1;
}

// Waits up to `seconds` for `pid` (a child of this process) to end, and waits for it.
bool EndsWithin(pid_t pid, double seconds) { return EndOf(pid, seconds) != -1; }

// Runs `caller` in a child process (as a calling application of its own) and returns its exit
// status, or -1 when it did not exit normally (or hung).
int RunAsCaller(const std::function<int()>& caller) {
  const pid_t pid = fork();
  if (pid == 0) _exit(caller());
  if (pid < 0) return -1;
  const int status = EndOf(pid, kHangSeconds);
  return status != -1 && WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// The helper that process `caller` started, once it is there.
pid_t HelperOf(pid_t caller) {
  const auto start = std::chrono::steady_clock::now();
  while (SecondsSince(start) < kHangSeconds) {
    const std::vector<pid_t> children = testing_support::ChildProcesses(caller);
    if (!children.empty()) return children.front();
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  return -1;
}

// Whether process `pid` sleeps (the stand-in's long solve), read from its system call.
bool Sleeps(pid_t pid) {
  std::ifstream file("/proc/" + std::to_string(pid) + "/syscall");
  long call = -1;
  file >> call;
  return call == SYS_clock_nanosleep || call == SYS_nanosleep;
}

// A daemon's standard descriptors are closed: the connection to the helper must take none of
// them in the caller (the caller's own output would go into the requests) nor in the helper.
TEST_P(HelperLifetime, ACallerWithoutStandardDescriptorsGetsItsAnswers) {
  const int code = RunAsCaller([] {
    close(STDIN_FILENO), close(STDOUT_FILENO), close(STDERR_FILENO);
    SolverProcess process(StandIn, GetParam().program);
    Model ok(6);
    if (process.Solve(ok.request).status != LP_SOLVED) return 1;
    // Whatever the caller writes to its standard output and error goes nowhere near the helper.
    const char noise[] = "the caller's own output\n";
    if (write(STDOUT_FILENO, noise, sizeof noise) > 0 || write(STDERR_FILENO, noise, sizeof noise) > 0) return 2;
    const SolveResult r = process.Solve(ok.request);
    return r.status == LP_SOLVED && r.x.size() == 6 && r.text == "CBC: optimal" ? 0 : 3;
  });
  EXPECT_EQ(code, 0);
}

// The sockets among this process's descriptors.
int OpenSockets() {
  int sockets = 0;
  std::error_code ec;
  for (const auto& fd : fs::directory_iterator("/proc/self/fd", ec))
    if (fs::read_symlink(fd.path(), ec).string().starts_with("socket:")) ++sockets;
  return sockets;
}

// A caller that forks a worker and then ends: its end is not held up by the worker, which
// holds no copy of the connection. The worker lives until the test ends it: an end held up by
// it is a hang.
TEST_P(HelperLifetime, AForkedChildDoesNotHoldUpTheCallersExit) {
  struct Worker {
    pid_t pid;
    int sockets;  // that it holds
  };
  int pipeEnds[2];
  ASSERT_EQ(pipe(pipeEnds), 0);
  const int code = RunAsCaller([&pipeEnds] {
    // Destroyed at exit, as the library's own is.
    static SolverProcess process(StandIn, GetParam().program);
    Model ok(6);
    if (process.Solve(ok.request).status != LP_SOLVED) return 1;
    if (fork() == 0) {
      const Worker worker{getpid(), OpenSockets()};
      if (write(pipeEnds[1], &worker, sizeof worker) != sizeof worker) _exit(1);
      pause();
      _exit(0);
    }
    std::exit(0);
  });
  Worker worker{-1, -1};
  close(pipeEnds[1]);
  if (read(pipeEnds[0], &worker, sizeof worker) == sizeof worker && worker.pid > 0) kill(worker.pid, SIGKILL);
  close(pipeEnds[0]);
  EXPECT_EQ(code, 0) << "-1: the caller's end was held up";
  EXPECT_EQ(worker.sockets, 0);
}

// A caller killed in the middle of a long solve (an hour): its helper ends too, at once.
TEST_P(HelperLifetime, AKilledCallersHelperEnds) {
  // The helper, orphaned, becomes this process's child, so that its end can be waited for.
  ASSERT_EQ(prctl(PR_SET_CHILD_SUBREAPER, 1), 0);
  const pid_t caller = fork();
  ASSERT_GE(caller, 0);
  if (caller == 0) {
    SolverProcess process(StandIn, GetParam().program);
    Model longSolve(stand_in::kLongSolveColumns);
    process.Solve(longSolve.request);
    _exit(0);
  }
  const pid_t helper = HelperOf(caller);
  // Inside the solve.
  const auto start = std::chrono::steady_clock::now();
  while (helper > 0 && !Sleeps(helper) && SecondsSince(start) < kHangSeconds)
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  const bool solving = helper > 0 && Sleeps(helper);
  kill(caller, SIGKILL);
  waitpid(caller, nullptr, 0);
  ASSERT_GT(helper, 0);
  EXPECT_TRUE(solving) << "the helper never began the long solve";
  EXPECT_TRUE(EndsWithin(helper, kHangSeconds)) << "the helper solved on";
  prctl(PR_SET_CHILD_SUBREAPER, 0);
}

// A helper that stops answering (stopped from outside, or a solve that runs on) is given up at
// the solve's deadline: the solve fails as by a helper that died, the next one gets a new
// helper, and a stopped helper does not hold up the end of its caller either.
TEST_P(HelperLifetime, AHelperThatStopsAnsweringIsGivenUpAtTheDeadline) {
  for (const bool stopped : {true, false}) {
    SCOPED_TRACE(stopped ? "stopped" : "solving on");
    auto process = std::make_unique<SolverProcess>(StandIn, GetParam().program);
    process->SetDeadlineMargin(0.5);
    // The solves that answer keep their limit of 100 s (a deadline of 300.5 s): a helper that
    // a busy machine starts slowly is not given up.
    Model ok(6), late(6), slow(stand_in::kLongSolveColumns);
    late.request.options.timeLimit = slow.request.options.timeLimit = 0.1;
    ASSERT_EQ(process->Solve(ok.request).status, LP_SOLVED);
    const pid_t first = process->HelperPid();
    if (stopped) kill(first, SIGSTOP);
    auto start = std::chrono::steady_clock::now();
    const SolveResult r = process->Solve(stopped ? late.request : slow.request);
    EXPECT_LT(SecondsSince(start), kHangSeconds);
    EXPECT_EQ(r.status, LP_ERR_SOLVER);
    EXPECT_TRUE(r.ended && r.late);
    EXPECT_EQ(r.text, "the solver process did not answer within 0.8 s and was ended");
    EXPECT_EQ(testing_support::ProcessState(first), 0) << "the helper given up is gone";
    EXPECT_EQ(process->Solve(ok.request).status, LP_SOLVED);
    EXPECT_NE(process->HelperPid(), first);
    kill(process->HelperPid(), SIGSTOP);
    start = std::chrono::steady_clock::now();
    process.reset();
    EXPECT_LT(SecondsSince(start), kHangSeconds);
  }
}

// The caller's end (Close, as at exit()) while another thread solves: the solving thread is
// woken and ends and reaps its helper; Close touches nothing else. Close is held between waking
// that solve and waiting for it until the solve has come back, so that the solving thread has
// certainly reaped the helper first (the interleaving in which a pid already reaped could be
// waited for and signalled). The caller's other children are neither reaped nor signalled.
TEST_P(HelperLifetime, ACloseDuringASolveTouchesNothingButItsHelper) {
  const int code = RunAsCaller([] {
    const pid_t ended = fork();  // a child that has ended, for the caller to wait for
    if (ended == 0) _exit(7);
    const pid_t sleeper = fork();  // one that lives on
    if (sleeper == 0) {
      sleep(30);
      _exit(0);
    }
    if (ended < 0 || sleeper < 0) return 10;
    while (testing_support::ProcessState(ended) != 'Z') std::this_thread::sleep_for(std::chrono::milliseconds(5));
    auto process = std::make_unique<SolverProcess>(StandIn, GetParam().program);
    std::atomic<bool> solveBack{false};
    SolveResult cut;
    std::thread solving([&] {
      Model longSolve(stand_in::kLongSolveColumns);
      cut = process->Solve(longSolve.request);
      solveBack = true;
    });
    // The helper is there once its pid is: the solve then talks to it.
    while (process->HelperPid() < 0) std::this_thread::sleep_for(std::chrono::milliseconds(5));
    bool solveCameFirst = false;
    process->SetClosePause([&] {
      for (int i = 0; i < 500 && !solveBack; ++i) std::this_thread::sleep_for(std::chrono::milliseconds(10));
      solveCameFirst = solveBack;
    });
    process.reset();
    solving.join();
    int result = 0;
    if (!solveCameFirst) result |= 1;
    if (cut.status != LP_ERR_CLOSED || cut.ended || cut.text.find("cut short") == std::string::npos) result |= 2;
    int status = 0;
    if (waitpid(ended, &status, WNOHANG) != ended || !WIFEXITED(status) || WEXITSTATUS(status) != 7) result |= 4;
    if (testing_support::ProcessState(sleeper) != 'S') result |= 8;
    kill(sleeper, SIGKILL);
    waitpid(sleeper, nullptr, 0);
    return result;
  });
  EXPECT_EQ(code, 0) << "1: the solve did not come back first, 2: its result, 4: the caller's ended child was "
                        "reaped, 8: its living child was signalled";
}

// exit() called on the solving thread itself, from a signal handler that interrupted the wait
// for the helper's answer: the close does not wait for the thread it runs on (it never comes to
// the pause between waking a solve and waiting for it), and the helper ends on the
// connection's end.
TEST_P(HelperLifetime, ACloseOnTheSolvingThreadDoesNotWaitForItself) {
  static SolverProcess* process = nullptr;
  static volatile sig_atomic_t waited = 0;
  const pid_t caller = fork();
  ASSERT_GE(caller, 0);
  if (caller == 0) {
    process = new SolverProcess(StandIn, GetParam().program);
    process->SetClosePause([] { waited = 1; });
    struct sigaction onAlarm {};
    onAlarm.sa_handler = [](int) {
      process->Close();
      _exit(waited ? 1 : 0);
    };
    sigaction(SIGALRM, &onAlarm, nullptr);
    Model longSolve(stand_in::kLongSolveColumns);
    process->Solve(longSolve.request);
    _exit(2);
  }
  // The signal once the solve waits for the helper's answer: the helper is in its long solve.
  const pid_t helper = HelperOf(caller);
  const auto start = std::chrono::steady_clock::now();
  while (helper > 0 && !Sleeps(helper) && SecondsSince(start) < kHangSeconds)
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  const bool solving = helper > 0 && Sleeps(helper);
  kill(caller, SIGALRM);
  const int status = EndOf(caller, kHangSeconds);
  EXPECT_TRUE(solving) << "the helper never began the long solve";
  EXPECT_EQ(status != -1 && WIFEXITED(status) ? WEXITSTATUS(status) : -1, 0)
      << "1: the close waited for its own thread, 2: the solve came back, -1: it hung";
}

// The same at any moment of a solve, also while it starts or ends its helper (under the lock
// that Close takes): a timer's handler closes at moments spread over the first solves.
TEST_P(HelperLifetime, ACloseOnTheSolvingThreadAtAnyMomentEnds) {
  static SolverProcess* process = nullptr;
  int hung = 0;
  for (int round = 0; round < 40; ++round) {
    const pid_t pid = fork();
    if (pid == 0) {
      process = new SolverProcess(StandIn, GetParam().program);
      signal(SIGALRM, [](int) {
        process->Close();
        _exit(0);
      });
      const itimerval timer{{0, 0}, {0, 250 * (round + 1)}};
      setitimer(ITIMER_REAL, &timer, nullptr);
      Model ok(6);
      for (;;) process->Solve(ok.request);
    }
    if (!EndsWithin(pid, kHangSeconds)) ++hung;
  }
  EXPECT_EQ(hung, 0) << "closes that waited for their own thread";
}

// A terminal's interrupt reaches the caller's process group: a caller that catches it goes on
// with the same helper, which is in a group of its own.
TEST_P(HelperLifetime, AnInterruptOfTheCallersGroupDoesNotReachTheHelper) {
  const int code = RunAsCaller([] {
    setpgid(0, 0);
    struct sigaction caught {};
    caught.sa_handler = [](int) {};
    sigaction(SIGINT, &caught, nullptr);
    SolverProcess process(StandIn, GetParam().program);
    Model ok(6);
    if (process.Solve(ok.request).status != LP_SOLVED) return 1;
    const pid_t helper = process.HelperPid();
    if (getpgid(helper) == getpgrp()) return 2;
    kill(0, SIGINT);
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
    const SolveResult r = process.Solve(ok.request);
    return r.status == LP_SOLVED && !r.ended && process.HelperPid() == helper ? 0 : 3;
  });
  EXPECT_EQ(code, 0);
}

// At the descriptor limit no output file can be made for the helper: the solver's output then
// goes to /dev/null, never to the caller's standard output and error.
TEST_P(HelperLifetime, AtTheDescriptorLimitTheSolversOutputGoesNowhere) {
#if defined(__SANITIZE_ADDRESS__)
  GTEST_SKIP() << "the sanitizers' runtime in the forked helper needs descriptors of its own (a pipe to check memory)";
#endif
  testing_support::TempDir dir("descriptor_limit");
  const std::string captured = dir.str() + "/output.txt";
  const int code = RunAsCaller([&captured] {
    const int file = open(captured.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    if (file < 0 || dup2(file, STDOUT_FILENO) < 0 || dup2(file, STDERR_FILENO) < 0) return 1;
    close_range(STDERR_FILENO + 1, ~0U, 0);
    // Two descriptors for the connection, none more for the output.
    const rlimit limit{STDERR_FILENO + 3, STDERR_FILENO + 3};
    if (setrlimit(RLIMIT_NOFILE, &limit) != 0) return 2;
    SolverProcess process(StandIn, GetParam().program);
    Model ok(6);
    const SolveResult r = process.Solve(ok.request);
    if (r.status == LP_SOLVED) return 0;
    std::fprintf(stderr, "solve %d: %s\n", r.status, r.text.c_str());
    return 3;
  });
  std::ifstream file(captured);
  const std::string output((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
  EXPECT_EQ(code, 0) << output;
  EXPECT_EQ(output.find("chatter"), std::string::npos) << output;
}

INSTANTIATE_TEST_SUITE_P(Sources, HelperLifetime,
                         ::testing::Values(Source{"program", STAND_IN_HELPER_PATH}, Source{"fork", ""}),
                         [](const auto& info) { return std::string(info.param.name); });

// The helper program removed between two solves: the next helper is a fork of the caller, never
// the caller itself, so that an assertion of the solver still ends only the helper; the solve
// says so in a note.
TEST(HelperFallback, AHelperRemovedBetweenSolvesLeavesAFork) {
  testing_support::TempDir dir("helper_removed");
  const fs::path program = fs::path(dir.str()) / linsolver::kHelperProgramName;
  fs::copy_file(STAND_IN_HELPER_PATH, program);
  SolverProcess process(StandIn, program.string());
  Model ok(6), asserting(1);
  SolveResult r = process.Solve(ok.request);
  ASSERT_EQ(r.status, LP_SOLVED);
  EXPECT_TRUE(r.notes.empty());
  fs::remove(program);
  kill(process.HelperPid(), SIGKILL);
  r = process.Solve(ok.request);
  EXPECT_TRUE(r.ended);
  EXPECT_EQ(r.endSignal, SIGKILL);
  r = process.Solve(asserting.request);
  EXPECT_EQ(r.status, LP_ERR_SOLVER);
  EXPECT_EQ(r.endSignal, SIGABRT);
  ASSERT_EQ(r.notes.size(), 1u);
  EXPECT_EQ(r.notes[0], "the solver process is a fork of the caller: the helper program could not be started (No such "
                        "file or directory): " + program.string());
  r = process.Solve(ok.request);
  EXPECT_EQ(r.status, LP_SOLVED);
  EXPECT_EQ(r.notes.size(), 1u);
}

}  // namespace
