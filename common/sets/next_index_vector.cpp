/*
 * Steps v like an odometer from the right, zeroing each position that would reach its limit; the
 * 64-bit add keeps v[i] + 1 from overflowing.
 */
#include "common/sets/next_index_vector.h"

namespace common {

bool NextIndexVector(std::span<int32_t> v, std::span<const int32_t> limits) {
  if (v.size() != limits.size()) return false;
  for (size_t i = v.size(); i-- > 0;) {
    if (int64_t{v[i]} + 1 < limits[i]) {
      ++v[i];
      return true;
    }
    v[i] = 0;
  }
  return true;
}

}  // namespace common
