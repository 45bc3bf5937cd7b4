#include "battplan/solve/put_elem.h"

#include "common/text/sprintf.h"

namespace battplan {
namespace {

std::string Tag(const char* tag) { return tag && *tag ? std::string(tag) + " " : std::string(); }

}  // namespace

int CheckElem(const ElemPlace& p) {
  if (p.col < 0) return kElemColumnBelow;
  if (p.col >= p.numcols) return kElemColumnAbove;
  if (p.row < 0) return kElemRowBelow;
  if (p.row >= p.numrows) return kElemRowAbove;
  // A zero is never given a slot when the coefficients are counted, so it is refused as a
  // zero before its slot is looked at.
  if (p.value == 0) return kElemZero;
  if (p.position < 0) return kElemPositionBelow;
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

std::string PutElemTrace(const char* tag, const ElemPlace& p) {
  return "PutElem 2 " + Tag(tag) +
         common::Sprintf("row_num=%d col=%d matbeg[col]=%d matcnt[col]=%d indice=%d value=%g\n", p.row, p.col,
                         p.matbeg, p.matcnt, p.position, p.value);
}

}  // namespace battplan
