// The solver process: whatever ends it during a solve (an assertion, a crash, an exit) comes
// back as that solve's failure, with the assertion's text, and the next solve gets a new
// process; answers come back whole; nothing the solver prints reaches the caller's output.
#undef NDEBUG
#include "linsolver/solve_process.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cassert>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "common/testing/child_processes.h"
#include "linsolver/tests/stand_in_solver.h"
#include "lp_solve_probl.h"

namespace {

using linsolver::SolveRequest;
using linsolver::SolveResult;
using stand_in::Model;
using stand_in::StandIn;

// The name of process `pid` as the kernel keeps it.
std::string ReadComm(pid_t pid) {
  std::ifstream file("/proc/" + std::to_string(pid) + "/comm");
  std::string name;
  std::getline(file, name);
  return name;
}

TEST(SolverProcess, AnEndDuringASolveIsThatSolvesFailure) {
  struct Case {
    int kind;  // numcols
    std::vector<std::string> texts;  // the failure text holds these
    int signal;  // that ended the helper
    bool solverFault;  // the solver itself ended it
  };
  const std::vector<Case> cases = {
      // The place of the assertion and its expression, without the program's and function's names.
      {1, {"ended by signal 6 (Aborted): ", "stand_in_solver.h:", ": Assertion `reducedCostPositive' failed."}, SIGABRT,
       true},
      {2, {"ended by signal 11"}, SIGSEGV, true},
      {3, {"exited with code 3 without a result"}, 0, false},
      {4, {"exited with code 0 without a result: out of memory in the solver"}, 0, false},
      // The runtime aborts on an allocation that fails: an abort, but no fault of the solver.
      {stand_in::kOutOfMemoryColumns, {"ended by signal 6 (Aborted): ", "std::bad_alloc"}, SIGABRT, false},
  };
  linsolver::SolverProcess process(StandIn);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.kind);
    Model ok(6), failing(c.kind);
    // A solve before, in a helper of its own; the failing one ends that helper.
    EXPECT_EQ(process.Solve(ok.request).status, LP_SOLVED);
    const pid_t helper = process.HelperPid();
    EXPECT_GT(helper, 0);
    const SolveResult r = process.Solve(failing.request);
    EXPECT_EQ(r.status, LP_ERR_SOLVER);
    EXPECT_TRUE(r.ended);
    EXPECT_FALSE(r.late);
    EXPECT_EQ(r.endSignal, c.signal);
    EXPECT_EQ(r.solverFault, c.solverFault);
    EXPECT_TRUE(r.notes.empty());
    for (const std::string& text : c.texts) EXPECT_NE(r.text.find(text), std::string::npos) << r.text;
    EXPECT_EQ(r.text.find("FailAssertion"), std::string::npos) << r.text;
    EXPECT_EQ(r.text.find("chatter"), std::string::npos) << r.text;
    EXPECT_TRUE(r.x.empty());
    EXPECT_EQ(process.HelperPid(), -1);
    // The next solve has a new helper.
    EXPECT_EQ(process.Solve(ok.request).status, LP_SOLVED);
    EXPECT_NE(process.HelperPid(), helper);
  }
}

TEST(SolverProcess, AnswersComeBackWholeFromOneHelper) {
  linsolver::SolverProcess process(StandIn);
  pid_t helper = -1;
  for (const int n : {0, 6, 5000, 7}) {
    SCOPED_TRACE(n);
    Model m(n);
    if (n == 7) m.request.cbc = false, m.request.options.withoutPresolve = true;
    const SolveResult r = process.Solve(m.request);
    const SolveResult expected = StandIn(m.request);
    EXPECT_FALSE(r.ended);
    EXPECT_EQ(r.status, expected.status);
    EXPECT_EQ(r.x, expected.x);
    EXPECT_EQ(r.objective, 17.5);
    EXPECT_EQ(r.bound, 100);
    EXPECT_EQ(r.gap, 3);
    EXPECT_EQ(r.text, expected.text);
    if (helper > 0) {
      EXPECT_EQ(process.HelperPid(), helper);
    }
    helper = process.HelperPid();
  }
  // An exception of the solver is its own failure, not an end of the helper.
  Model thrown(5);
  const SolveResult r = process.Solve(thrown.request);
  EXPECT_EQ(r.status, LP_ERR_INTERNAL);
  EXPECT_FALSE(r.ended);
  EXPECT_EQ(process.HelperPid(), helper);
}

// The helper is signalled and waited for through a pidfd of its own, which names that process
// only: one descriptor of this process names the helper.
TEST(SolverProcess, TheHelperIsHeldThroughAPidfd) {
  linsolver::SolverProcess process(StandIn);
  Model m(6);
  ASSERT_EQ(process.Solve(m.request).status, LP_SOLVED);
  const std::string pidLine = "Pid:\t" + std::to_string(process.HelperPid()) + "\n";
  int naming = 0;
  for (const auto& entry : std::filesystem::directory_iterator("/proc/self/fdinfo")) {
    std::ifstream file(entry.path());
    const std::string info((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
    if (info.find(pidLine) != std::string::npos) ++naming;
  }
  EXPECT_EQ(naming, 1);
}

// A caller that ignores SIGCHLD, or reaps every child itself, takes the helper's status: answers
// still come back, a helper that ended is still a failure, and an assertion of the solver is
// still told from any other end (by what the helper wrote), so that the retry is the same as
// for any other caller.
TEST(SolverProcess, ACallerThatTakesItsChildrensStatus) {
  struct Case {
    const char* name;
    void (*handler)(int);
    int flags;
  };
  const std::vector<Case> cases = {
      {"SIG_IGN", SIG_IGN, 0}, {"SA_NOCLDWAIT", SIG_DFL, SA_NOCLDWAIT}, {"a handler that reaps", testing_support::ReapEveryChild, SA_RESTART}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    struct sigaction taking {}, saved{};
    taking.sa_handler = c.handler;
    taking.sa_flags = c.flags;
    sigaction(SIGCHLD, &taking, &saved);
    SolveResult solved, asserted, exited;
    {
      linsolver::SolverProcess process(StandIn);
      Model ok(6), asserting(1), exiting(3);
      solved = process.Solve(ok.request);
      asserted = process.Solve(asserting.request);
      exited = process.Solve(exiting.request);
    }
    sigaction(SIGCHLD, &saved, nullptr);
    EXPECT_EQ(solved.status, LP_SOLVED);
    EXPECT_EQ(solved.x.size(), 6u);
    EXPECT_EQ(asserted.status, LP_ERR_SOLVER);
    EXPECT_TRUE(asserted.ended);
    EXPECT_TRUE(asserted.solverFault);
    EXPECT_NE(asserted.text.find(": Assertion `reducedCostPositive' failed."), std::string::npos) << asserted.text;
    EXPECT_TRUE(exited.ended);
    EXPECT_FALSE(exited.solverFault);
  }
}

// A copy of the caller made by fork does not talk to its parent's helper: it starts its own.
TEST(SolverProcess, AForkedCallerHasItsOwnHelper) {
  linsolver::SolverProcess process(StandIn);
  Model ok(6);
  ASSERT_EQ(process.Solve(ok.request).status, LP_SOLVED);
  const pid_t parentsHelper = process.HelperPid();
  const pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    const SolveResult r = process.Solve(ok.request);
    _exit(r.status == LP_SOLVED && process.HelperPid() != parentsHelper ? 0 : 1);
  }
  int status = 0;
  ASSERT_EQ(waitpid(child, &status, 0), child);
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
  // The parent's helper still answers.
  EXPECT_EQ(process.Solve(ok.request).status, LP_SOLVED);
  EXPECT_EQ(process.HelperPid(), parentsHelper);
}

}  // namespace

// The helper program is started afresh, without running any code of the caller in the child:
// while another thread of the caller allocates without pause (and so holds the heap's lock
// now and then), every helper started still answers. A fork of such a caller can inherit the
// lock held and wait for it for ever.
TEST(SolverProcess, TheHelperProgramStartsBesideAThreadThatUsesTheHeap) {
  std::atomic<bool> stop{false};
  std::thread allocating([&stop] {
    std::vector<std::vector<double>> kept(64);
    for (size_t i = 0; !stop.load(std::memory_order_relaxed); ++i) kept[i % kept.size()].assign(1 + i % 4096, 1.0);
  });
  // min x subject to x >= 1, 0 <= x <= 10: CLP answers x = 1.
  std::vector<double> obj{1.0}, lb{0.0}, ub{10.0};
  linsolver::SolverInput input;
  input.start = {0, 1}, input.index = {0}, input.value = {1.0};
  input.rowLower = {1.0}, input.rowUpper = {1e30};
  SolveRequest request;
  request.numcols = 1, request.numrows = 1;
  request.obj = obj, request.lb = lb, request.ub = ub, request.input = &input;
  for (int i = 0; i < 40; ++i) {
    SCOPED_TRACE(i);
    linsolver::SolverProcess process([](const SolveRequest&) -> SolveResult { std::abort(); }, LINSOLVER_HELPER_PATH);
    const SolveResult r = process.Solve(request);
    ASSERT_EQ(r.status, LP_SOLVED) << r.text;
    ASSERT_EQ(r.x, std::vector<double>{1.0});
    EXPECT_EQ(ReadComm(process.HelperPid()), "linsolver-helpe");  // the kernel keeps 15 characters
  }
  stop = true;
  allocating.join();
}

namespace {

// The test program's process, for the process that holds the connection below.
pid_t testProcess = -1;

// A helper that dies while a process it made holds its end of the connection (a copy that no
// fork handler of the caller's can reach): the solve sees the death at once through the
// helper's pidfd, instead of waiting for the connection's end until that process ends; with no
// time limit, it would wait for ever. That process holds it for as long as the test program
// runs (at most two minutes): a solve that waits for it hangs.
TEST(SolverProcess, AHelperThatDiesIsSeenWhileAnotherProcessHoldsItsConnection) {
  constexpr int kDies = 7;
  testProcess = getpid();
  linsolver::SolverProcess process([](const SolveRequest& request) {
    if (request.numcols == kDies) {
      if (fork() == 0) {
        alarm(120);
        while (kill(testProcess, 0) == 0) usleep(20000);
        _exit(0);
      }
      raise(SIGKILL);
    }
    return StandIn(request);
  });
  for (const double timeLimit : {100.0, 0.0}) {  // with a deadline, and without one
    SCOPED_TRACE(timeLimit);
    Model ok(6), dies(kDies);
    dies.request.options.timeLimit = timeLimit;
    EXPECT_EQ(process.Solve(ok.request).status, LP_SOLVED);
    const auto start = std::chrono::steady_clock::now();
    const SolveResult r = process.Solve(dies.request);
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(100)) << "it waited for the holder's end";
    EXPECT_EQ(r.status, LP_ERR_SOLVER);
    EXPECT_TRUE(r.ended);
    EXPECT_EQ(r.endSignal, SIGKILL);
    EXPECT_EQ(process.Solve(ok.request).status, LP_SOLVED);
  }
}

}  // namespace
