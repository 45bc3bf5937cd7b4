/*
 * Checks a printf or scanf format given at run time, then prints or scans exactly one value with
 * it. Analyze walks the format once. It skips literal text and "%%", and steps over flags, width
 * and precision when printing, or '*' and width when scanning. It then reads a length modifier and
 * the conversion letter, which Classify turns into an ArgKind. The Printf functions call Sprintf
 * only when that kind matches the value, casting the value to the type the modifier names. The
 * Scanf functions call sscanf inside a CLocaleScope and refuse a result that does not fit the type
 * the format names.
 */
#include "common/text/printf_format.h"

#include <algorithm>
#include <cfloat>
#include <climits>
#include <cmath>
#include <cstddef>
#include <cstdio>
#include <cstring>

#include "common/text/sprintf.h"
#include "platform/c_locale.h"

namespace common {
namespace {

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// Skips the digits of a printf width or precision at `pos`; false when the number is above
// kMaxPrintWidth (leading zeros of a precision do not count against it).
bool SkipBoundedNumber(std::string_view f, size_t& pos) {
  // Checking after every digit keeps value at most 10009, so no run of digits can overflow; "1001"
  // fails on its last digit, while "0005" stays 5.
  long long value = 0;
  for (; pos < f.size() && IsDigit(f[pos]); ++pos) {
    value = value * 10 + (f[pos] - '0');
    if (value > kMaxPrintWidth) return false;
  }
  return true;
}

// Reads a length modifier at `pos`, advancing past it.
std::string ReadLength(std::string_view f, size_t& pos) {
  // The two-letter modifiers are tried first, so "%lld" reads as "ll" and not as "l" followed by
  // an 'l' conversion.
  static constexpr std::string_view kTwo[] = {"hh", "ll"};
  for (std::string_view two : kTwo) {
    if (f.substr(pos, 2) == two) {
      pos += 2;
      return std::string(two);
    }
  }
  // With no modifier, pos stays where it was and the empty string comes back.
  if (pos < f.size() && std::strchr("hlLjztq", f[pos]) != nullptr) return std::string(1, f[pos++]);
  return {};
}

// A modifier that does not fit the conversion gives kInvalid, e.g. "%Ld" or "%hf". A scanned '%c'
// is kText because scanf stores characters into a buffer, while a printed '%c' takes an int and is
// kChar.
ArgKind Classify(char conv, const std::string& length, bool scanning) {
  switch (conv) {
    case 'd':
    case 'i':
      return length == "L" ? ArgKind::kInvalid : ArgKind::kSignedInt;
    case 'u':
    case 'o':
    case 'x':
    case 'X':
      return length == "L" ? ArgKind::kInvalid : ArgKind::kUnsignedInt;
    case 'f':
    case 'F':
    case 'e':
    case 'E':
    case 'g':
    case 'G':
    case 'a':
    case 'A':
      return (length.empty() || length == "l" || length == "L") ? ArgKind::kReal : ArgKind::kInvalid;
    case 's':
    case '[':
      if (conv == '[' && !scanning) return ArgKind::kInvalid;
      return length.empty() ? ArgKind::kText : ArgKind::kInvalid;
    case 'c':
      if (!length.empty()) return ArgKind::kInvalid;
      return scanning ? ArgKind::kText : ArgKind::kChar;
    default:
      return ArgKind::kInvalid;  // %n, %p, %m, wide forms, positional arguments, a cut-off format
  }
}

// Gives kNone when the format has no conversion, and kInvalid as soon as anything would need a
// second argument or is not understood.
FormatConversion Analyze(std::string_view f, bool scanning) {
  FormatConversion found;
  bool have = false;
  size_t i = 0;
  while (i < f.size()) {
    if (f[i] != '%') {
      ++i;
      continue;
    }
    // "%%" stands for a literal '%' and takes no argument. A lone '%' at the very end leaves j at
    // the end of the format and is refused further down.
    if (i + 1 < f.size() && f[i + 1] == '%') {
      i += 2;
      continue;
    }
    size_t j = i + 1;
    bool suppressed = false;
    if (scanning) {
      if (j < f.size() && f[j] == '*') {
        suppressed = true;
        ++j;
      }
      while (j < f.size() && IsDigit(f[j])) ++j;
    } else {
      while (j < f.size() && std::strchr("-+ #0'", f[j]) != nullptr) ++j;
      // A '*' width or precision would take an extra int argument, so it is refused.
      if (j < f.size() && f[j] == '*') return {ArgKind::kInvalid, {}, 0, 0};
      if (!SkipBoundedNumber(f, j)) return {ArgKind::kInvalid, {}, 0, 0};
      if (j < f.size() && f[j] == '.') {
        ++j;
        if (j < f.size() && f[j] == '*') return {ArgKind::kInvalid, {}, 0, 0};
        if (!SkipBoundedNumber(f, j)) return {ArgKind::kInvalid, {}, 0, 0};
      }
    }
    // ScanWide rewrites the modifier at this position, and ScanfText finds the width digits just
    // before it.
    const size_t lengthPos = j;
    std::string length = ReadLength(f, j);
    if (j >= f.size()) return {ArgKind::kInvalid, {}, 0, 0};
    const char conv = f[j];
    const ArgKind kind = Classify(conv, length, scanning);
    if (kind == ArgKind::kInvalid) return {ArgKind::kInvalid, {}, 0, 0};
    if (conv == '[') {  // a scan set: "]" right after "[" or "[^" belongs to the set
      ++j;
      if (j < f.size() && f[j] == '^') ++j;
      if (j < f.size() && f[j] == ']') ++j;
      while (j < f.size() && f[j] != ']') ++j;
      // A scan set with no closing ']' is refused.
      if (j >= f.size()) return {ArgKind::kInvalid, {}, 0, 0};
    }
    i = j + 1;
    if (suppressed) continue;  // consumes input, assigns nothing
    // A second assigning conversion would read an argument that is not passed. "%d %d" is refused,
    // while scanning "%*d %d" keeps the second one.
    if (have) return {ArgKind::kInvalid, {}, 0, 0};
    have = true;
    found = {kind, std::move(length), conv, lengthPos};
  }
  return found;
}

bool IsIntegerKind(ArgKind k) { return k == ArgKind::kSignedInt || k == ArgKind::kUnsignedInt; }

// Passes the value as the type that the length modifier names.
std::string PrintInteger(const char* format, const FormatConversion& c, long long v) {
  // Each branch passes the vararg type the modifier expects. "h" and "hh" fall to int or unsigned,
  // since varargs promote short and char anyway. The cast narrows the value, so with a 32-bit
  // unsigned, "%u" of -1 prints 4294967295.
  const bool u = c.kind == ArgKind::kUnsignedInt;
  const std::string& l = c.length;
  if (l == "l") return u ? Sprintf(format, static_cast<unsigned long>(v)) : Sprintf(format, static_cast<long>(v));
  if (l == "ll" || l == "q" || l == "j") {
    return u ? Sprintf(format, static_cast<unsigned long long>(v)) : Sprintf(format, v);
  }
  if (l == "z") return Sprintf(format, static_cast<size_t>(v));
  if (l == "t") return Sprintf(format, static_cast<std::ptrdiff_t>(v));
  return u ? Sprintf(format, static_cast<unsigned>(v)) : Sprintf(format, static_cast<int>(v));
}

// Integer conversions are rewritten to their "ll" form so that any modifier is safe to scan.
bool ScanWide(const std::string& text, const char* format, const FormatConversion& c, long long& v) {
  // The scope object lives until return, so both sscanf calls run inside it.
  const platform::CLocaleScope cLocale;
  std::string wide(format);
  // "%hd" (lengthPos 1, length 1) becomes "%lld", and "%5d" (lengthPos 2, length 0) becomes
  // "%5lld".
  wide.replace(c.lengthPos, c.length.size(), "ll");
  if (c.kind == ArgKind::kSignedInt) {
    long long x = 0;
    // sscanf returns the number of values assigned, so anything but 1 means nothing matched or the
    // text was empty.
    if (std::sscanf(text.c_str(), wide.c_str(), &x) != 1) return false;
    v = x;
  } else {
    unsigned long long x = 0;
    if (std::sscanf(text.c_str(), wide.c_str(), &x) != 1) return false;
    // v is long long, so larger unsigned results are refused. Reading "-1" with %llu yields
    // ULLONG_MAX and is refused here too.
    if (x > static_cast<unsigned long long>(LLONG_MAX)) return false;
    v = static_cast<long long>(x);
  }
  // The value must fit what the format names (a "%hd" never yields 40000).
  const std::string& l = c.length;
  const bool u = c.kind == ArgKind::kUnsignedInt;
  // The bounds default to the int range; "%hu" of 70000 fails against [0, 65535].
  long long lo = u ? 0 : INT_MIN, hi = u ? UINT_MAX : INT_MAX;
  if (l == "h") lo = u ? 0 : SHRT_MIN, hi = u ? USHRT_MAX : SHRT_MAX;
  if (l == "hh") lo = u ? 0 : SCHAR_MIN, hi = u ? UCHAR_MAX : SCHAR_MAX;
  // For the long kinds these bounds admit every v that got this far, since the unsigned read
  // already refused values above LLONG_MAX.
  if (l == "l" || l == "ll" || l == "q" || l == "j" || l == "z" || l == "t") lo = u ? 0 : LLONG_MIN, hi = LLONG_MAX;
  return v >= lo && v <= hi;
}

template <class Wide>
bool ScanRealAs(const std::string& text, const char* format, Wide& out) {
  const platform::CLocaleScope cLocale;  // "1.5" reads whole under a decimal-comma locale
  Wide x{};
  // The format reaches sscanf unchanged, so the caller must pick Wide to match the modifier: float
  // for none, double for "l", long double for "L".
  if (std::sscanf(text.c_str(), format, &x) != 1) return false;
  out = x;
  return true;
}

}  // namespace

FormatConversion AnalyzePrintFormat(std::string_view format) { return Analyze(format, false); }
FormatConversion AnalyzeScanFormat(std::string_view format) { return Analyze(format, true); }

bool PrintfInteger(const char* format, long long value, std::string& out) {
  // Cleared first, so every false return leaves out empty.
  out.clear();
  if (!format) return false;
  const FormatConversion c = AnalyzePrintFormat(format);
  if (c.kind == ArgKind::kNone) {
    out = Sprintf(format, 0);  // literal text; the unused argument is harmless
    return true;
  }
  // "%c" takes an int, so 65 prints "A".
  if (c.kind == ArgKind::kChar) {
    out = Sprintf(format, static_cast<int>(value));
    return true;
  }
  // Real and text conversions are refused for an integer value.
  if (!IsIntegerKind(c.kind)) return false;
  out = PrintInteger(format, c, value);
  return true;
}

bool PrintfReal(const char* format, double value, std::string& out) {
  out.clear();
  if (!format) return false;
  const FormatConversion c = AnalyzePrintFormat(format);
  if (c.kind == ArgKind::kNone) {
    out = Sprintf(format, 0);
    return true;
  }
  if (c.kind != ArgKind::kReal) return false;
  // "%Lf" reads a long double vararg; "l" on a real conversion means double, as no modifier does.
  out = c.length == "L" ? Sprintf(format, static_cast<long double>(value)) : Sprintf(format, value);
  return true;
}

bool PrintfText(const char* format, const std::string& text, std::string& out) {
  out.clear();
  if (!format) return false;
  const FormatConversion c = AnalyzePrintFormat(format);
  if (c.kind == ArgKind::kNone) {
    out = Sprintf(format, 0);
    return true;
  }
  if (c.kind != ArgKind::kText) return false;
  // Printing from c_str stops at the first NUL byte of the text.
  out = Sprintf(format, text.c_str());
  return true;
}

bool PrintfChar(const char* format, char value, std::string& out) {
  // Going through unsigned char keeps bytes above 127 positive: '\xE9' printed with "%d" gives 233
  // rather than -23.
  return PrintfInteger(format, static_cast<unsigned char>(value), out);
}

bool ScanfInteger(const std::string& text, const char* format, long long& value) {
  if (!format) return false;
  const FormatConversion c = AnalyzeScanFormat(format);
  // A scanned "%c" is kText, so this function refuses it.
  if (!IsIntegerKind(c.kind)) return false;
  return ScanWide(text, format, c, value);
}

bool ScanfDouble(const std::string& text, const char* format, double& value) {
  if (!format) return false;
  const FormatConversion c = AnalyzeScanFormat(format);
  if (c.kind != ArgKind::kReal) return false;
  if (c.length == "l") return ScanRealAs(text, format, value);
  if (c.length == "L") {
    long double x = 0;
    if (!ScanRealAs(text, format, x)) return false;
    // A finite long double beyond DBL_MAX is refused rather than turned into infinity; an infinity
    // read from the text passes.
    if (std::isfinite(x) && std::fabs(x) > DBL_MAX) return false;
    value = static_cast<double>(x);
    return true;
  }
  // With no modifier, scanf stores a float, so the value has float precision: "0.1" gives
  // 0.100000001490116...
  float x = 0;
  if (!ScanRealAs(text, format, x)) return false;
  value = x;
  return true;
}

bool ScanfFloat(const std::string& text, const char* format, float& value) {
  if (!format) return false;
  const FormatConversion c = AnalyzeScanFormat(format);
  if (c.kind != ArgKind::kReal) return false;
  if (c.length.empty()) return ScanRealAs(text, format, value);
  long double x = 0;
  if (c.length == "l") {
    double d = 0;
    if (!ScanRealAs(text, format, d)) return false;
    // The value is widened so both paths share the float range check below.
    x = d;
  } else if (!ScanRealAs(text, format, x)) {
    return false;
  }
  if (std::isfinite(x) && std::fabs(x) > FLT_MAX) return false;  // would not fit a float
  value = static_cast<float>(x);
  return true;
}

bool ScanfText(const std::string& text, const char* format, std::string& value) {
  if (!format) return false;
  const FormatConversion c = AnalyzeScanFormat(format);
  if (c.kind != ArgKind::kText) return false;
  // No conversion stores more characters than the text holds; %c with a width may ask
  // for more, so the buffer covers the width too.
  size_t digits = c.lengthPos;
  while (digits > 0 && IsDigit(format[digits - 1])) --digits;
  if (c.lengthPos - digits > 6) return false;  // no field of a million characters
  size_t width = 0;
  for (size_t q = digits; q < c.lengthPos; ++q) width = width * 10 + static_cast<size_t>(format[q] - '0');
  // The buffer has one byte more than the longer of text and width, to hold the NUL. The zero fill
  // also ends what %c writes, since %c adds no NUL.
  std::string buffer(std::max(text.size(), width) + 1, '\0');
  const platform::CLocaleScope cLocale;
  if (std::sscanf(text.c_str(), format, buffer.data()) != 1) return false;
  // strlen trims the buffer to what was stored.
  buffer.resize(std::strlen(buffer.c_str()));
  value = std::move(buffer);
  return true;
}

}  // namespace common
