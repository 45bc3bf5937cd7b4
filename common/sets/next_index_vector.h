#pragma once
#include <cstdint>
#include <span>

namespace common {

// Odometer step over combinations: the last position counts up; a position that reaches
// its limit becomes 0 and carries into the one on its left. Start from all zeros with the
// last position at -1: the first step gives all zeros, and a step from the last
// combination (every position at its limit - 1) wraps to all zeros again. A limit of 0 or
// less always carries. False (nothing changed) when the lengths differ.
bool NextIndexVector(std::span<int32_t> v, std::span<const int32_t> limits);

}  // namespace common
