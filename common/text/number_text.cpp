#include "common/text/number_text.h"

#include <charconv>
#include <cmath>
#include <system_error>

#include "common/text/sprintf.h"

namespace common {
namespace {

template <class T>
void Append(std::string& out, T value) {
  char buffer[64];  // the longest shortest form of a double is 24 characters
  const auto result = std::to_chars(buffer, buffer + sizeof buffer, value);
  out.append(buffer, result.ptr);
}

}  // namespace

std::string ShortestText(double value) {
  std::string out;
  Append(out, value);
  return out;
}
std::string ShortestText(float value) {
  std::string out;
  Append(out, value);
  return out;
}
void AppendShortest(std::string& out, double value) { Append(out, value); }
void AppendShortest(std::string& out, float value) { Append(out, value); }

namespace {

// Most numbers of the reports are whole (counts, rounded costs): their text is the integer's,
// which std::to_chars forms much faster than a float with a precision. Up to `limit` in
// magnitude a whole double converts to long long exactly. Zero keeps its sign, as printf's.
bool AppendWhole(std::string& out, double whole, double limit) {
  if (!(std::fabs(whole) < limit)) return false;  // NaN too
  if (whole == 0 && std::signbit(whole)) {
    out += "-0";
    return true;
  }
  Append(out, static_cast<long long>(whole));
  return true;
}

}  // namespace

void AppendPrintfG(std::string& out, double value) {
  // Whole values below 1e6 have at most the 6 digits that "%g" keeps: no exponent form.
  if (value == std::trunc(value) && AppendWhole(out, value, 1e6)) return;
  char buffer[64];  // "%g" keeps 6 digits: at most "-1.23457e-308"
  const auto result = std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::general, 6);
  out.append(buffer, result.ptr);
}

void AppendPrintfFixed0(std::string& out, double value, int width, bool leftAligned) {
  const size_t start = out.size();
  // printf rounds to the nearest integer, ties to even (in the default rounding mode), as
  // nearbyint does; below 2^53 every double is exact as long long.
  if (!AppendWhole(out, std::nearbyint(value), 9007199254740992.0)) {
    char buffer[320];  // the largest double has 309 digits before the point
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::fixed, 0);
    if (result.ec != std::errc()) {  // not reached for a double; kept exact all the same
      AppendSprintf(out, leftAligned ? "%-*.0f" : "%*.0f", width, value);
      return;
    }
    out.append(buffer, result.ptr);
  }
  const size_t length = out.size() - start;
  if (width <= 0 || static_cast<size_t>(width) <= length) return;
  const size_t padding = static_cast<size_t>(width) - length;
  if (leftAligned)
    out.append(padding, ' ');
  else
    out.insert(start, padding, ' ');
}

void AppendPrintfInt(std::string& out, long long value) { Append(out, value); }

}  // namespace common
