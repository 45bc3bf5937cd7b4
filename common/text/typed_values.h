#pragma once
#include <cstdint>
#include <cstdio>
#include <string>
#include <string_view>

namespace common {

// Type codes of single values, and what a value pointer of each code points to:
//   c char, d double, f float, h int16_t, i int32_t, l int32_t, s std::string.
// Formats are printf/scanf formats given at run time; a format whose conversion does not
// fit the code's value is refused (empty text, nothing read) rather than misused.

// Trailing zeros of the fraction go when the text ends in a number in fixed notation
// ("2.500" -> "2.5", "3.000" -> "3"); "100", "1.5e+20", "1.000000e+00" stay as they are.
void DropFractionZeros(std::string& text);

// The value printed with the format into `out`. c: printed only when not '\0', nothing else
// done. d f h i l: printed when not zero or when printZero is set (else empty). s: printed.
// Then, except for c: blanks trimmed unless keepBlanks; for numbers DropFractionZeros and,
// under the decimal comma, '.' -> ','. A text (s) is never changed beyond the trim.
// Returns the text's length; -1 for a null value (text empty); 0 for an unknown code.
int FormatTypedValue(std::string& out, const char* format, char code, const void* value, bool printZero = false,
                     bool keepBlanks = false);
int FormatShort(std::string& out, const char* format, const int16_t* value, bool printZero = false,
                bool keepBlanks = false);
int FormatInt(std::string& out, const char* format, const int32_t* value, bool printZero = false,
              bool keepBlanks = false);
int FormatFloat(std::string& out, const char* format, const float* value, bool printZero = false,
                bool keepBlanks = false);
int FormatDouble(std::string& out, const char* format, const double* value, bool printZero = false,
                 bool keepBlanks = false);
int FormatChar(std::string& out, const char* format, const char* value, bool printZero = false,
               bool keepBlanks = false);

// Reads the text with the format into the value. c stores the first character ('\0' for an
// empty text; true only for a non-empty one). d f h i l clear the value first, then scan
// (under the decimal comma ',' is read as '.'); a number that does not fit the value's type
// or is not finite is no value. s scans into the string. The caller's text is not changed.
// True when a value was read; false for an unknown code or a null value.
bool ParseTypedValue(std::string_view text, const char* format, char code, void* value);

// Report column value for codes d, f, i (empty for others): printed with the format, trimmed
// unless keepBlanks; with decimals != 0 a d or f value is rounded (Round) to
// min(decimals, width - p - 1) decimals (p: position of the '.') and printed again when that
// leaves room; then trailing fraction zeros (and blanks behind them) go; decimal comma applied.
std::string FormatValue(const char* format, char code, const void* value, int width, int decimals,
                        bool keepBlanks = false);
// Writes FormatValue (trimmed) and the separator ("%s%c"); PrintTitleValue writes the title first.
void PrintValue(std::FILE* file, const char* format, char code, const void* value, char separator, int width,
                int decimals);
void PrintTitleValue(std::FILE* file, const char* title, const char* format, char code, const void* value,
                     char separator, int width, int decimals);

// Text of a table field, codes c d f i l (empty for others): zero printed only with printZero,
// c only when not '\0'; always trimmed; DropFractionZeros and the decimal comma except for c.
std::string FormatFieldValue(const char* format, char code, const void* value, bool printZero = false);
// Reads a table field: d f i l by their own formats ("%lf", "%f", "%d", "%ld") into a cleared
// value; c takes the first character (true for a non-empty text). False when no value.
bool ParseFieldValue(std::string_view text, char code, void* value);

// Byte size of a code's value: d 8, f 4, h 2, i 4, l 4; c, s and others 0.
int TypeSize(char code);

}  // namespace common
