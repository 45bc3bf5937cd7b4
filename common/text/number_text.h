#pragma once
#include <string>

namespace common {

// The shortest text that reads back to the same value (std::to_chars); equal to "%g"
// wherever "%g" is exact. Used for tables that the system reads back.
std::string ShortestText(double value);
std::string ShortestText(float value);
void AppendShortest(std::string& out, double value);
void AppendShortest(std::string& out, float value);

// The report formats without a format string: the same bytes as printf in the "C" locale,
// formed by std::to_chars (no locale, no parsing of a format). For reports of many lines.
// "%g".
void AppendPrintfG(std::string& out, double value);
// "%.0f" in a field of `width` characters: "%-W.0f" with `leftAligned`, else "%W.0f".
void AppendPrintfFixed0(std::string& out, double value, int width = 0, bool leftAligned = true);
// "%d".
void AppendPrintfInt(std::string& out, long long value);

}  // namespace common
