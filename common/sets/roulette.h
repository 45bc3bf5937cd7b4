#pragma once
#include <span>
#include <vector>

namespace common {

// Cumulative shares of the weights (single precision): shares[i] = (w[0] + .. + w[i]) / sum.
// Negative and NaN weights count as 0. From the last positive weight on the share is
// exactly 1, so rounding never lets an entry of weight 0 be drawn. When no weight is
// positive or the sum is not finite, the shares are uniform: (i + 1) / count.
void RouletteShares(std::span<const float> weights, std::vector<float>& shares);

// The entry whose share interval holds x: j with shares[j-1] <= x < shares[j], found from
// the top (0 when x lies below shares[0]); -1 for no shares.
int RoulettePick(std::span<const float> shares, float x);

// A random index chosen with probability proportional to its weight, at the resolution
// `range`: r = platform::Rand() mod range, x = r / range, RoulettePick(shares, x).
// Defined choices: all weights zero (or a non-finite sum) draws uniformly over all
// indices; a range of 0 or less gives 0 (no draw); no weights give -1.
// `shares` receives the cumulative shares.
int RouletteSelect(std::span<const float> weights, std::vector<float>& shares, int range);
int RouletteSelect(std::span<const float> weights, int range);

}  // namespace common
