#pragma once
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <optional>
#include <span>
#include <string>
#include <string_view>

namespace common {

// The generic array printer of reports and the debug log. An array is passed untyped,
// with the letter of its element type:
//
//   code  element of the array                         default format
//   b     uint8_t (with a mapping: 1 when mapped > 0, else 0)   "%d "
//   c     char                                         "%c"
//   d     double                                       "%g "
//   e     nothing is read (the array must still be    "%d "
//         given): the position is printed
//   f     float                                        "%g "
//   h     int16_t                                      "%d "
//   i, l  int32_t                                      "%d "
//   m     const int16_t* (pointer to the value)        "%d "
//   n, o  const int32_t*                               "%d "
//   p     const void* (the pointer itself is printed)  "%p "
//   q     const float*                                 "%g "
//   r     const double*                                "%g "
//   s     std::string                                  "<%s> "
//   t     const uint8_t* (printed like b)              "%d "
//   u     uint8_t                                      "%d "
//
// Any other letter prints no elements. The shift is added to every number (b e h i l m n
// o t u: the sum is truncated to an integer; f q: the sum is a float); c, p and s are
// printed as they are. A mapping, when given, is applied to the shifted number before it
// is printed. A format must take one argument of the printed kind: an int for the
// integer codes and c, a double for d f q r, a pointer for p, a C string for s.
// A null pointer element of m n o q r t prints nothing, and so does an index entry that
// lies outside the array (below 0, or at or beyond `arrayLength` when that is known).

// (shifted value, extra) -> value to print.
using MasMapping = double (*)(double value, int extra);

struct PrintMasOptions {
  std::string title;                             // none when empty
  int perRow = 10;                               // k: elements per row
  float shift = 0.0f;
  std::string format;                            // empty: the code's default format
  bool header = true;                            // header flag
  bool rowPrefix = false;                        // "row=%6d in=%6d ik=%6d " (file output only)
  int headerStyle = 0;                           // with the header flag, != 0: "%s=%p num_elem=%d\n"
  std::optional<std::span<const int32_t>> index; // print array[index[j]] (code e: index[j]) instead of array[j]
  int arrayLength = -1;                          // elements in the array when known (guards the index)
  MasMapping map = nullptr;
  int mapExtra = 0;
  bool rowEnd = true;                            // "\n" after each row
};

// The default format of a type code ("" for a letter that is no array code).
const char* DefaultMasFormat(char code);

// Header of a printed array. Returns 1 when n and perRow are both above 0 and printing
// goes on, after writing the title: "%s=%p num_elem=%d\n" (title, array, n) with the
// header flag and a style != 0, otherwise the title as it is when it ends in "\n", else
// followed by one blank. Otherwise writes "No elements\n" when the header flag is set, a
// title is given and the style is 0, flushes and returns 0. Nothing and 0 without a file.
int PrintMasHeader(std::FILE* file, const std::string& title, const void* array, int n, int perRow,
                   bool header, int headerStyle);

// Prints n elements (fewer when the index is shorter) in rows of options.perRow, the last
// row shorter. To a file: header, optional row prefixes, row ends, flush; a null array
// counts as no elements. Returns the number of elements printed.
int PrintMas(std::FILE* file, const void* array, char code, int n, const PrintMasOptions& options = {});

// The same appended to a text: the title (as it is) and the rows, no row prefixes, and
// nothing at all for a null array or no elements. The text always stays shorter than
// `limit` characters: the piece that would reach it and everything after it are dropped.
int PrintMas(std::string& text, std::size_t limit, const void* array, char code, int n,
             const PrintMasOptions& options = {});

// PrintMas to a file with row ends and without a mapping.
int PrintMasRows(std::FILE* file, const void* array, char code, int n, const PrintMasOptions& options = {});

// Creates the file ("w"), prints with PrintMasRows and closes it; 0 when the file cannot be
// created, else 1.
int PrintMasPath(const std::string& path, const void* array, char code, int n,
                 const PrintMasOptions& options = {});

// PrintMasPath into the file `fileName` of `dir`, numbered by `number` when it is >= 0
// (MakeFileName: `dir` gains its trailing '/', `path` receives the file's path).
int PrintMasFile(std::string& dir, std::string_view fileName, int number, std::string& path, const void* array,
                 char code, int n, const PrintMasOptions& options = {});

// Prints count elements at the positions start, start + step, ... of an array of code d,
// f, h, i or l (other codes print nothing). options.index is not used.
int PrintMasStep(std::FILE* file, const void* base, char code, int start, int step, int count,
                 const PrintMasOptions& options = {});
int PrintMasColumn(std::FILE* file, const void* base, char code, int start, int count, int step,
                   const PrintMasOptions& options = {});

// A column-major block of count x n elements: the header for count * n elements, then
// count rows; row i holds the n elements at i, i + count, i + 2 * count, ... (wrapped every
// options.perRow elements). options.index is not used.
int PrintMasColumns(std::FILE* file, const void* array, char code, int count, int n,
                    const PrintMasOptions& options = {});

}  // namespace common
