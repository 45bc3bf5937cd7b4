/*
 * Checks a column-major model against a row-major dense matrix and a coefficient count, compares
 * two dense matrices, and rebuilds matbeg from matcnt. Every message goes through a reporter that
 * prints the title once, before the first message. With a null stream nothing is printed, but the
 * checks still run and still return their results.
 */
#include "common/lp/model_checks.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

#include "common/lp/lp_utilities.h"
#include "common/lp/model_files.h"
#include "common/lp/mas_options.h"
#include "common/report/array_printer.h"

namespace common {
namespace {

// Counts the non-zero entries of a row-major dense matrix per column and per row.
struct DenseCounts {
  std::vector<int> perColumn, perRow;
  int total = 0;
};

DenseCounts CountDense(const std::vector<double>& matrix, int numcols, int numrows) {
  DenseCounts c;
  c.perColumn.assign(static_cast<size_t>(numcols), 0);
  c.perRow.assign(static_cast<size_t>(numrows), 0);
  for (int i = 0; i < numrows; ++i) {
    for (int j = 0; j < numcols; ++j) {
      const size_t k = static_cast<size_t>(i) * static_cast<size_t>(numcols) + static_cast<size_t>(j);
      // Cells beyond the end of the matrix are counted as zero.
      if (k < matrix.size() && matrix[k] != 0) {
        ++c.perColumn[j];
        ++c.perRow[i];
        ++c.total;
      }
    }
  }
  return c;
}

}  // namespace

bool CheckModel(std::FILE* file, const std::vector<double>& matrix, int numCoefficients, const std::string& title,
                const SparseModel& m) {
  bool titled = false;
  auto report = [&](const char* format, auto... args) {
    if (!file) return;
    if (!titled) std::fprintf(file, "%s\n", title.c_str());
    titled = true;
    std::fprintf(file, format, args...);
  };
  // Returns before any counting when the sizes or coefficient count are not positive or the arrays
  // are missing, because the loops below index matcnt and matbeg by column.
  if (m.numrows <= 0 || m.numcols <= 0 || numCoefficients <= 0 || !HasModelArrays(m)) {
    report("CheckModel 1 Error numrows=%d numcols=%d n_nz=%d\n", m.numrows, m.numcols, numCoefficients);
    return false;
  }
  bool ok = true;
  const DenseCounts counts = CountDense(matrix, m.numcols, m.numrows);
  // The column counts are summed in 64 bits so that many large counts cannot overflow an int.
  int64_t totalMatcnt = 0;
  for (int j = 0; j < m.numcols; ++j) {
    totalMatcnt += m.matcnt[j];
    if (counts.perColumn[j] != m.matcnt[j]) {
      report("CheckModel 1 Error in col=%d nel=%d matcnt[col]=%d\n", j, counts.perColumn[j], m.matcnt[j]);
      ok = false;
    }
  }
  // The dense total must equal both the matcnt sum and numCoefficients; on a mismatch every row's
  // count is also printed.
  if (counts.total != totalMatcnt || counts.total != numCoefficients) {
    report("CheckModel 1 Error t_nz=%d t_nz_m=%d n_nz=%d\nnumcols=%d numrows=%d matr=%p\n", counts.total,
           static_cast<int>(totalMatcnt), numCoefficients, m.numcols, m.numrows,
           static_cast<const void*>(matrix.data()));
    for (int i = 0; i < m.numrows; ++i) report("CheckModel 1 Error row=%d nel=%d\n", i, counts.perRow[i]);
    ok = false;
  }
  // Each column's slots must lie within the coefficient arrays. The column's end is its own
  // matbeg + matcnt: columns may leave gaps, and there is no matbeg after the last one.
  const int64_t slots = static_cast<int64_t>(std::min(m.matind.size(), m.matval.size()));
  for (int j = 0; j < m.numcols; ++j) {
    const int64_t end = int64_t{m.matbeg[j]} + m.matcnt[j];
    if (m.matbeg[j] >= 0 && m.matcnt[j] >= 0 && end <= slots) continue;
    // matval is read only when matbeg is inside the arrays; otherwise -1 and 0 are printed. The
    // value labeled matbeg[j+1] is this column's own end.
    const int i = m.matbeg[j] >= 0 && m.matbeg[j] < slots ? m.matbeg[j] : -1;
    report("CheckModel 1 Error i=%d matval[i]=%g j=%d numcols=%d matbeg[j]=%d matcnt[j]=%d matbeg[j+1]=%d\n", i,
           i >= 0 ? m.matval[i] : 0.0, j, m.numcols, m.matbeg[j], m.matcnt[j], static_cast<int>(end));
    ok = false;
  }
  // The matcnt, matbeg and matval arrays are dumped only when some check failed and there is a
  // stream.
  if (!ok && file) {
    PrintMas(file, m.matcnt.data(), 'i', m.numcols, TitledMas("CheckModel 1 matcnt\n"));
    PrintMas(file, m.matbeg.data(), 'i', m.numcols, TitledMas("CheckModel 1 matbeg\n"));
    PrintMas(file, m.matval.data(), 'd', static_cast<int>(m.matval.size()), TitledMas("CheckModel 1 matval\n"));
  }
  return ok;
}

int CompareModel(std::FILE* file, const std::vector<double>& matrix, const std::vector<double>& copy,
                 const std::string& title, int numcols, int numrows) {
  int differences = 0;
  for (int i = 0; i < numrows; ++i) {
    for (int j = 0; j < numcols; ++j) {
      const size_t k = static_cast<size_t>(i) * static_cast<size_t>(numcols) + static_cast<size_t>(j);
      // Only differences above 0.001 count; writing it as !(>) also skips NaN cells. For example,
      // 1.0 against 1.0005 passes, while 1.0 against 1.002 is reported.
      if (k >= matrix.size() || k >= copy.size() || !(std::fabs(matrix[k] - copy[k]) > 0.001)) continue;
      if (file && differences == 0) std::fprintf(file, "%s\n", title.c_str());
      if (file)
        std::fprintf(file, "CheckModel 2 Error in col=%d row=%d k=%d matr[k]=%g matrcp[k]=%g\n", j, i,
                     static_cast<int>(k), matrix[k], copy[k]);
      ++differences;
    }
  }
  return differences;
}

int CheckNumNz(std::FILE* file, int numCoefficients, const std::string& title, std::span<int> matbeg,
               std::span<const int> matcnt, std::string& dir, std::string& path) {
  const size_t n = std::min(matbeg.size(), matcnt.size());
  int64_t k = 0;
  for (size_t j = 0; j < n; ++j) {
    // matbeg is rewritten as prefix sums of matcnt whatever the outcome: counts {2,0,3} give
    // {0,2,2} and k=5.
    matbeg[j] = static_cast<int>(k);
    k += matcnt[j];
  }
  if (k == numCoefficients) return 0;
  if (file) {
    std::fprintf(file, "%s\n", title.c_str());
    std::fprintf(file, "CheckNumNz Error k=%d numNZ=%d\n", static_cast<int>(k), numCoefficients);
  }
  // On a mismatch, matcnt is also written to cntmatcnt.dat in dir, and the function returns 1.
  PrintMasToFile(dir, "cntmatcnt.dat", "Matcnt", path, matcnt.data(), 'i', static_cast<int>(n), 10);
  return 1;
}

}  // namespace common
