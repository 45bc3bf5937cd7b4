#include "common/text/field_number.h"

#include <charconv>
#include <cmath>
#include <system_error>

namespace common {
namespace {

// The blanks that scanf skips before a number ("C" locale isspace).
bool IsScanBlank(char c) {
  return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r';
}

// Start of the number after the blanks and an optional '+'; null when nothing can follow.
// from_chars takes a '-' itself but no '+'.
const char* NumberStart(const char* p, const char* end) {
  while (p < end && IsScanBlank(*p)) ++p;
  if (p < end && *p == '+') {
    ++p;
    if (p < end && (*p == '+' || *p == '-')) return nullptr;
  }
  return p;
}

template <class T>
bool ParseInteger(std::string_view field, T& value) {
  const char* end = field.data() + field.size();
  const char* p = NumberStart(field.data(), end);
  if (!p) return false;
  T x{};
  const auto result = std::from_chars(p, end, x);
  if (result.ec != std::errc()) return false;
  value = x;
  return true;
}

template <class T>
bool ParseReal(std::string_view field, T& value) {
  const char* end = field.data() + field.size();
  const char* p = NumberStart(field.data(), end);
  if (!p) return false;
  T x{};
  const auto result = std::from_chars(p, end, x, std::chars_format::general);
  if (result.ec != std::errc() || !std::isfinite(x)) return false;
  value = x;
  return true;
}

}  // namespace

bool ParseFieldNumber(std::string_view field, double& value) { return ParseReal(field, value); }
bool ParseFieldNumber(std::string_view field, float& value) { return ParseReal(field, value); }
bool ParseFieldNumber(std::string_view field, int16_t& value) { return ParseInteger(field, value); }
bool ParseFieldNumber(std::string_view field, int32_t& value) { return ParseInteger(field, value); }

}  // namespace common
