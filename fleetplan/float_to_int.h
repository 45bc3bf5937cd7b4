#pragma once
// Conversions of float counts and bounds to 32-bit integers: clamped into the range, NaN 0.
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

inline int32_t CeilToInt(double value) { return ClampToInt(std::ceil(value)); }
inline int32_t FloorToInt(double value) { return ClampToInt(std::floor(value)); }
inline int32_t TruncToInt(double value) { return ClampToInt(std::trunc(value)); }

}  // namespace fleetplan
