// A solve in a process of its own: whatever ends that process (an assertion, a crash, an exit)
// comes back as the solve's failure, with the assertion's text; a result comes back whole; and
// nothing the solve prints reaches the caller's output.
#undef NDEBUG
#include "linsolver/solve_process.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <unistd.h>

#include <cassert>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <stdexcept>
#include <string>
#include <vector>

#include "lp_solve_probl.h"

namespace {

using linsolver::SolveResult;

// What a "solver" that fails an assertion does: glibc's message on stderr, then abort.
[[noreturn]] void FailAssertion() {
  const bool reducedCostPositive = false;
  assert(reducedCostPositive);
  std::abort();
}

SolveResult Solution(int n) {
  SolveResult r;
  r.status = LP_SOLVED;
  for (int j = 0; j < n; ++j) r.x.push_back(0.5 * j);
  r.objective = 12.5, r.bound = 12.25, r.gap = 0.02, r.text = "CBC: optimal";
  return r;
}

TEST(SolveInChild, AnEndOfTheSolveIsItsFailure) {
  struct Case {
    const char* name;
    std::function<SolveResult()> solve;
    std::vector<std::string> texts;  // the failure text holds these
  };
  const std::vector<Case> cases = {
      // The place of the assertion and its expression, without the program's and function's names.
      {"assertion", [] { FailAssertion(); return SolveResult{}; },
       {"ended by signal 6 (Aborted): ", "solve_process_test.cpp:", ": Assertion `reducedCostPositive' failed."}},
      {"crash", [] { raise(SIGSEGV); return SolveResult{}; }, {"ended by signal 11"}},
      {"exit", [] { _exit(3); return SolveResult{}; }, {"exited with code 3 without a result"}},
      {"exit with output", [] { std::fputs("out of memory in the solver\n", stderr); _exit(0); return SolveResult{}; },
       {"without a result: out of memory in the solver"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const SolveResult r = linsolver::SolveInChild(4, c.solve);
    EXPECT_EQ(r.status, LP_ERR_SOLVER);
    EXPECT_TRUE(r.ended);
    for (const std::string& text : c.texts) EXPECT_NE(r.text.find(text), std::string::npos) << r.text;
    EXPECT_EQ(r.text.find("FailAssertion"), std::string::npos) << r.text;
    EXPECT_TRUE(r.x.empty());
  }
}

TEST(SolveInChild, AResultComesBackWhole) {
  for (const int n : {0, 1, 5000}) {
    SCOPED_TRACE(n);
    const SolveResult r = linsolver::SolveInChild(n, [n] {
      std::printf("solver chatter\n");
      std::fprintf(stderr, "more chatter\n");
      return Solution(n);
    });
    const SolveResult expected = Solution(n);
    EXPECT_FALSE(r.ended);
    EXPECT_EQ(r.status, LP_SOLVED);
    EXPECT_EQ(r.x, expected.x);
    EXPECT_EQ(r.objective, expected.objective);
    EXPECT_EQ(r.bound, expected.bound);
    EXPECT_EQ(r.gap, expected.gap);
    EXPECT_EQ(r.text, expected.text);
  }
  // A status without a solution, and an exception of the solve (its own failure, not an end).
  SolveResult none = linsolver::SolveInChild(3, [] {
    SolveResult r;
    r.status = LP_INFEASIBLE, r.text = "CBC: infeasible";
    return r;
  });
  EXPECT_EQ(none.status, LP_INFEASIBLE);
  EXPECT_EQ(none.text, "CBC: infeasible");
  EXPECT_FALSE(none.ended);
  SolveResult thrown = linsolver::SolveInChild(3, []() -> SolveResult { throw std::runtime_error("boom"); });
  EXPECT_EQ(thrown.status, LP_ERR_INTERNAL);
  EXPECT_FALSE(thrown.ended);
}

// A caller that ignores SIGCHLD has its children reaped by the system: the result still comes
// back, and a child that ended without one is still a failure.
TEST(SolveInChild, ACallerThatIgnoresItsChildren) {
  struct sigaction ignore {}, saved{};
  ignore.sa_handler = SIG_IGN;
  sigaction(SIGCHLD, &ignore, &saved);
  const SolveResult solved = linsolver::SolveInChild(3, [] { return Solution(3); });
  const SolveResult failed = linsolver::SolveInChild(3, [] { FailAssertion(); return SolveResult{}; });
  sigaction(SIGCHLD, &saved, nullptr);
  EXPECT_EQ(solved.status, LP_SOLVED);
  EXPECT_EQ(solved.x, Solution(3).x);
  EXPECT_EQ(failed.status, LP_ERR_SOLVER);
  EXPECT_TRUE(failed.ended);
}

}  // namespace
