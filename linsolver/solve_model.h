#pragma once
// One checked model solved by CBC (mixed-integer) or CLP (linear): what the solver process runs.
#include "linsolver/solve_process.h"

namespace linsolver {

// An exception of the solver becomes the result's status and text.
SolveResult SolveModel(const SolveRequest& request);

}  // namespace linsolver
