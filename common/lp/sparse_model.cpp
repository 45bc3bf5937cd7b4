/*
 * Implements the basic operations on the column-major model view: checking array lengths, clipping
 * a column's slot range, taking one row out into a reusable dense buffer, and computing row and
 * objective values. GetRow scans every column's slots through ColumnSlots, so bad slot offsets are
 * clipped rather than read. ClearRow keeps the buffer's size, so later extractions only reset the
 * positions they listed.
 */
#include "common/lp/sparse_model.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

#include "common/lp/mas_options.h"
#include "common/report/array_printer.h"
#include "common/report/debug_log.h"

namespace common {

bool HasModelArrays(const SparseModel& m) {
  if (m.numcols < 0 || m.numrows < 0) return false;
  const auto cols = static_cast<size_t>(m.numcols);
  const auto rows = static_cast<size_t>(m.numrows);
  // matind and matval are not checked here; ColumnSlots clips reads to the shorter of the two.
  return m.obj.size() >= cols && m.lb.size() >= cols && m.ub.size() >= cols && m.matbeg.size() >= cols &&
         m.matcnt.size() >= cols && (m.ctype.empty() || m.ctype.size() >= cols) && m.rhs.size() >= rows &&
         m.sense.size() >= rows;
}

SlotRange ColumnSlots(const SparseModel& m, int j) {
  // j must be below the sizes of matbeg and matcnt. The sums use 64 bits, so matbeg + matcnt
  // cannot overflow; with 6 slots, matbeg 3 and matcnt 4 give [3, 6), and a negative count gives
  // an empty range.
  const int64_t slots = static_cast<int64_t>(std::min(m.matind.size(), m.matval.size()));
  const int64_t begin = std::clamp<int64_t>(m.matbeg[j], 0, slots);
  const int64_t end = std::clamp<int64_t>(int64_t{m.matbeg[j]} + std::max(m.matcnt[j], 0), begin, slots);
  return {static_cast<int>(begin), static_cast<int>(end)};
}

char ColumnType(const SparseModel& m, int j) { return m.ctype.empty() ? 'C' : m.ctype[j]; }

void ClearRow(DenseRow& row, int numcols) {
  const auto n = static_cast<size_t>(std::max(numcols, 0));
  if (row.values.size() != n) {
    row.values.assign(n, 0.0);
  } else {
    // Zeroing only the listed positions relies on every other entry already being 0, as GetRow
    // leaves it.
    for (int j : row.positions) row.values[static_cast<size_t>(j)] = 0.0;
  }
  row.positions.clear();
}

void GetRow(DenseRow& row, int r, const SparseModel& m, bool debug) {
  std::FILE* log = debug ? DebugLog() : nullptr;
  if (log) {
    // The list of columns about to be zeroed: only meaningful before ClearRow empties it.
    PrintMas(log, row.values.data(), 'd', static_cast<int>(row.values.size()), TitledMas("coef\n"));
    PrintMas(log, row.positions.data(), 'i', static_cast<int>(row.positions.size()),
             TitledMas("ZeroCoef col_num_zan\n"));
  }
  ClearRow(row, m.numcols);
  // An invalid model leaves the row cleared and empty.
  if (!HasModelArrays(m)) return;
  for (int j = 0; j < m.numcols; ++j) {
    const SlotRange slots = ColumnSlots(m, j);
    for (int k = slots.begin; k < slots.end; ++k) {
      if (m.matind[k] != r) continue;
      row.values[j] = m.matval[k];
      // Columns are visited in increasing order, so the list stays sorted; a stored zero
      // coefficient is still listed.
      if (row.positions.empty() || row.positions.back() != j) row.positions.push_back(j);
    }
  }
  if (log) PrintMas(log, row.values.data(), 'd', static_cast<int>(row.values.size()), TitledMas("coef++\n"));
}

double RowValue(const DenseRow& row, std::span<const double> x) {
  double sum = 0;
  for (int j : row.positions) {
    const auto at = static_cast<size_t>(j);
    // Zero terms are skipped, and positions beyond x are ignored.
    if (at < x.size() && row.values[at] != 0 && x[at] != 0) sum += row.values[at] * x[at];
  }
  return sum;
}

double CalcObjValue(std::span<const double> obj, std::span<const double> x, double tolerance, bool debug) {
  double result = 0;
  const size_t n = std::min(obj.size(), x.size());
  for (size_t i = 0; i < n; ++i) {
    if (std::fabs(x[i]) <= tolerance) continue;
    result += obj[i] * x[i];
    if (debug && std::fabs(obj[i]) > tolerance)
      DebugPrintf("i=%d x=%lf obj[i]=%lf record=%lf\n", static_cast<int>(i), x[i], obj[i], result);
  }
  return result;
}

void RoundBinaryColumns(std::span<double> x, const SparseModel& m) {
  if (m.ctype.empty()) return;
  const size_t n = std::min({x.size(), m.ctype.size(), static_cast<size_t>(std::max(m.numcols, 0))});
  // Values below 0.0001, negatives included, become 0: 0.3 gives 1 and 0.00001 gives 0.
  for (size_t j = 0; j < n; ++j)
    if (m.ctype[j] == 'B') x[j] = x[j] >= 0.0001 ? 1.0 : 0.0;
}

}  // namespace common
