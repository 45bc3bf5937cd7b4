#pragma once
#include <string>
#include <string_view>

namespace common {

// Runtime printf/scanf formats with one value. The system's single-value formatters take
// their format at run time (dialog transfer, report columns), so the format is checked
// before it is used: a format whose conversion does not fit the value, or that would need
// more than one argument, is refused instead of reading or writing the wrong memory.

// Largest width or precision of a print format. The widest text any value needs is "%f" of the
// largest double (309 digits); a larger field is never a real column, and without a bound a
// format such as "%999999999d" would allocate a gigabyte before anything is written.
inline constexpr int kMaxPrintWidth = 1000;

enum class ArgKind { kNone, kSignedInt, kUnsignedInt, kReal, kText, kChar, kInvalid };

struct FormatConversion {
  ArgKind kind = ArgKind::kNone;  // kNone: the format has no conversion (plain text, "%%")
  std::string length;             // length modifier as written: "", "h", "hh", "l", "ll", "L", ...
  char conversion = 0;
  size_t lengthPos = 0;           // where the length modifier starts in the format
};

FormatConversion AnalyzePrintFormat(std::string_view format);
FormatConversion AnalyzeScanFormat(std::string_view format);

// Each prints the value with the format into `out` and returns true, or returns false (and
// leaves `out` empty) when the format does not take a value of that kind.
bool PrintfInteger(const char* format, long long value, std::string& out);  // d i u o x X c
bool PrintfReal(const char* format, double value, std::string& out);        // f e g a (any case)
bool PrintfText(const char* format, const std::string& text, std::string& out);  // s
bool PrintfChar(const char* format, char value, std::string& out);          // c or an integer conversion

// Each scans `text` with the format; true when the conversion assigned a value that fits the
// type its length modifier names. Integers are read as long long whatever the modifier says,
// so an out-of-range number is refused rather than wrapped.
bool ScanfInteger(const std::string& text, const char* format, long long& value);
bool ScanfDouble(const std::string& text, const char* format, double& value);
bool ScanfFloat(const std::string& text, const char* format, float& value);
bool ScanfText(const std::string& text, const char* format, std::string& value);  // s [ c

}  // namespace common
