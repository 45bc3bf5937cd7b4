#pragma once
// Conversions of float counts and bounds to 32-bit integers: clamped into the range, NaN 0.
// The evaluation converts several per route and pair; inside the range each conversion is
// one truncation and a correction, which gives exactly the rounded value.
#include <cmath>
#include <cstdint>
#include <limits>

namespace fleetplan {

inline int32_t ClampToInt(double whole) {
  if (std::isnan(whole)) return 0;
  if (whole >= static_cast<double>(std::numeric_limits<int32_t>::max()))
    return std::numeric_limits<int32_t>::max();
  if (whole <= static_cast<double>(std::numeric_limits<int32_t>::min()))
    return std::numeric_limits<int32_t>::min();
  return static_cast<int32_t>(whole);
}

// Outside these open intervals (and for NaN) the rounded value clamps as the value itself.
inline int32_t CeilToInt(double value) {
  if (value > -2147483649.0 && value < 2147483647.0) {
    const auto whole = static_cast<int32_t>(value);
    return whole + (static_cast<double>(whole) < value ? 1 : 0);
  }
  return ClampToInt(value);
}
inline int32_t FloorToInt(double value) {
  if (value > -2147483648.0 && value < 2147483648.0) {
    const auto whole = static_cast<int32_t>(value);
    return whole - (static_cast<double>(whole) > value ? 1 : 0);
  }
  return ClampToInt(value);
}
inline int32_t TruncToInt(double value) {
  if (value > -2147483649.0 && value < 2147483648.0) return static_cast<int32_t>(value);
  return ClampToInt(value);
}

}  // namespace fleetplan
