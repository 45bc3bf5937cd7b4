#include "common/text/number_text.h"

#include <charconv>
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

void AppendPrintfG(std::string& out, double value) {
  char buffer[64];  // "%g" keeps 6 digits: at most "-1.23457e-308"
  const auto result = std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::general, 6);
  out.append(buffer, result.ptr);
}

void AppendPrintfFixed0(std::string& out, double value, int width, bool leftAligned) {
  char buffer[320];  // the largest double has 309 digits before the point
  const auto result = std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::fixed, 0);
  if (result.ec != std::errc()) {  // not reached for a double; kept exact all the same
    AppendSprintf(out, leftAligned ? "%-*.0f" : "%*.0f", width, value);
    return;
  }
  const size_t length = static_cast<size_t>(result.ptr - buffer);
  const size_t padding = width > 0 && static_cast<size_t>(width) > length ? static_cast<size_t>(width) - length : 0;
  if (!leftAligned) out.append(padding, ' ');
  out.append(buffer, length);
  if (leftAligned) out.append(padding, ' ');
}

void AppendPrintfInt(std::string& out, long long value) { Append(out, value); }

}  // namespace common
