#pragma once
// One solve run in a process of its own, so that a solver that ends its process (an assertion
// inside COIN-OR, a crash) ends only that process and never its caller.
#include <functional>

#include "linsolver/solve_result.h"

namespace linsolver {

// Runs `solve` in a child process forked for it and returns its result (a solution of
// `numcols` values at most). A child that ends before it has handed its result back gives
// LP_ERR_SOLVER, `ended` set, with how it ended and the first line it wrote (the assertion's
// text) in `text`. Whatever the solver writes to standard output and error stays in the
// child. When no child can be made (fork or the shared memory fails), `solve` runs here.
SolveResult SolveInChild(int numcols, const std::function<SolveResult()>& solve);

}  // namespace linsolver
