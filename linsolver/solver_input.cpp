/*
 * Checks the model of one solve and builds the solver input from it. The steps run in this order:
 * column types and bounds, row senses, finiteness of objective and right side, and last the
 * matrix, so the first fault found decides the result code. Each helper writes into `in` as it
 * goes, stops at its first fault and sets `fault`. On a nonzero result `in` may hold a partial
 * build.
 */
#include "linsolver/solver_input.h"

#include <climits>
#include <cmath>
#include <cstdint>
#include <limits>

#include "lp_solve_probl.h"

namespace linsolver {
namespace {

// An empty span counts as all finite.
bool AllFinite(std::span<const double> values) {
  for (double v : values)
    if (!std::isfinite(v)) return false;
  return true;
}

// Checks every column's slice of matind/matval and copies it into the gap-free arrays.
int PackColumns(const common::SparseModel& m, SolverInput& in, std::string& fault) {
  // The first pass validates every column's range before anything is sized, summing in 64 bits so
  // that many large columns cannot wrap; e.g. matbeg 2147483600 with matcnt 100 gives an end of
  // 2147483700 and is refused.
  int64_t total = 0;
  for (int j = 0; j < m.numcols; ++j) {
    const int64_t end = int64_t{m.matbeg[j]} + m.matcnt[j];
    // The view's slot arrays reach the end of every column with a valid range.
    if (m.matbeg[j] < 0 || m.matcnt[j] < 0 || end > INT_MAX || end > static_cast<int64_t>(m.matind.size()) ||
        end > static_cast<int64_t>(m.matval.size())) {
      fault = "column " + std::to_string(j) + ": matbeg or matcnt out of range";
      return LP_ERR_COLUMN_RANGE;
    }
    total += m.matcnt[j];
  }
  if (total > INT_MAX) {
    fault = "more than INT_MAX coefficients";
    return LP_ERR_COLUMN_RANGE;
  }

  // Slices are copied in column order, so overlapping or scattered slices of matind still give
  // contiguous runs; start[j] is where column j begins and start[numcols] is the total.
  in.start.resize(static_cast<size_t>(m.numcols) + 1);
  in.index.resize(static_cast<size_t>(total));
  in.value.resize(static_cast<size_t>(total));
  // Column in which each row was last seen: a row twice in one column is refused, since the
  // solvers would add the two values while the LP text keeps only one.
  std::vector<int> seenIn(static_cast<size_t>(m.numrows), -1);
  // `at` stays within int because total was checked against INT_MAX above.
  int at = 0;
  for (int j = 0; j < m.numcols; ++j) {
    in.start[j] = at;
    const int end = m.matbeg[j] + m.matcnt[j];
    for (int k = m.matbeg[j]; k < end; ++k, ++at) {
      const int row = m.matind[k];
      if (row < 0 || row >= m.numrows) {
        fault = "column " + std::to_string(j) + ": row " + std::to_string(row) + " out of range";
        return LP_ERR_ROW_INDEX;
      }
      // seenIn is stamped with the column index rather than cleared for each column. In column 2
      // with rows 0, 3, 0, the second 0 finds seenIn[0] == 2 and is refused, while row 0 in column
      // 3 passes.
      if (seenIn[row] == j) {
        fault = "column " + std::to_string(j) + ": row " + std::to_string(row) + " twice";
        return LP_ERR_DUPLICATE_ROW;
      }
      seenIn[row] = j;
      if (!std::isfinite(m.matval[k])) {
        fault = "column " + std::to_string(j) + ": coefficient not finite";
        return LP_ERR_NOT_FINITE;
      }
      in.index[at] = row;
      in.value[at] = m.matval[k];
    }
  }
  in.start[m.numcols] = at;
  return 0;
}

int ConvertRows(const common::SparseModel& m, SolverInput& in, std::string& fault) {
  constexpr double inf = std::numeric_limits<double>::infinity();
  in.rowLower.resize(static_cast<size_t>(m.numrows));
  in.rowUpper.resize(static_cast<size_t>(m.numrows));
  for (int i = 0; i < m.numrows; ++i) {
    // rhs is not checked yet; a non-finite right side is refused afterwards in BuildSolverInput.
    const double rhs = m.rhs[i];
    switch (m.sense[i]) {
      case 'E': in.rowLower[i] = rhs; in.rowUpper[i] = rhs; break;
      case 'G': in.rowLower[i] = rhs; in.rowUpper[i] = inf; break;
      case 'L': in.rowLower[i] = -inf; in.rowUpper[i] = rhs; break;
      default:
        fault = "row " + std::to_string(i) + ": sense is not E, G or L";
        return LP_ERR_SENSE;
    }
  }
  return 0;
}

int CheckColumns(const common::SparseModel& m, SolverInput& in, std::string& fault) {
  for (int j = 0; j < m.numcols; ++j) {
    const char type = m.ctype[j];
    if (type != 'C' && type != 'B' && type != 'I') {
      fault = "column " + std::to_string(j) + ": type is not C, B or I";
      return LP_ERR_COLUMN_TYPE;
    }
    if (type != 'C') in.integerColumns.push_back(j);
    // Infinite bounds pass and only NaN is refused; j is already in integerColumns before this
    // check.
    if (std::isnan(m.lb[j]) || std::isnan(m.ub[j])) {
      fault = "column " + std::to_string(j) + ": bound is NaN";
      return LP_ERR_NOT_FINITE;
    }
  }
  return 0;
}

}  // namespace

int BuildSolverInput(const common::SparseModel& m, SolverInput& in, std::string& fault) {
  if (m.numcols < 0 || m.numrows < 0) {
    fault = "negative numcols or numrows";
    return LP_ERR_COUNT;
  }
  if (!m.obj.data() || !m.rhs.data() || !m.sense.data() || !m.matbeg.data() || !m.matcnt.data() ||
      !m.matind.data() || !m.matval.data() || !m.lb.data() || !m.ub.data() || !m.ctype.data()) {
    fault = "a model array is NULL";
    return LP_ERR_NULL_ARRAY;
  }
  if (!common::HasModelArrays(m) || m.ctype.size() < static_cast<size_t>(m.numcols)) {
    fault = "a model array is shorter than its count";
    return LP_ERR_COUNT;
  }
  in = SolverInput{};
  if (int code = CheckColumns(m, in, fault)) return code;
  if (int code = ConvertRows(m, in, fault)) return code;
  const auto cols = static_cast<size_t>(m.numcols), rows = static_cast<size_t>(m.numrows);
  if (!AllFinite(m.obj.first(cols)) || !AllFinite(m.rhs.first(rows))) {
    fault = "objective or right side not finite";
    return LP_ERR_NOT_FINITE;
  }
  return PackColumns(m, in, fault);
}

}  // namespace linsolver
