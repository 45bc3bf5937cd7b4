/*
 * Sorts a slice of an index array by the int or float keys its entries point to, with a selection
 * sort that ignores key differences under a tolerance, and supplies three-way comparisons for
 * names and floats. Both sort functions forward to one template that checks the range and every
 * index before swapping, so a refused call leaves index unchanged.
 */
#include "common/sets/sorting.h"

#include <cmath>
#include <utility>

#include "platform/names.h"

namespace common {
namespace {

// Key differences as the keys' own type computes them: int in 64 bits (no overflow),
// float in single precision.
double KeyDistance(int32_t a, int32_t b) {
  // Subtracting in 64 bits keeps, for example, INT32_MIN minus INT32_MAX from overflowing; the
  // result fits a double exactly.
  return std::fabs(static_cast<double>(static_cast<int64_t>(a) - static_cast<int64_t>(b)));
}
double KeyDistance(float a, float b) { return std::fabs(a - b); }

template <typename K>
bool SelectionSort(std::span<const K> keys, std::span<int32_t> index, int start, int length,
                   bool ascending, double tolerance) {
  if (start < 0 || length < 0 || static_cast<size_t>(start) > index.size() ||
      static_cast<size_t>(length) > index.size() - start) {
    return false;
  }
  const auto range = index.subspan(start, length);
  for (int32_t i : range) {
    if (i < 0 || static_cast<size_t>(i) >= keys.size()) return false;
  }
  if (length <= 1) return true;
  for (size_t i = 0; i < range.size(); ++i) {
    size_t best = i;
    for (size_t j = i + 1; j < range.size(); ++j) {
      const K kb = keys[range[best]];
      const K kj = keys[range[j]];
      // Example, ascending with tolerance 1: keys 5.0 then 4.5 keep that order, since their
      // distance 0.5 is under the tolerance.
      if (KeyDistance(kb, kj) >= tolerance && (ascending ? kj < kb : kj > kb)) best = j;
    }
    std::swap(range[i], range[best]);
  }
  return true;
}

}  // namespace

int StrCmp(std::string_view a, std::string_view b) { return platform::CompareNames(a, b); }

bool SortIndexInt(std::span<const int32_t> keys, std::span<int32_t> index, int start, int length,
                  bool ascending, double tolerance) {
  return SelectionSort(keys, index, start, length, ascending, tolerance);
}

bool SortIndexFloat(std::span<const float> keys, std::span<int32_t> index, int start, int length,
                    bool ascending, double tolerance) {
  return SelectionSort(keys, index, start, length, ascending, tolerance);
}

int CompareFloats(float a, float b) {
  const bool aNan = std::isnan(a);
  const bool bNan = std::isnan(b);
  if (aNan || bNan) return aNan == bNan ? 0 : (aNan ? 1 : -1);
  if (a > b) return 1;
  if (a < b) return -1;
  return 0;
}

}  // namespace common
