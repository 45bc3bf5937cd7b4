#pragma once
// What CBC and CLP load beside the model's own arrays (objective, bounds), built from the
// model of one LPSolveProbl call once its arrays are checked.
#include <string>
#include <vector>

#include "common/lp/sparse_model.h"

namespace linsolver {

// Gap-free column-major matrix (numcols + 1 starts), row senses turned into row bounds,
// and the columns that CBC must keep integer.
struct SolverInput {
  std::vector<int> start, index;
  std::vector<double> value;
  std::vector<double> rowLower, rowUpper;
  std::vector<int> integerColumns;  // 'B' and 'I' columns in column order
};

// Checks the model and builds the solver input; O(numcols + numrows + coefficients). Returns
// 0, or the negative result of lp_solve_probl.h that names the first fault found (an array
// with a null data pointer is missing; ctype must be given); `fault` then says where it is.
int BuildSolverInput(const common::SparseModel& model, SolverInput& input, std::string& fault);

}  // namespace linsolver
