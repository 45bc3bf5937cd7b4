#pragma once
#include <cstdint>
#include <span>
#include <string_view>

namespace common {

// Three-way name comparison (negative, 0, positive): case-sensitive, unsigned byte order.
int StrCmp(std::string_view a, std::string_view b);

// Selection sort of index[start .. start+length) by keys[index[...]], ascending or
// descending. A later entry replaces the current best only when its key differs from the
// best key by at least `tolerance`, so keys closer than that keep the order they are found
// in; callers rely on that. Not stable. False (nothing changed) when the range lies
// outside `index` or an index in the range lies outside `keys`.
bool SortIndexInt(std::span<const int32_t> keys, std::span<int32_t> index, int start, int length,
                  bool ascending, double tolerance);
bool SortIndexFloat(std::span<const float> keys, std::span<int32_t> index, int start, int length,
                    bool ascending, double tolerance);

// Three-way float comparison (-1, 0, 1) that is a strict weak ordering: not-a-number
// sorts last, equal to another NaN and greater than every number.
int CompareFloats(float a, float b);
// The same order as a std::sort comparator.
inline bool FloatLess(float a, float b) { return CompareFloats(a, b) < 0; }

}  // namespace common
