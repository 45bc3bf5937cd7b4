#include "common/text/number_text.h"

#include <charconv>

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

}  // namespace common
