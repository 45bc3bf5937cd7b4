#pragma once
// Linear and mixed-integer programs held as sparse column-major arrays, as the battery engine
// builds them and passes them to the solver: the model view, dense rows taken out of the
// matrix, and row and objective values. Columns and rows are numbered from 0 here and from 1
// in every text (x1 is column 0, c1 row 0).
#include <span>
#include <vector>

namespace common {

// The caller's arrays (only read). Column j holds the coefficients matind/matval[matbeg[j] ..
// matbeg[j] + matcnt[j] - 1]; columns may leave unused slots between them. A coefficient slot
// outside matind/matval, or a row outside [0, numrows), is skipped wherever it is read.
struct SparseModel {
  int numcols = 0, numrows = 0;    // columns (variables x1, ...) and rows (c1, ...)
  std::span<const double> obj;     // numcols: objective coefficients (minimised)
  std::span<const double> rhs;     // numrows: right sides
  std::span<const char> sense;     // numrows: 'E' =, 'G' >=, 'L' <=
  std::span<const int> matbeg;     // numcols: first slot of each column
  std::span<const int> matcnt;     // numcols: coefficients of each column
  std::span<const int> matind;     // every coefficient slot: its row
  std::span<const double> matval;  // every coefficient slot: its value
  std::span<const double> lb, ub;  // numcols: column bounds, may be -/+ infinity
  std::span<const char> ctype;     // numcols ('C', 'B' 0-1, 'I' integer), or empty: all 'C'
};

// True when every array holds its count of entries (ctype may be empty), and the counts are
// not negative. The operations of this layer do nothing on a model that fails it.
bool HasModelArrays(const SparseModel& model);

// The slots [begin, end) of column j, clipped to the coefficient arrays.
struct SlotRange {
  int begin = 0, end = 0;
};
SlotRange ColumnSlots(const SparseModel& model, int j);

// Column type, 'C' when the model has no types.
char ColumnType(const SparseModel& model, int j);

// One row of the matrix as numcols values, with the columns set in it in column order.
struct DenseRow {
  std::vector<double> values;
  std::vector<int> positions;
};

// Sets the listed positions to 0 (every entry when the row does not have numcols entries
// yet, which it then gets) and empties the list.
void ClearRow(DenseRow& row, int numcols);

// Clears the row, then stores each coefficient of row r at its column and lists the column.
// A row twice in a column keeps the later value and is listed once. With `debug` and an open
// debug log, the row before ("coef"), the columns it listed, which are the ones cleared
// ("ZeroCoef col_num_zan"), and the new row ("coef++") are printed there.
void GetRow(DenseRow& row, int r, const SparseModel& model, bool debug = false);

// Sum of value x x over the listed positions where both are non-zero.
double RowValue(const DenseRow& row, std::span<const double> x);

// Sum of obj[i] x x[i] over the columns whose |x[i]| exceeds the tolerance. With `debug` and
// an open debug log, one line for each such column whose |obj[i]| also exceeds it.
double CalcObjValue(std::span<const double> obj, std::span<const double> x, double tolerance,
                    bool debug = false);

// Sets each 'B' column of x to 1.0 when it is at least 0.0001, else to 0.0.
void RoundBinaryColumns(std::span<double> x, const SparseModel& model);

}  // namespace common
