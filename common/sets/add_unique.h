#pragma once
#include <cstdint>
#include <span>

namespace common {

// Appends `value` to the set held in values[0 .. count) (capacity values.size()).
// ~i (-i-1) when the value already stands at position i; -capacity when the array is full
// (-1 for a capacity of 0, so a full array is never reported as stored); otherwise stores
// the value at position count and returns 0: the caller then increments its count.
int AddUnique(int32_t value, std::span<int32_t> values, int count);

}  // namespace common
