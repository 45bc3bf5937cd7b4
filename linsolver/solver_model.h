#pragma once
// The model of one LPSolveProbl call, checked and in the form that CBC and CLP load.
#include <string>
#include <vector>

namespace linsolver {

// The caller's arrays as LPSolveProbl receives them (read only).
struct ModelArrays {
  int numcols = 0, numrows = 0;
  const double* obj = nullptr;
  const double* rhs = nullptr;
  const char* sense = nullptr;
  const int* matbeg = nullptr;
  const int* matcnt = nullptr;
  const int* matind = nullptr;
  const double* matval = nullptr;
  const double* lb = nullptr;
  const double* ub = nullptr;
  const char* ctype = nullptr;
};

// Gap-free column-major matrix (numcols + 1 starts), row senses turned into row bounds,
// and the columns that CBC must keep integer.
struct SolverModel {
  int numcols = 0, numrows = 0;
  std::vector<int> start, index;
  std::vector<double> value;
  std::vector<double> rowLower, rowUpper;
  std::vector<int> integerColumns;  // 'B' and 'I' columns in column order
};

// Checks the arrays and builds the model; O(numcols + numrows + coefficients). Returns 0, or
// the negative result of lp_solve_probl.h that names the first fault found; `fault` then
// says where it is.
int BuildSolverModel(const ModelArrays& arrays, SolverModel& model, std::string& fault);

}  // namespace linsolver
