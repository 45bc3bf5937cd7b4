/*
 * Runs the same checks and build as for a SparseModel, here on the caller's raw pointers in
 * ModelArrays, in this order: counts and null pointers, column types and bounds, row senses,
 * finiteness of objective and right side, then the matrix. The first fault decides the result
 * code. The arrays carry no lengths, so each must hold its count of entries, and matind/matval
 * every index below matbeg[j] + matcnt[j]. On a nonzero result `m` may be partly built.
 */
#include "linsolver/solver_model.h"

#include <climits>
#include <cmath>
#include <cstdint>
#include <limits>

#include "lp_solve_probl.h"

namespace linsolver {
namespace {

// With count 0 nothing is read and the result is true.
bool AllFinite(const double* values, int count) {
  for (int i = 0; i < count; ++i)
    if (!std::isfinite(values[i])) return false;
  return true;
}

// Checks every column's slice of matind/matval and copies it into the gap-free arrays.
int PackColumns(const ModelArrays& a, SolverModel& m, std::string& fault) {
  int64_t total = 0;
  for (int j = 0; j < a.numcols; ++j) {
    // Only the range itself is checked here. The 64-bit sum keeps matbeg + matcnt from wrapping,
    // so 2147483600 + 100 is refused rather than turned negative.
    if (a.matbeg[j] < 0 || a.matcnt[j] < 0 || int64_t{a.matbeg[j]} + a.matcnt[j] > INT_MAX) {
      fault = "column " + std::to_string(j) + ": matbeg or matcnt out of range";
      return LP_ERR_COLUMN_RANGE;
    }
    total += a.matcnt[j];
  }
  if (total > INT_MAX) {
    fault = "more than INT_MAX coefficients";
    return LP_ERR_COLUMN_RANGE;
  }

  m.start.resize(static_cast<size_t>(a.numcols) + 1);
  m.index.resize(static_cast<size_t>(total));
  m.value.resize(static_cast<size_t>(total));
  // Column in which each row was last seen: a row twice in one column is refused, since the
  // solvers would add the two values while the LP text keeps only one.
  std::vector<int> seenIn(static_cast<size_t>(a.numrows), -1);
  // at never exceeds total, which was checked against INT_MAX, so it stays within int.
  int at = 0;
  for (int j = 0; j < a.numcols; ++j) {
    m.start[j] = at;
    const int end = a.matbeg[j] + a.matcnt[j];
    for (int k = a.matbeg[j]; k < end; ++k, ++at) {
      const int row = a.matind[k];
      if (row < 0 || row >= a.numrows) {
        fault = "column " + std::to_string(j) + ": row " + std::to_string(row) + " out of range";
        return LP_ERR_ROW_INDEX;
      }
      // Stamping with j avoids clearing seenIn for each column: a row repeated within one column
      // is caught, while the same row in the next column is not.
      if (seenIn[row] == j) {
        fault = "column " + std::to_string(j) + ": row " + std::to_string(row) + " twice";
        return LP_ERR_DUPLICATE_ROW;
      }
      seenIn[row] = j;
      if (!std::isfinite(a.matval[k])) {
        fault = "column " + std::to_string(j) + ": coefficient not finite";
        return LP_ERR_NOT_FINITE;
      }
      m.index[at] = row;
      m.value[at] = a.matval[k];
    }
  }
  m.start[a.numcols] = at;
  return 0;
}

int ConvertRows(const ModelArrays& a, SolverModel& m, std::string& fault) {
  constexpr double inf = std::numeric_limits<double>::infinity();
  m.rowLower.resize(static_cast<size_t>(a.numrows));
  m.rowUpper.resize(static_cast<size_t>(a.numrows));
  for (int i = 0; i < a.numrows; ++i) {
    const double rhs = a.rhs[i];
    switch (a.sense[i]) {
      case 'E': m.rowLower[i] = rhs; m.rowUpper[i] = rhs; break;
      case 'G': m.rowLower[i] = rhs; m.rowUpper[i] = inf; break;
      case 'L': m.rowLower[i] = -inf; m.rowUpper[i] = rhs; break;
      default:
        fault = "row " + std::to_string(i) + ": sense is not E, G or L";
        return LP_ERR_SENSE;
    }
  }
  return 0;
}

int CheckColumns(const ModelArrays& a, SolverModel& m, std::string& fault) {
  for (int j = 0; j < a.numcols; ++j) {
    const char type = a.ctype[j];
    if (type != 'C' && type != 'B' && type != 'I') {
      fault = "column " + std::to_string(j) + ": type is not C, B or I";
      return LP_ERR_COLUMN_TYPE;
    }
    if (type != 'C') m.integerColumns.push_back(j);
    // Only NaN is refused; an infinite bound is kept as given.
    if (std::isnan(a.lb[j]) || std::isnan(a.ub[j])) {
      fault = "column " + std::to_string(j) + ": bound is NaN";
      return LP_ERR_NOT_FINITE;
    }
  }
  return 0;
}

}  // namespace

int BuildSolverModel(const ModelArrays& a, SolverModel& m, std::string& fault) {
  if (a.numcols < 0 || a.numrows < 0) {
    fault = "negative numcols or numrows";
    return LP_ERR_COUNT;
  }
  if (!a.obj || !a.rhs || !a.sense || !a.matbeg || !a.matcnt || !a.matind || !a.matval || !a.lb ||
      !a.ub || !a.ctype) {
    fault = "a model array is NULL";
    return LP_ERR_NULL_ARRAY;
  }
  // Reset so that nothing of an earlier model remains; numcols and numrows are copied so the model
  // carries its own sizes.
  m = SolverModel{};
  m.numcols = a.numcols;
  m.numrows = a.numrows;
  if (int code = CheckColumns(a, m, fault)) return code;
  if (int code = ConvertRows(a, m, fault)) return code;
  if (!AllFinite(a.obj, a.numcols) || !AllFinite(a.rhs, a.numrows)) {
    fault = "objective or right side not finite";
    return LP_ERR_NOT_FINITE;
  }
  return PackColumns(a, m, fault);
}

}  // namespace linsolver
