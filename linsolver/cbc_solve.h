#pragma once
#include "linsolver/solve_result.h"
#include "linsolver/solver_model.h"

namespace linsolver {

// Solves a model with at least one integer column by CBC (C interface), silently.
SolveResult SolveWithCbc(const SolverModel& model, const double* obj, const double* lb, const double* ub,
                         const SolveOptions& options);

}  // namespace linsolver
