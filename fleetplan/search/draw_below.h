#pragma once
// Rand() % n for the small n of the plan search's draws, without a division: a remainder
// by a runtime divisor costs tens of cycles, and the link and the fitting draw several per
// evaluation. The number drawn is exactly Rand() % n.
#include <array>
#include <cstdint>
#include <limits>

#include "platform/random.h"

namespace fleetplan {

namespace draw_detail {

inline constexpr uint32_t kTabledDivisors = 1024;

// ceil(2^64 / d) for every tabled divisor d (it wraps to 0 for d = 1, whose remainder is 0).
inline constexpr std::array<uint64_t, kTabledDivisors> kScaledInverse = [] {
  std::array<uint64_t, kTabledDivisors> inverse{};
  for (uint32_t d = 1; d < kTabledDivisors; ++d) inverse[d] = std::numeric_limits<uint64_t>::max() / d + 1;
  return inverse;
}();

}  // namespace draw_detail

// a % d (d >= 1). For a tabled d the remainder comes from the fractional part of a / d held
// in 64 bits, which is exact for every 32-bit a (Lemire, Kaser and Kurz, "Faster remainder by
// direct computation", 2019).
inline uint32_t Remainder(uint32_t a, uint32_t d) {
  if (d >= draw_detail::kTabledDivisors) return a % d;
  const uint64_t fraction = draw_detail::kScaledInverse[d] * a;
  return static_cast<uint32_t>((static_cast<unsigned __int128>(fraction) * d) >> 64);
}

// The next draw in [0, n) (n >= 1): Rand() % n.
inline uint32_t DrawBelow(uint32_t n) { return Remainder(static_cast<uint32_t>(platform::Rand()), n); }

}  // namespace fleetplan
