#pragma once
// A solution against its model: bounds and row intervals, and prints of rows with the
// solution's values. Writers return at once on a null stream.
#include <cstdio>
#include <span>
#include <vector>

#include "common/lp/lp_text.h"
#include "common/lp/sparse_model.h"

namespace common {

// Prints "x%d=%g " for each listed position where the row and x are both non-zero, k a line,
// then their number and, when a line was full, the number of full lines. With `zeros` the same
// for the listed positions where |x| <= 0.0001.
void PrintRowNz(std::FILE* file, const DenseRow& row, std::span<const double> x, int k, bool zeros);

// Rows [firstRow, endRow) (endRow 0: every row to the last): 'B' columns of x rounded to 0 or 1,
// then each row as LP text followed by PrintRowNz (10 a line, with zeros).
void PrintRows(std::FILE* file, std::span<double> x, const SparseModel& model, int firstRow, int endRow,
               const LpTextLayout& layout = {});

// For each row of [firstRow, endRow) (endRow 0: to the last): PrintRowNz (10 a line) and
// "i=%d val=%g rhs=%g".
void PrintConstraintValues(std::FILE* file, std::span<const double> x, const SparseModel& model, int firstRow,
                           int endRow);

struct SolutionCheckOptions {
  int firstRow = 0, endRow = 0;              // rows checked; endRow 0: to the last row
  double tolerance = 1e-6;                   // allowed violation, in the row's (or bound's) units
  bool stopAtFirst = false;                  // a bound violation ends the check
  int debugBits = 0;                         // 8: the rounded solution; 0x2000: every row
  std::vector<double>* denseMatrix = nullptr;  // receives the coefficients (numrows x numcols)
  LpTextLayout layout;
};

// Rounds the 'B' columns of x to 0 or 1; when the range reaches the last row, checks the
// column bounds; when they hold, checks each row of the range against its interval ([rhs, B]
// for 'G', [-B, rhs] for 'L', [rhs, rhs] for 'E', [-B, B] for any other sense, B the largest
// float) widened by the tolerance. Violations are written with their rows. True when nothing
// was violated.
bool CheckSolution(std::FILE* file, std::span<double> x, const SparseModel& model,
                   const SolutionCheckOptions& options = {});

}  // namespace common
