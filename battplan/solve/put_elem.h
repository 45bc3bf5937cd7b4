#pragma once
// The checks of one coefficient of the charging model before it is stored, and the debug
// lines about it. Every coefficient carries a short tag that names its kind of row in these
// lines ("2 11" charging time, "4 11" capacity, ...; see charging_model.cpp).
#include <string>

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

// The trace line of a stored coefficient: "PutElem 2 ", the tag (and a blank),
// "row_num=%d col=%d matbeg[col]=%d matcnt[col]=%d indice=%d value=%g\n".
std::string PutElemTrace(const char* tag, const ElemPlace& place);

}  // namespace battplan
