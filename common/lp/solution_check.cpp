/*
 * Checks a solution vector against a sparse model and prints rows together with the solution's
 * values. CheckSolution rounds the 0-1 columns, tests the column bounds and sums every row's value
 * column by column. It then tests each row of the requested range against the interval its sense
 * gives, printing violated rows through the same row printer PrintRows uses. Row ranges pass
 * through one common clamp, and the per-term listings share one template that picks terms by a
 * predicate.
 */
#include "common/lp/solution_check.h"

#include <cmath>
#include <limits>

#include "common/lp/mas_options.h"
#include "common/report/array_printer.h"

namespace common {
namespace {

// Rows [first, end) of the model; end 0 means every row to the last.
struct RowRange {
  int first = 0, end = 0;
};

RowRange Rows(const SparseModel& m, int first, int end) {
  // Clamps to [0, numrows] and empties an inverted range: with 3 rows, (-1, 0) gives [0, 3) and
  // (5, 2) gives [2, 2).
  RowRange r{std::max(first, 0), end == 0 ? m.numrows : std::min(end, m.numrows)};
  if (r.first > r.end) r.first = r.end;
  return r;
}

// One row as LP text, followed by its non-zero (and optionally zero) values in x.
void PrintRowWithValues(std::FILE* file, DenseRow& row, int r, std::span<const double> x, const SparseModel& m,
                        const LpTextLayout& layout) {
  // Callers pass the same DenseRow for every row, so GetRow only zeroes the columns of the
  // previous row.
  GetRow(row, r, m);
  WriteLpRow(file, row, r, m.sense[r], m.rhs[r], layout);
  PrintRowNz(file, row, x, 10, true);
}

// Prints the terms chosen by `take`, k a line, and their counts.
template <class Take>
void PrintChosen(std::FILE* file, const DenseRow& row, std::span<const double> x, int k, const char* what,
                 Take take) {
  int count = 0, fullLines = 0, onLine = 0;
  for (int j : row.positions) {
    const auto at = static_cast<size_t>(j);
    // Positions past the end of x are skipped; printed names count from 1.
    if (at >= x.size() || !take(row.values[at], x[at])) continue;
    std::fprintf(file, "x%d=%g ", j + 1, x[at]);
    ++count;
    // A k of 0 or less never breaks a line; fullLines counts only lines that reached k terms, so 4
    // terms at k=2 give 2 and 3 terms give 1.
    if (k > 0 && ++onLine == k) {
      std::fputc('\n', file);
      ++fullLines;
      onLine = 0;
    }
  }
  if (onLine > 0) std::fputc('\n', file);
  std::fprintf(file, "The number of %s elements is equal to %d\n", what, count);
  if (fullLines > 0) std::fprintf(file, "The number of rows of %d %s elements is equal to %d\n", k, what, fullLines);
}

}  // namespace

void PrintRowNz(std::FILE* file, const DenseRow& row, std::span<const double> x, int k, bool zeros) {
  if (!file) return;
  PrintChosen(file, row, x, k, "non-zero", [](double v, double xv) { return v != 0 && xv != 0; });
  // The non-zero test is exact and the zero test allows 0.0001, so a value such as 5e-05 appears
  // in both lists.
  if (zeros) PrintChosen(file, row, x, k, "zero", [](double, double xv) { return std::fabs(xv) <= 0.0001; });
  std::fflush(file);
}

void PrintRows(std::FILE* file, std::span<double> x, const SparseModel& m, int firstRow, int endRow,
               const LpTextLayout& layout) {
  if (!file || !HasModelArrays(m)) return;
  // x is rounded in place, so the caller's 0-1 columns change too.
  RoundBinaryColumns(x, m);
  const RowRange range = Rows(m, firstRow, endRow);
  DenseRow row;
  for (int r = range.first; r < range.end; ++r) PrintRowWithValues(file, row, r, x, m, layout);
}

void PrintConstraintValues(std::FILE* file, std::span<const double> x, const SparseModel& m, int firstRow,
                           int endRow) {
  if (!file || !HasModelArrays(m)) return;
  const RowRange range = Rows(m, firstRow, endRow);
  DenseRow row;
  for (int r = range.first; r < range.end; ++r) {
    GetRow(row, r, m);
    PrintRowNz(file, row, x, 10, false);
    std::fprintf(file, "i=%d val=%g rhs=%g\n", r, RowValue(row, x), m.rhs[r]);
  }
  std::fflush(file);
}

bool CheckSolution(std::FILE* file, std::span<double> x, const SparseModel& m, const SolutionCheckOptions& o) {
  if (!HasModelArrays(m) || x.size() < static_cast<size_t>(m.numcols)) return false;
  // Rounding comes first, so the bounds and rows are checked with the rounded 0-1 values.
  RoundBinaryColumns(x, m);
  if (file && (o.debugBits & 8)) PrintMas(file, x.data(), 'd', m.numcols, TitledMas("x preobr\n"));
  const RowRange range = Rows(m, o.firstRow, o.endRow);
  bool ok = true;
  // Bounds are checked only when the range reaches the last row; a range that stops earlier checks
  // its rows alone.
  if (range.end == m.numrows) {
    for (int j = 0; j < m.numcols; ++j) {
      if (x[j] >= m.lb[j] - o.tolerance && x[j] <= m.ub[j] + o.tolerance) continue;
      if (file) std::fprintf(file, "Violaltion i=%d x[i]=%g lb[i]=%g ub[i]=%g\n", j, x[j], m.lb[j], m.ub[j]);
      ok = false;
      if (o.stopAtFirst) break;
    }
  }
  // A bound violation returns before any row is evaluated.
  if (!ok) return false;

  // Row values column by column.
  std::vector<double> eq(static_cast<size_t>(m.numrows), 0.0);
  // Every row is summed, not only the range, so denseMatrix receives the whole matrix; a row
  // listed twice in a column adds both coefficients to eq but keeps only the later one in the
  // dense matrix.
  for (int j = 0; j < m.numcols; ++j) {
    const SlotRange slots = ColumnSlots(m, j);
    for (int k = slots.begin; k < slots.end; ++k) {
      const int r = m.matind[k];
      if (r < 0 || r >= m.numrows) continue;
      eq[r] += m.matval[k] * x[j];
      if (o.denseMatrix) {
        const size_t at = static_cast<size_t>(r) * static_cast<size_t>(m.numcols) + static_cast<size_t>(j);
        if (at < o.denseMatrix->size()) (*o.denseMatrix)[at] = m.matval[k];
      }
    }
  }

  // The largest float stands for an open side and is printed as 3.40282e+38; a sense other than G,
  // L or E leaves both sides open.
  const double big = std::numeric_limits<float>::max();
  DenseRow row;
  for (int r = range.first; r < range.end; ++r) {
    double lo = -big, hi = big;
    switch (m.sense[r]) {
      case 'G': lo = m.rhs[r]; break;
      case 'L': hi = m.rhs[r]; break;
      case 'E': lo = hi = m.rhs[r]; break;
      default: break;
    }
    // The inside test is negated so that a row value that is not a number also counts as violated.
    const bool violated = !(eq[r] >= lo - o.tolerance && eq[r] <= hi + o.tolerance);
    if (violated) {
      ok = false;
      if (file)
        std::fprintf(file, "Violation i=%d sn=#%c#  rhs[i]=%g bl=%g br=%g eq[i]=%g\n", r, m.sense[r], m.rhs[r], lo,
                     hi, eq[r]);
    }
    if (file && (violated || (o.debugBits & 0x2000))) PrintRowWithValues(file, row, r, x, m, o.layout);
  }
  // For a range ending before the last row, the values of its rows are printed, for example 9 for
  // row 0 when x2 = 9.
  if (file && range.end < m.numrows)
    PrintMas(file, eq.data() + range.first, 'd', range.end - range.first, TitledMas("Constraint values\n"));
  return ok;
}

}  // namespace common
