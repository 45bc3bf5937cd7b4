/*
 * Tests the roulette-wheel helpers. RouletteShares turns weights into cumulative shares ending at
 * 1, RoulettePick maps a number in [0, 1) to the first entry whose share exceeds it, and
 * RouletteSelect draws a random entry through both. Frequencies seeds platform::Srand, so each
 * statistical check draws the same sequence on every run.
 */
#include "common/sets/roulette.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

#include "platform/random.h"

namespace {

using Floats = std::vector<float>;
constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();
constexpr float kInf = std::numeric_limits<float>::infinity();

// Draw frequencies of RouletteSelect over many seeded draws.
std::vector<double> Frequencies(const Floats& weights, int range, int draws, uint32_t seed) {
  platform::Srand(seed);
  std::vector<double> counts(weights.size(), 0.0);
  for (int i = 0; i < draws; ++i) {
    const int k = common::RouletteSelect(weights, range);
    EXPECT_GE(k, 0);
    EXPECT_LT(k, static_cast<int>(weights.size()));
    // Only in-range picks are counted, so a bad index fails the expectations above without writing
    // past counts.
    if (k >= 0 && k < static_cast<int>(weights.size())) counts[k] += 1.0;
  }
  for (double& c : counts) c /= draws;
  return counts;
}

TEST(Roulette, SharesAndPick) {
  Floats shares;
  // Weights 1, 1, 2 sum to 4, giving cumulative shares 0.25, 0.5 and 1.
  common::RouletteShares(Floats{1, 1, 2}, shares);
  EXPECT_EQ(shares, (Floats{0.25f, 0.5f, 1.0f}));
  struct Case {
    float x;
    int expected;
  };
  // A value equal to a share belongs to the next entry: 0.25 picks 1 and 0.5 picks 2.
  for (const Case& c : std::vector<Case>{{0.6f, 2}, {0.3f, 1}, {0.1f, 0}, {0.0f, 0}, {0.25f, 1}, {0.5f, 2}, {0.999f, 2}}) {
    EXPECT_EQ(common::RoulettePick(shares, c.x), c.expected) << c.x;
  }
  EXPECT_EQ(common::RoulettePick(Floats{}, 0.5f), -1);

  // Zero, negative and NaN weights are never picked, even at the very top of [0, 1).
  common::RouletteShares(Floats{0, 1, -3, kNaN, 1, 0}, shares);
  // Only the two weights of 1 count (sum 2); unusable entries repeat the previous share, so 0.0
  // skips index 0 and the top of the range stops at index 4.
  EXPECT_EQ(shares, (Floats{0.0f, 0.5f, 0.5f, 0.5f, 1.0f, 1.0f}));
  EXPECT_EQ(common::RoulettePick(shares, 0.0f), 1);
  EXPECT_EQ(common::RoulettePick(shares, 0.5f), 4);
  EXPECT_EQ(common::RoulettePick(shares, std::nextafter(1.0f, 0.0f)), 4);

  // No usable weight, or a sum that is not finite: uniform shares.
  for (const Floats& weights : std::vector<Floats>{{0, 0, 0, 0}, {-1, 0, -2, 0}, {1, kInf, 1, 1}, {3e38f, 3e38f, 1, 1}}) {
    common::RouletteShares(weights, shares);
    EXPECT_EQ(shares, (Floats{0.25f, 0.5f, 0.75f, 1.0f}));
  }
}

TEST(Roulette, FrequenciesFollowTheWeights) {
  const Floats weights = {1, 0, 3, -2, 1};
  // Usable weights 1, 3 and 1 sum to 5, so the expected frequencies are 0.2, 0.6 and 0.2.
  const auto freq = Frequencies(weights, 1000, 50000, 12345);
  EXPECT_NEAR(freq[0], 0.2, 0.015);
  EXPECT_EQ(freq[1], 0.0);
  EXPECT_NEAR(freq[2], 0.6, 0.015);
  EXPECT_EQ(freq[3], 0.0);
  EXPECT_NEAR(freq[4], 0.2, 0.015);

  const auto fine = Frequencies(Floats{1, 1, 2}, platform::kRandLimit, 40000, 7);
  EXPECT_NEAR(fine[0], 0.25, 0.015);
  EXPECT_NEAR(fine[1], 0.25, 0.015);
  EXPECT_NEAR(fine[2], 0.5, 0.015);
}

TEST(Roulette, DefinedChoicesWithoutUsableWeightsOrRange) {
  const auto uniform = Frequencies(Floats{0, 0, 0, 0}, 1000, 40000, 99);
  for (double f : uniform) EXPECT_NEAR(f, 0.25, 0.015);
  const auto inf = Frequencies(Floats{1, kInf, 1}, 999, 30000, 5);
  for (double f : inf) EXPECT_NEAR(f, 1.0 / 3.0, 0.015);

  platform::Srand(1);
  Floats shares;
  for (int i = 0; i < 100; ++i) {
    // A range of 0 or below returns entry 0 on every draw here, yet the shares are still computed.
    EXPECT_EQ(common::RouletteSelect(Floats{0, 5, 5}, shares, 0), 0);
    EXPECT_EQ(common::RouletteSelect(Floats{0, 5, 5}, -10), 0);
  }
  EXPECT_EQ(shares, (Floats{0.0f, 0.5f, 1.0f}));  // shares are still filled in
  // An empty weight list gives -1 and clears shares; a single zero or NaN weight still returns 0.
  EXPECT_EQ(common::RouletteSelect(Floats{}, shares, 1000), -1);
  EXPECT_TRUE(shares.empty());
  EXPECT_EQ(common::RouletteSelect(Floats{0}, 1000), 0);
  EXPECT_EQ(common::RouletteSelect(Floats{kNaN}, 1000), 0);
}

}  // namespace
