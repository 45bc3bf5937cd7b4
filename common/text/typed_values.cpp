/*
 * Formats and parses values reached through a void pointer whose type comes from a one-letter
 * code: d double, f float, h int16_t, i and l int32_t, c char, s std::string. Formatting prints
 * through the Printf helpers, then trims unless blanks are kept and drops the trailing zeros of a
 * fixed-notation fraction. When the program-wide decimal-comma flag is set, it finally turns '.'
 * into ','; zero-dropping must run first because it looks for '.'. Parsing swaps ',' back to '.'
 * and zeros numeric destinations before scanning. FormatValue also re-rounds reals to fit a column
 * width.
 */
#include "common/text/typed_values.h"

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <limits>

#include "common/text/decimal_comma.h"
#include "common/text/field_number.h"
#include "common/text/printf_format.h"
#include "common/text/rounding.h"
#include "common/text/text_blanks.h"

namespace common {
namespace {

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// 'c' and 's' are left out, so they never get zero-dropping or the comma swap.
bool IsNumberCode(char code) {
  return code == 'd' || code == 'f' || code == 'h' || code == 'i' || code == 'l';
}

void ApplyDecimalComma(std::string& text) {
  if (GetDecimalComma()) std::replace(text.begin(), text.end(), '.', ',');
}

// True when the text ends in a number in fixed notation: a '.' followed by digits only.
bool EndsInFixedFraction(std::string_view text) {
  // Walks back over the trailing digits. In "3.000" the walk stops at '.', which gives true. In
  // "1.5e+20" it stops at '+', which gives false. "7." is true because the walk stops at once on
  // the '.'.
  size_t k = text.size();
  while (k > 0 && IsDigit(text[k - 1])) --k;
  return k > 0 && text[k - 1] == '.';
}

// Prints a numeric value of code d f h i l; false for a zero that is not to be printed or a
// format that does not fit.
bool PrintNumber(std::string& out, const char* format, char code, const void* value, bool printZero) {
  // A zero is skipped unless printZero is set; false from here makes the caller clear out.
  switch (code) {
    case 'd': {
      const double v = *static_cast<const double*>(value);
      return (v != 0 || printZero) && PrintfReal(format, v, out);
    }
    case 'f': {
      const float v = *static_cast<const float*>(value);
      return (v != 0 || printZero) && PrintfReal(format, v, out);
    }
    case 'h': {
      const int16_t v = *static_cast<const int16_t*>(value);
      return (v != 0 || printZero) && PrintfInteger(format, v, out);
    }
    case 'i':
    case 'l': {
      // 'l' is read through an int32_t pointer, the same as 'i'.
      const int32_t v = *static_cast<const int32_t*>(value);
      return (v != 0 || printZero) && PrintfInteger(format, v, out);
    }
    default:
      return false;
  }
}

template <class T>
bool StoreInteger(long long v, void* value) {
  // The value is compared as long long against T's limits before it is narrowed, so 40000 is
  // refused for int16_t instead of wrapping.
  if (v < std::numeric_limits<T>::min() || v > std::numeric_limits<T>::max()) return false;
  *static_cast<T*>(value) = static_cast<T>(v);
  return true;
}

}  // namespace

void DropFractionZeros(std::string& text) {
  if (!EndsInFixedFraction(text)) return;
  size_t end = text.size();
  while (text[end - 1] == '0') --end;
  if (text[end - 1] == '.') --end;  // nothing but zeros followed it
  text.erase(end);
}

int FormatTypedValue(std::string& out, const char* format, char code, const void* value, bool printZero,
                     bool keepBlanks) {
  out.clear();
  // This is the only path that returns a negative value.
  if (!value) return -1;
  // A char ignores printZero and keepBlanks: '\0' always prints nothing, and a blank character is
  // kept.
  if (code == 'c') {
    const char c = *static_cast<const char*>(value);
    if (c != '\0' && !PrintfChar(format, c, out)) out.clear();
    return static_cast<int>(out.size());
  }
  // Text is never zero-dropped or comma-swapped, so "2.500" stays as it is.
  if (code == 's') {
    if (!PrintfText(format, *static_cast<const std::string*>(value), out)) out.clear();
    if (!keepBlanks) Trim(out);
    return static_cast<int>(out.size());
  }
  if (!IsNumberCode(code)) return 0;
  if (!PrintNumber(out, format, code, value, printZero)) out.clear();
  if (!keepBlanks) Trim(out);
  DropFractionZeros(out);
  ApplyDecimalComma(out);
  return static_cast<int>(out.size());
}

int FormatShort(std::string& out, const char* format, const int16_t* value, bool printZero, bool keepBlanks) {
  return FormatTypedValue(out, format, 'h', value, printZero, keepBlanks);
}
int FormatInt(std::string& out, const char* format, const int32_t* value, bool printZero, bool keepBlanks) {
  return FormatTypedValue(out, format, 'i', value, printZero, keepBlanks);
}
int FormatFloat(std::string& out, const char* format, const float* value, bool printZero, bool keepBlanks) {
  return FormatTypedValue(out, format, 'f', value, printZero, keepBlanks);
}
int FormatDouble(std::string& out, const char* format, const double* value, bool printZero, bool keepBlanks) {
  return FormatTypedValue(out, format, 'd', value, printZero, keepBlanks);
}
int FormatChar(std::string& out, const char* format, const char* value, bool printZero, bool keepBlanks) {
  return FormatTypedValue(out, format, 'c', value, printZero, keepBlanks);
}

// The comma swap is applied only for numeric codes, so scanned strings keep their commas.
bool ParseTypedValue(std::string_view text, const char* format, char code, void* value) {
  if (!value) return false;
  std::string work(text);
  if (IsNumberCode(code) && GetDecimalComma()) std::replace(work.begin(), work.end(), ',', '.');
  switch (code) {
    case 'c':
      *static_cast<char*>(value) = text.empty() ? '\0' : text.front();
      return !text.empty();
    case 'd': {
      *static_cast<double*>(value) = 0;
      double v = 0;
      if (!ScanfDouble(work, format, v) || !std::isfinite(v)) return false;
      *static_cast<double*>(value) = v;
      return true;
    }
    case 'f': {
      *static_cast<float*>(value) = 0;
      float v = 0;
      if (!ScanfFloat(work, format, v) || !std::isfinite(v)) return false;
      *static_cast<float*>(value) = v;
      return true;
    }
    case 'h':
    case 'i':
    case 'l': {
      // Integers are scanned into long long whatever length modifier the format has, then
      // range-checked, so a 16-bit destination is never written past its size.
      long long v = 0;
      if (code == 'h') {
        *static_cast<int16_t*>(value) = 0;
        return ScanfInteger(work, format, v) && StoreInteger<int16_t>(v, value);
      }
      *static_cast<int32_t*>(value) = 0;
      return ScanfInteger(work, format, v) && StoreInteger<int32_t>(v, value);
    }
    // Unlike the numeric codes, the string is assigned only on success, so a failed read keeps the
    // old contents.
    case 's': {
      std::string v;
      if (!ScanfText(work, format, v)) return false;
      *static_cast<std::string*>(value) = std::move(v);
      return true;
    }
    default:
      return false;
  }
}

// Codes h, c and s fall to the default branch and give empty text. Integers are printed and
// trimmed, but never rounded.
std::string FormatValue(const char* format, char code, const void* value, int width, int decimals,
                        bool keepBlanks) {
  std::string out;
  if (!value) return out;
  bool real = false;
  float remembered = 0;
  switch (code) {
    case 'd': {
      const double v = *static_cast<const double*>(value);
      if (!PrintfReal(format, v, out)) return {};
      // Rounding works on the value as a float; one that does not fit is printed as it is.
      real = std::isfinite(v) && std::fabs(v) <= FLT_MAX;
      if (real) remembered = static_cast<float>(v);
      break;
    }
    case 'f': {
      const float v = *static_cast<const float*>(value);
      if (!PrintfReal(format, v, out)) return {};
      real = std::isfinite(v);
      remembered = v;
      break;
    }
    case 'i':
      if (!PrintfInteger(format, *static_cast<const int32_t*>(value), out)) return {};
      break;
    default:
      return out;
  }
  if (!keepBlanks) Trim(out);
  if (decimals != 0 && real) {
    size_t p = out.find('.');
    if (p == std::string::npos) p = out.size();
    // p counts the characters before the '.', or all of them if there is none. Rounding happens
    // only when the width leaves room for at least one decimal after the point.
    if (width > 0 && p + 1 < static_cast<size_t>(width)) {
      const int places = std::min(decimals, width - static_cast<int>(p) - 1);
      // The reprint uses the format's own padding. Its result is not trimmed, so the blank
      // handling below applies to it.
      PrintfReal(format, Round(remembered, places), out);  // not trimmed again
    }
  }
  // Blanks behind a fixed-notation fraction go with its trailing zeros.
  size_t end = out.size();
  while (end > 0 && out[end - 1] == ' ') --end;
  if (EndsInFixedFraction(std::string_view(out).substr(0, end))) {
    out.erase(end);
    DropFractionZeros(out);
  }
  ApplyDecimalComma(out);
  return out;
}

void PrintValue(std::FILE* file, const char* format, char code, const void* value, char separator, int width,
                int decimals) {
  if (!file) return;
  std::string text = FormatValue(format, code, value, width, decimals);
  // The result is trimmed again here, so the file gets no padding whatever FormatValue kept.
  Trim(text);
  std::fprintf(file, "%s%c", text.c_str(), separator);
}

void PrintTitleValue(std::FILE* file, const char* title, const char* format, char code, const void* value,
                     char separator, int width, int decimals) {
  if (!file) return;
  // A null title prints nothing before the value.
  std::fprintf(file, "%s", title ? title : "");
  PrintValue(file, format, code, value, separator, width, decimals);
}

// Unlike FormatTypedValue, this always trims and gives empty text for 'h' and 's'.
std::string FormatFieldValue(const char* format, char code, const void* value, bool printZero) {
  std::string out;
  if (!value) return out;
  if (code == 'c') {
    const char c = *static_cast<const char*>(value);
    if (c != '\0' && !PrintfChar(format, c, out)) out.clear();
    Trim(out);
    return out;
  }
  if (code != 'd' && code != 'f' && code != 'i' && code != 'l') return out;
  if (!PrintNumber(out, format, code, value, printZero)) out.clear();
  Trim(out);
  DropFractionZeros(out);
  ApplyDecimalComma(out);
  return out;
}

bool ParseFieldValue(std::string_view text, char code, void* value) {
  if (!value) return false;
  if (code == 'c') {
    *static_cast<char*>(value) = text.empty() ? '\0' : text.front();
    return !text.empty();
  }
  std::string work;
  if (GetDecimalComma()) {
    work.assign(text);
    std::replace(work.begin(), work.end(), ',', '.');
    // text now points into work, which stays in scope for the rest of the call.
    text = work;
  }
  // 'h' and 's' have no case here and return false without touching the destination.
  switch (code) {
    case 'd': {
      double& v = *static_cast<double*>(value);
      v = 0;
      return ParseFieldNumber(text, v);
    }
    case 'f': {
      float& v = *static_cast<float*>(value);
      v = 0;
      return ParseFieldNumber(text, v);
    }
    case 'i':
    case 'l': {
      int32_t& v = *static_cast<int32_t*>(value);
      v = 0;
      return ParseFieldNumber(text, v);
    }
    default:
      return false;
  }
}

// Byte size of the value behind each numeric code; 'c', 's' and unknown codes give 0.
int TypeSize(char code) {
  switch (code) {
    case 'd':
      return 8;
    case 'f':
    case 'i':
    case 'l':
      return 4;
    case 'h':
      return 2;
    default:
      return 0;
  }
}

}  // namespace common
