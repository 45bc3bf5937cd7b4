/*
 * Turns weights into cumulative shares and draws an index by placing a scaled random number among
 * them: RouletteSelect fills the caller's shares through RouletteShares, then RoulettePick
 * searches them from the top.
 */
#include "common/sets/roulette.h"

#include <cmath>

#include "platform/random.h"

namespace common {
namespace {

float UsableWeight(float w) { return w > 0.0f ? w : 0.0f; }  // NaN fails the test too

}  // namespace

void RouletteShares(std::span<const float> weights, std::vector<float>& shares) {
  const size_t count = weights.size();
  shares.assign(count, 0.0f);
  if (count == 0) return;
  float sum = 0.0f;
  // lastPositive stays count when no weight is positive; the sum is then 0 and the uniform branch
  // below is taken.
  size_t lastPositive = count;
  for (size_t i = 0; i < count; ++i) {
    sum += UsableWeight(weights[i]);
    if (UsableWeight(weights[i]) > 0.0f) lastPositive = i;
  }
  if (!(sum > 0.0f) || !std::isfinite(sum)) {
    for (size_t i = 0; i < count; ++i) {
      shares[i] = static_cast<float>(i + 1) / static_cast<float>(count);
    }
    shares[count - 1] = 1.0f;
    return;
  }
  float cumulative = 0.0f;
  for (size_t i = 0; i < count; ++i) {
    cumulative += UsableWeight(weights[i]) / sum;
    // Example: weights 1, 0, 3 give sum 4 and shares 0.25, 0.25, 1; from lastPositive 2 on the
    // share is set to exactly 1.
    shares[i] = i >= lastPositive ? 1.0f : cumulative;
  }
}

int RoulettePick(std::span<const float> shares, float x) {
  if (shares.empty()) return -1;
  // Scanning downward returns the highest j with shares[j-1] <= x, so an equal share left by a
  // zero weight is passed over: x 0.25 with shares 0.25, 0.25, 1 gives 2.
  for (size_t i = shares.size() - 1; i-- > 0;) {
    if (x >= shares[i]) return static_cast<int>(i) + 1;
  }
  return 0;
}

int RouletteSelect(std::span<const float> weights, std::vector<float>& shares, int range) {
  RouletteShares(weights, shares);
  if (weights.empty()) return -1;
  if (range <= 0) return 0;
  const int r = platform::Rand() % range;
  float x = static_cast<float>(r) / static_cast<float>(range);
  // r < range, but a large range can round the quotient up to 1.
  if (x >= 1.0f) x = std::nextafter(1.0f, 0.0f);
  return RoulettePick(shares, x);
}

int RouletteSelect(std::span<const float> weights, int range) {
  std::vector<float> shares;
  return RouletteSelect(weights, shares, range);
}

}  // namespace common
