#pragma once
#include <cstdint>
#include <cstdio>
#include <optional>
#include <span>
#include <string>

namespace common {

struct LinearFormOptions {
  std::string title;                              // the line starts with it
  int indent = 0;                                 // the first line is filled with blanks up to it; later lines start with it
  int width = 80;                                 // line width when termsPerLine is 0
  int termsPerLine = 0;                           // > 0: at most this many terms a line
  bool finalLineEnd = true;                       // "\n" after the last line (file output)
  std::optional<std::span<const int32_t>> index;  // coefficient positions to visit instead of 0..count-1
  int arrayLength = -1;                           // coefficients in the array when known (guards the index)
  std::string* text = nullptr;                    // receives the last line instead of the file
  bool shortestNumbers = false;                   // coefficients in the shortest form that reads back
                                                  // exactly (text that is read back), not "%g"
};

// Prints a linear form such as "2 x3 - x5 + x7 " of the coefficients (code d double,
// f float, h int16_t, i or l int32_t; other codes give no terms). Zero coefficients are
// left out; variables are numbered from 1 (position + 1, or index entry + 1). A term is
// "%sx%d " when |v| = 1, else "%s%g x%d " with |v| (the shortest exact form instead of "%g"
// with shortestNumbers); the sign text is "" for a positive
// first term, "+ " for a later positive one and "- " for a negative one. Lines break
// before the term that would exceed termsPerLine, or, without that limit, that would
// make the line longer than the width; a line always keeps at least one term.
// Finished lines are written to the file ("%s\n"). The last line is written to the file
// when it is not empty (then "\n" with finalLineEnd), or, with options.text, it replaces
// that text so that the caller can go on with it; with options.text and no file the
// finished lines are kept in the text too. Returns the number of terms.
int PrintLinearForm(std::FILE* file, const void* coefficients, char code, int count,
                    const LinearFormOptions& options = {});

}  // namespace common
