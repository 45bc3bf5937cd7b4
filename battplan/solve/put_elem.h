#pragma once
// The checks of one coefficient of the charging model before it is stored, and the debug
// lines about it. Every coefficient carries a short tag that names its kind of row in these
// lines ("2 11" charging time, "4 11" capacity, ...; see charging_model.cpp).
#include <cstdint>
#include <span>
#include <string>
#include <vector>

namespace battplan {

// Why a coefficient is refused (0: it is stored).
enum ElemFault : int {
  kElemAccepted = 0,
  kElemColumnBelow = 1,    // column < 0
  kElemColumnAbove = 2,    // column >= numcols
  kElemRowBelow = 3,       // row < 0
  kElemRowAbove = 4,       // row >= numrows
  kElemPositionBelow = 5,  // its slot < 0
  kElemPositionAbove = 6,  // its slot beyond the column's counted slots
  kElemZero = 7,           // value 0
  kElemTwice = 8,          // the column already has a coefficient in this row
};

// One coefficient and the place it would take.
struct ElemPlace {
  int row = 0, col = 0;
  int numrows = 0, numcols = 0, numnz = 0;
  int matbeg = -1, matcnt = -1;  // of the column; -1 when the column is outside the model
  int position = -1;             // matbeg + matcnt: its slot in matind and matval
  int columnEnd = 0;             // the first slot after the column's counted ones
  double value = 0;
  double inRow = 0;              // the column's coefficient in this row so far (0: none)
  bool twice = false;            // the column's last coefficient is in this row
};

// The first check that fails, in the order of ElemFault except that a zero value is refused
// before its slot is checked; kElemAccepted when none does.
int CheckElem(const ElemPlace& place);

// The debug log's two lines about a refused coefficient: "Error in PutElem 2 ", the tag (and
// a blank), "err=%d row_num=%d numrows=%d col=%d numcols=%d\n", then
// " matbeg=%d matcnt=%d indice=%d numNZ=%d value=%g coef[col]=%g\n".
std::string PutElemError(const char* tag, int fault, const ElemPlace& place);

// The debug log's line about a value refused by the dense copy because its place holds one
// already: "Error in PutElem 2 replace ", the tag (and a blank),
// "row_num=%d col=%d ind=%d matrcp[ind]=%g\n" with the place's index in the copy and the value
// it holds.
std::string PutElemReplaceError(const char* tag, int row, int col, int64_t ind, double held);

// The trace line of a stored coefficient: "PutElem 2 ", the tag (and a blank),
// "row_num=%d col=%d matbeg[col]=%d matcnt[col]=%d indice=%d value=%g\n".
std::string PutElemTrace(const char* tag, const ElemPlace& place);

// The arrays that coefficients are put into, column-major as the solver takes them: column c
// owns the slots matbeg[c] .. matbeg[c] + (its counted coefficients) - 1 of matind and matval,
// matcnt[c] of them taken so far. Rows are filled in order.
struct ElemArrays {
  std::span<const int> matbeg;
  std::span<int> matcnt;
  std::span<int> matind;
  std::span<double> matval;
  int numrows = 0, numcols = 0, numnz = 0;
  // Optional dense copy of the whole matrix, numrows x numcols values row after row (the place
  // of (row, col) is row x numcols + col), all 0 at the start: a second value for a place
  // that holds one is refused. Null: no copy, no such check.
  std::vector<double>* dense = nullptr;
  bool trace = false;  // each stored coefficient writes PutElemTrace to the debug log
  int rejected = 0;    // coefficients refused so far
};

// Puts `value` into column `col` of row `row`: refused when CheckElem finds a fault, or, with a
// dense copy, when its place already holds a value; each refusal writes its line to the debug
// log (when open) and counts in `rejected`. A stored value is rounded to six decimals. The
// result is the column, or -1 when the value was refused.
int PutElem(ElemArrays& arrays, int row, int col, double value, const char* tag);

// The same value into row `row` for every column from `first` to `last` (both included), each
// checked, stored or refused as PutElem does it alone. The result is the number of values
// stored (0 for an empty range, first > last).
int PutElem3(ElemArrays& arrays, int row, int first, int last, double value, const char* tag);

}  // namespace battplan
