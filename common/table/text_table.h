#pragma once
#include <cstdint>
#include <cstdio>
#include <span>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace common {

// Text tables: one row per line, fields separated by the run's separator (a run of
// separators counts as one, leading and trailing ones are ignored, so no field is empty).
// "//" comment lines stand at the top; the first empty line ends the table.
//
// Row parsers return (n = number of fields asked for):
//   n        all n fields were read (further fields are ignored)
//   0        the line is empty after cleaning
//   ~i       field i (0-based) is missing or holds no value of its type
//   ~n       the line ended after fewer than n fields (fields before it are stored)
//   -n-2     the type string holds a letter other than d f h i s (or is shorter than n)
//   -1000    no destinations, or destinations that cannot take the fields
// Field types: d double ("%lf"), f float ("%g"), h int16_t, i int32_t ("%d"), s text up to
// the next separator, blanks included. A number field is read as scanf reads it (leading
// blanks, an optional sign, the number; the rest of the field is ignored); a field of blanks
// only, an out-of-range integer or a non-finite real holds no value.

constexpr int kNoDestination = -1000;

// Lines up to the first empty line (comment lines included); commentCount receives the
// number of leading lines that contain "//": once a line without "//" has been read, a data
// line holding "//" (inside a name) is data. A first data line holding "//" cannot be told
// from a comment line.
// 0 (and 0 comments) when the file cannot be opened.
int CountRows(const std::string& path, int* commentCount = nullptr);

// Reads past `count` lines (the leading comment lines); returns the number skipped.
int SkipLines(std::FILE* file, int count);

// Length of the line without its trailing newline characters and separators.
size_t CleanLine(std::string_view line, char separator);

// Position of a row type letter (d f h i s) in FieldTarget and FieldSource; -1 for any
// other letter.
int TypeLetterSlot(char letter);

using FieldTarget = std::variant<double*, float*, int16_t*, int32_t*, std::string*>;

// Parses the first n = targets.size() fields by the type string, one letter per field; each
// target must have its letter's type (d double*, f float*, h int16_t*, i int32_t*,
// s std::string*). Values are stored as their fields are read.
int ParseLine(std::string_view line, std::string_view types, std::span<const FieldTarget> targets, char separator);

// n fields of one type. Field i goes to values[i], or to values[index[i]] when an index array
// is given. The shift is added to every number (truncated to an integer for h and i). A field
// with no value gives ~i when strict, else it is skipped and its destination left unchanged.
int ReadMas(std::string_view line, int n, std::span<double> values, char separator, std::span<const int> index = {},
            float shift = 0, bool strict = true);
int ReadMas(std::string_view line, int n, std::span<float> values, char separator, std::span<const int> index = {},
            float shift = 0, bool strict = true);
int ReadMas(std::string_view line, int n, std::span<int32_t> values, char separator, std::span<const int> index = {},
            float shift = 0, bool strict = true);
int ReadMas(std::string_view line, int n, std::span<int16_t> values, char separator, std::span<const int> index = {},
            float shift = 0, bool strict = true);
// Code s: n names; the vector grows to hold every position written.
int ReadMas(std::string_view line, int n, std::vector<std::string>& names, char separator,
            std::span<const int> index = {}, bool strict = true);

int ReadDoubleMas(std::string_view line, int n, std::span<double> values, char separator,
                  std::span<const int> index = {}, float shift = 0, bool strict = true);
// stop (when given) receives the position in the line after the last field read, so a caller
// can tell whether more fields follow the first n.
int ReadFloatMas(std::string_view line, int n, std::span<float> values, char separator,
                 std::span<const int> index = {}, float shift = 0, bool strict = true, size_t* stop = nullptr);
int ReadIntMas(std::string_view line, int n, std::span<int32_t> values, char separator,
               std::span<const int> index = {}, float shift = 0, bool strict = true, size_t* stop = nullptr);
int ReadShortMas(std::string_view line, int n, std::span<int16_t> values, char separator,
                 std::span<const int> index = {}, float shift = 0, bool strict = true);

// ReadMas of one type code through targets (targets[i] or targets[index[i]]), no shift; every
// target used must have the code's type.
int ReadMasToPointers(char code, std::string_view line, int n, std::span<const FieldTarget> targets, char separator,
                      std::span<const int> index = {}, bool strict = true);

// Reads lines to the end of the file (or until all values are read), handing each line's
// fields to ReadMas; never more than values.size() values in all (index.size() with an index
// array, field k overall going to values[index[k]]). Returns the last ReadMas result,
// stopping at a negative one; -1000 without file or values.
int ReadMasFromStream(std::FILE* file, std::span<double> values, char separator, std::span<const int> index = {},
                      float shift = 0, bool strict = true);
int ReadMasFromStream(std::FILE* file, std::span<float> values, char separator, std::span<const int> index = {},
                      float shift = 0, bool strict = true);
int ReadMasFromStream(std::FILE* file, std::span<int32_t> values, char separator, std::span<const int> index = {},
                      float shift = 0, bool strict = true);
int ReadMasFromStream(std::FILE* file, std::span<int16_t> values, char separator, std::span<const int> index = {},
                      float shift = 0, bool strict = true);
// The same from a file; -1000 when it cannot be opened.
int ReadMasFromFile(const std::string& path, std::span<double> values, char separator,
                    std::span<const int> index = {}, float shift = 0, bool strict = true);
int ReadMasFromFile(const std::string& path, std::span<float> values, char separator,
                    std::span<const int> index = {}, float shift = 0, bool strict = true);
int ReadMasFromFile(const std::string& path, std::span<int32_t> values, char separator,
                    std::span<const int> index = {}, float shift = 0, bool strict = true);
int ReadMasFromFile(const std::string& path, std::span<int16_t> values, char separator,
                    std::span<const int> index = {}, float shift = 0, bool strict = true);

}  // namespace common
