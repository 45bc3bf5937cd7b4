#pragma once
// The requests and answers that pass between the library and its helper process.
#include <cstdint>

namespace linsolver {

// A request: this header, then obj, lb, ub (numcols each), start, index, value (index of
// them), rowLower, rowUpper and integerColumns.
struct RequestHeader {
  int32_t cbc, useCutoff, withoutPresolve, numcols, numrows;
  double timeLimit, relGap, cutoff;
  int64_t start, index, rowLower, rowUpper, integerColumns;
};

// An answer: this header, then `textSize` characters of status text and `count` values of
// the solution (numcols with LP_SOLVED, none with any other status).
struct AnswerHeader {
  int32_t status;
  double objective, bound, gap;
  int64_t textSize, count;
};

// The longest status text that an answer may carry (the caller's work text holds 255).
inline constexpr int64_t kLongestAnswerText = 4096;

}  // namespace linsolver
