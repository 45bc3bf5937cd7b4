/*
 * Adds a value to a small fixed-capacity array set by linear scan, returning an existing position
 * as its bitwise complement.
 */
#include "common/sets/add_unique.h"

#include <algorithm>

namespace common {

int AddUnique(int32_t value, std::span<int32_t> values, int count) {
  const int capacity = static_cast<int>(values.size());
  // Clamping keeps the scan inside the span when count is negative or exceeds capacity.
  const int used = std::clamp(count, 0, capacity);
  for (int i = 0; i < used; ++i) {
    if (values[i] == value) return ~i;
  }
  if (count >= capacity) return capacity > 0 ? -capacity : -1;
  values[used] = value;
  return 0;
}

}  // namespace common
