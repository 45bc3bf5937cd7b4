#pragma once
#include "linsolver/solve_result.h"
#include "linsolver/solver_model.h"

namespace linsolver {

// Solves the model as a linear program by CLP (integer columns are continuous), silently.
SolveResult SolveWithClp(const SolverModel& model, const double* obj, const double* lb, const double* ub,
                         const SolveOptions& options);

}  // namespace linsolver
