/*
 * Checks one coefficient of the charging model and stores it in column-major sparse arrays, where
 * each column fills its own slots in order. PutElem gathers the column's begin, count and last row
 * into an ElemPlace, lets CheckElem pick the first fault, and, with a dense copy, refuses a place
 * that already holds a value. Only then are the row, the rounded value and the column's new count
 * written. Refusals are counted in the arrays and described in the debug log when it is open, and
 * PutElem3 repeats PutElem over a range of columns.
 */
#include "battplan/solve/put_elem.h"

#include "common/lp/lp_utilities.h"
#include "common/report/debug_log.h"
#include "common/text/sprintf.h"

namespace battplan {
namespace {

std::string Tag(const char* tag) { return tag && *tag ? std::string(tag) + " " : std::string(); }

}  // namespace

// Column checks come first: for a column outside the model PutElem leaves position at -1, which
// would otherwise be reported as a slot fault.
int CheckElem(const ElemPlace& p) {
  if (p.col < 0) return kElemColumnBelow;
  if (p.col >= p.numcols) return kElemColumnAbove;
  if (p.row < 0) return kElemRowBelow;
  if (p.row >= p.numrows) return kElemRowAbove;
  // A zero is never given a slot when the coefficients are counted, so it is refused as a
  // zero before its slot is looked at.
  if (p.value == 0) return kElemZero;
  if (p.position < 0) return kElemPositionBelow;
  // Example: the column's matbeg 4, the next column's matbeg 6 and matcnt 2 give slot 6, one past
  // the column's share, so the value is refused.
  if (p.position >= p.columnEnd || p.position >= p.numnz) return kElemPositionAbove;
  if (p.twice) return kElemTwice;
  return kElemAccepted;
}

std::string PutElemError(const char* tag, int fault, const ElemPlace& p) {
  return "Error in PutElem 2 " + Tag(tag) +
         common::Sprintf("err=%d row_num=%d numrows=%d col=%d numcols=%d\n", fault, p.row, p.numrows, p.col,
                         p.numcols) +
         common::Sprintf(" matbeg=%d matcnt=%d indice=%d numNZ=%d value=%g coef[col]=%g\n", p.matbeg, p.matcnt,
                         p.position, p.numnz, p.value, p.inRow);
}

std::string PutElemReplaceError(const char* tag, int row, int col, int64_t ind, double held) {
  return "Error in PutElem 2 replace " + Tag(tag) +
         common::Sprintf("row_num=%d col=%d ind=%lld matrcp[ind]=%g\n", row, col, static_cast<long long>(ind), held);
}

std::string PutElemTrace(const char* tag, const ElemPlace& p) {
  return "PutElem 2 " + Tag(tag) +
         common::Sprintf("row_num=%d col=%d matbeg[col]=%d matcnt[col]=%d indice=%d value=%g\n", p.row, p.col,
                         p.matbeg, p.matcnt, p.position, p.value);
}

int PutElem(ElemArrays& a, int row, int col, double value, const char* tag) {
  ElemPlace place;
  place.row = row, place.col = col, place.value = value;
  place.numrows = a.numrows, place.numcols = a.numcols, place.numnz = a.numnz;
  // Only a column inside the model can be indexed; otherwise the slot fields keep their -1
  // defaults and CheckElem reports the column.
  if (col >= 0 && col < a.numcols) {
    const size_t c = static_cast<size_t>(col);
    place.matbeg = a.matbeg[c], place.matcnt = a.matcnt[c];
    place.position = place.matbeg + place.matcnt;
    place.columnEnd = col + 1 < a.numcols ? a.matbeg[c + 1] : a.numnz;
    // Rows are filled in order, so a coefficient of this row would be the column's last one.
    place.twice = place.matcnt > 0 && place.position - 1 < a.numnz &&
                  a.matind[static_cast<size_t>(place.position - 1)] == row;
    if (place.twice) place.inRow = a.matval[static_cast<size_t>(place.position - 1)];
  }
  if (const int fault = CheckElem(place); fault != kElemAccepted) {
    ++a.rejected;
    if (common::DebugLog()) common::DebugPrintf("%s", PutElemError(tag, fault, place).c_str());
    return -1;
  }
  const double stored = common::RoundToDigits(value, -1);
  // The dense index is computed in 64 bits so that row x numcols cannot overflow int; e.g. row 3,
  // col 4 with 10 columns gives 34.
  if (a.dense && static_cast<size_t>(static_cast<int64_t>(row) * a.numcols + col) < a.dense->size()) {
    const int64_t ind = static_cast<int64_t>(row) * a.numcols + col;
    double& held = (*a.dense)[static_cast<size_t>(ind)];
    // A refusal here leaves the sparse arrays and matcnt untouched, so the dense copy and the
    // sparse arrays keep the same coefficients.
    if (held != 0) {
      ++a.rejected;
      if (common::DebugLog()) common::DebugPrintf("%s", PutElemReplaceError(tag, row, col, ind, held).c_str());
      return -1;
    }
    held = stored;
  }
  a.matind[static_cast<size_t>(place.position)] = row;
  a.matval[static_cast<size_t>(place.position)] = stored;
  ++a.matcnt[static_cast<size_t>(col)];
  if (a.trace && common::DebugLog()) common::DebugPrintf("%s", PutElemTrace(tag, place).c_str());
  return col;
}

int PutElem3(ElemArrays& a, int row, int first, int last, double value, const char* tag) {
  int stored = 0;
  // The 64-bit counter keeps ++col from overflowing when last is INT_MAX; each stored value
  // returns its column, which adds 1. Example: columns 2..4 with one refused give 2.
  for (int64_t col = first; col <= last; ++col) stored += PutElem(a, row, static_cast<int>(col), value, tag) >= 0;
  return stored;
}

}  // namespace battplan
