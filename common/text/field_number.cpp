#include "common/text/field_number.h"

#include <algorithm>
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

// For a decimal number text that from_chars found out of range: true when it is too small
// (an underflow, which the C library reads as 0) rather than too large. The decimal exponent
// of its first significant digit decides; the text is known to hold a non-zero digit.
bool IsUnderflow(const char* p, const char* end) {
  if (p < end && *p == '-') ++p;
  long long lead = 0;  // decimal exponent of the first significant digit, plus one
  bool seen = false, point = false;
  for (; p < end && ((*p >= '0' && *p <= '9') || (*p == '.' && !point)); ++p) {
    if (*p == '.') {
      point = true;
    } else if (!seen && *p == '0') {
      if (point) --lead;
    } else {
      seen = true;
      if (!point) ++lead;
    }
  }
  long long exponent = 0;
  if (p < end && (*p == 'e' || *p == 'E')) {
    ++p;
    const bool negative = p < end && *p == '-';
    if (p < end && (*p == '-' || *p == '+')) ++p;
    for (; p < end && *p >= '0' && *p <= '9'; ++p) exponent = std::min(exponent * 10 + (*p - '0'), 1000000LL);
    if (negative) exponent = -exponent;
  }
  return lead + exponent <= 0;
}

template <class T>
bool ParseReal(std::string_view field, T& value) {
  const char* end = field.data() + field.size();
  const char* p = NumberStart(field.data(), end);
  if (!p) return false;
  T x{};
  const auto result = std::from_chars(p, end, x, std::chars_format::general);
  if (result.ec == std::errc::result_out_of_range && IsUnderflow(p, result.ptr)) {
    value = 0;
    return true;
  }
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
