#pragma once
#include "linsolver/solve_result.h"
#include "common/lp/sparse_model.h"
#include "linsolver/solver_input.h"

namespace linsolver {

// Solves a model with at least one integer column by CBC (C interface), silently; `input`
// is the model's checked solver input.
SolveResult SolveWithCbc(const common::SparseModel& model, const SolverInput& input, const SolveOptions& options);

}  // namespace linsolver
