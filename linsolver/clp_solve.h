#pragma once
#include "linsolver/solve_result.h"
#include "common/lp/sparse_model.h"
#include "linsolver/solver_input.h"

namespace linsolver {

// Solves the model as a linear program by CLP (integer columns are continuous), silently;
// `input` is the model's checked solver input.
SolveResult SolveWithClp(const common::SparseModel& model, const SolverInput& input, const SolveOptions& options);

}  // namespace linsolver
