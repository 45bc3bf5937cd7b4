// The helper's answers are checked against their requests before anything of them is used: an
// answer that does not fit is refused, its helper ended, and the next solve has a new helper
// that answers in step. The room for an answer is made before the request goes out, so that an
// allocation that fails leaves the exchange in step.
#include <gtest/gtest.h>
#include <stdlib.h>
#include <unistd.h>

#include <new>
#include <string>
#include <vector>

#include "common/testing/child_processes.h"
#include "linsolver/solve_process.h"
#include "linsolver/tests/failing_allocation.h"
#include "linsolver/tests/stand_in_solver.h"
#include "lp_solve_probl.h"

namespace {

using linsolver::SolveResult;
using linsolver::SolverProcess;
using stand_in::Model;

constexpr const char* kRefused = "the solver process gave an answer that does not fit the request and was ended: ";

TEST(HelperAnswers, AnAnswerThatDoesNotFitIsRefusedAndItsHelperEnded) {
  struct Case {
    const char* answer;  // LINSOLVER_TEST_ANSWER of the hostile helper
    std::string why;
  };
  // "this" of the text, read as the status.
  const int32_t textAsStatus = 't' | 'h' << 8 | 'i' << 16 | 's' << 24;
  const std::vector<Case> cases = {
      {"more", "8 values for 5 asked"},
      {"fewer", "4 values for 5 asked"},
      {"none", "0 values for 5 asked"},
      {"status", "unknown status 77"},
      {"text", "unknown status " + std::to_string(textAsStatus)},
      {"long", "a text of 1099511627776 characters"},
  };
  const std::string hostile = HOSTILE_HELPER_PATH;
  const std::string program = hostile.substr(hostile.rfind('/') + 1);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.answer);
    SolverProcess process(stand_in::StandIn, HOSTILE_HELPER_PATH);
    Model m(5);
    setenv("LINSOLVER_TEST_ANSWER", c.answer, 1);
    SolveResult r = process.Solve(m.request);
    EXPECT_EQ(r.status, LP_ERR_SOLVER);
    EXPECT_EQ(r.text, kRefused + c.why);
    EXPECT_FALSE(r.ended);
    EXPECT_TRUE(r.x.empty());
    EXPECT_EQ(process.HelperPid(), -1);
    EXPECT_TRUE(testing_support::ChildrenRunning(program).empty()) << "the refused helper lives on";
    // The next solve starts a new helper, whose answer fits.
    setenv("LINSOLVER_TEST_ANSWER", "fits", 1);
    r = process.Solve(m.request);
    EXPECT_EQ(r.status, LP_SOLVED);
    EXPECT_EQ(r.x, (std::vector<double>{1, 2, 3, 4, 5}));
    EXPECT_EQ(r.text, "stand-in: optimal");
  }
  unsetenv("LINSOLVER_TEST_ANSWER");
}

// The room for the answer cannot be had: the solve fails before its request goes out, and the
// same helper answers the next one in step.
TEST(HelperAnswers, AnAllocationThatFailsLeavesTheExchangeInStep) {
  SolverProcess process(stand_in::StandIn, STAND_IN_HELPER_PATH);
  Model small(6), large(200'000);
  ASSERT_EQ(process.Solve(small.request).status, LP_SOLVED);
  const pid_t helper = process.HelperPid();
  {
    const failing_allocation::Scope scope(large.obj.size() * sizeof(double));
    EXPECT_THROW(process.Solve(large.request), std::bad_alloc);
  }
  EXPECT_EQ(process.HelperPid(), helper);
  for (Model* m : {&large, &small}) {
    const SolveResult r = process.Solve(m->request);
    EXPECT_EQ(r.status, LP_SOLVED);
    EXPECT_EQ(r.x, stand_in::StandIn(m->request).x);
    EXPECT_EQ(process.HelperPid(), helper);
  }
}

}  // namespace
