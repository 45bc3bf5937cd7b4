#pragma once
// A stand-in solver for the tests of the solver process: the number of columns of a request
// says what it does, as the packaged solver might (an assertion, a crash, an exit, a long
// solve); otherwise it answers at once. Used in the test program itself (as the handler of a
// fork of it) and by the stand-in helper program (stand_in_helper_main.cpp).
#undef NDEBUG
#include <signal.h>
#include <unistd.h>

#include <cassert>
#include <cstdio>
#include <cstdlib>
#include <new>
#include <stdexcept>
#include <vector>

#include "linsolver/solve_process.h"
#include "lp_solve_probl.h"

namespace stand_in {

using linsolver::SolveRequest;
using linsolver::SolveResult;

// The columns of a request whose solve takes this many seconds.
inline constexpr int kLongSolveColumns = 8;
inline constexpr unsigned kLongSolveSeconds = 3600;  // a solve not cut short hangs its test
// The columns of a request whose solve runs out of memory (the runtime aborts).
inline constexpr int kOutOfMemoryColumns = 9;

// What a solver that fails an assertion does: glibc's message on stderr, then abort.
[[noreturn]] inline void FailAssertion() {
  const bool reducedCostPositive = false;
  assert(reducedCostPositive);
  std::abort();
}

// What the C++ runtime does when an allocation fails where no exception may pass: its message
// on stderr, then abort.
[[noreturn]] inline void RunOutOfMemory() {
  void (*volatile allocate)() = [] { throw std::bad_alloc(); };
  [allocate]() noexcept { allocate(); }();
  std::abort();
}

// The stand-in: what the number of columns says, else (CBC) the answer
// x[j] = obj[j] + lb[j] + ub[j], and 0.25 more for an integer column, with the options back in
// the objective, bound and gap; CLP answers "infeasible".
inline SolveResult StandIn(const SolveRequest& r) {
  switch (r.numcols) {
    case 1: FailAssertion();
    case 2: raise(SIGSEGV); break;
    case 3: _exit(3);
    case 4: std::fputs("out of memory in the solver\n", stderr); _exit(0);
    case 5: throw std::runtime_error("boom");
    case kLongSolveColumns: sleep(kLongSolveSeconds); break;
    case kOutOfMemoryColumns: RunOutOfMemory();
    default: break;
  }
  std::printf("solver chatter\n");
  std::fprintf(stderr, "more chatter\n");
  std::fflush(stdout);
  SolveResult result;
  result.status = r.cbc ? LP_SOLVED : LP_INFEASIBLE;
  if (result.status == LP_SOLVED) {
    for (int j = 0; j < r.numcols; ++j) result.x.push_back(r.obj[j] + r.lb[j] + r.ub[j]);
    for (int j : r.input->integerColumns)
      if (j < r.numcols) result.x[static_cast<size_t>(j)] += 0.25;
  }
  result.objective = r.options.cutoff, result.bound = r.options.timeLimit, result.gap = r.numrows;
  result.text = r.options.withoutPresolve ? "without presolve" : "CBC: optimal";
  return result;
}

// A request of n columns with its arrays.
struct Model {
  std::vector<double> obj, lb, ub;
  linsolver::SolverInput input;
  SolveRequest request;
  explicit Model(int n) : obj(n), lb(n), ub(n) {
    for (int j = 0; j < n; ++j) obj[j] = j, lb[j] = 0.5, ub[j] = 1000.0 * j;
    input.integerColumns = {1, 7};
    request.cbc = true, request.numcols = n, request.numrows = 3;
    request.options.cutoff = 17.5, request.options.timeLimit = 100;
    request.obj = obj, request.lb = lb, request.ub = ub, request.input = &input;
  }
};

}  // namespace stand_in
