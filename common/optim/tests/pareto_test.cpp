/*
 * Checks the Pareto helpers against fixed vectors (ParetoCompare, LexCompare, IsEqualVector) and
 * checks the random tie-break and flagged-slot pickers statistically. Each random test seeds
 * platform::Srand first, so the sampled counts are the same on every run.
 */
#include "common/optim/pareto.h"

#include <gtest/gtest.h>

#include <map>
#include <vector>

#include "platform/random.h"

namespace {

TEST(Pareto, CompareTable) {
  struct Case {
    std::vector<float> a, b;
    std::vector<int> index;
    int expected;
  };
  // Read from the table: 0 when the vectors are equal or b dominates, 1 when a dominates (smaller
  // is better), and 2 when neither dominates.
  const std::vector<Case> cases = {
      {{1, 2}, {1, 2}, {}, 0},
      {{1, 2}, {1, 3}, {}, 1},
      {{2, 2}, {1, 3}, {}, 2},
      {{1, 2}, {1 + 5e-8f, 2}, {}, 0},  // within the tolerance
      {{3, 1}, {1, 3}, {1}, 1},         // only the listed component counts
      {{3, 1}, {1, 3}, {0}, 0},
      {{0, 0, 5}, {1, 1, 4}, {}, 2},
      {{2, 2, 2}, {1, 1, 1}, {}, 0},
  };
  for (const Case& c : cases) {
    // An empty index stands for all components: the count is then a's length and a null index is
    // passed.
    EXPECT_EQ(common::ParetoCompare(c.a.data(), c.b.data(), c.index.empty() ? static_cast<int>(c.a.size())
                                                                           : static_cast<int>(c.index.size()),
                                    c.index.empty() ? nullptr : c.index.data()),
              c.expected)
        << c.a[0] << "," << c.a[1];
  }
}

TEST(Pareto, LexAndEquality) {
  const float a[] = {1, 2}, b[] = {1, 3}, c[] = {1, 2};
  EXPECT_EQ(common::LexCompare(a, c, 2), 1);  // equal vectors
  EXPECT_EQ(common::LexCompare(a, b, 2), 1);
  EXPECT_EQ(common::LexCompare(b, a, 2), 0);
  EXPECT_TRUE(common::IsEqualVector(a, c, 2));
  EXPECT_FALSE(common::IsEqualVector(a, b, 2));
}

TEST(Pareto, RandomTieBreakIsAFairCoin) {
  platform::Srand(7);
  const float a[] = {2, 2}, b[] = {1, 3};
  int ones = 0;
  // {2,2} and {1,3} are incomparable, so every call is settled by a coin, and the share of 1s over
  // 4000 calls must lie in 0.45..0.55.
  for (int i = 0; i < 4000; ++i) ones += common::ParetoCompareRnd(nullptr, a, b, 0, 0, 2);
  EXPECT_NEAR(ones / 4000.0, 0.5, 0.05);
  const float d[] = {1, 2}, e[] = {1, 3};
  EXPECT_EQ(common::ParetoCompareRnd(nullptr, d, e, 0, 0, 2), 1);  // decided: no coin
}

TEST(Pareto, RandomPickFlaggedChoosesOccupiedSlotsEvenly) {
  platform::Srand(11);
  const int all[] = {1, 1, 1};
  const int some[] = {0, 1, 0, 1};
  std::map<int, int> allCounts, someCounts;
  for (int i = 0; i < 3000; ++i) {
    ++allCounts[common::RandomPickFlagged(nullptr, nullptr, nullptr, nullptr, all, 1, 1, 3, 3)];
    // Only slots 1 and 3 are flagged, so the returned slot numbers count from 0 and each flagged
    // slot should come up about 1500 times.
    ++someCounts[common::RandomPickFlagged(nullptr, nullptr, nullptr, nullptr, some, 1, 1, 4, 2)];
  }
  ASSERT_EQ(allCounts.size(), 3u);
  for (auto [slot, n] : allCounts) EXPECT_NEAR(n, 1000, 120) << slot;
  ASSERT_EQ(someCounts.size(), 2u);
  EXPECT_NEAR(someCounts[1], 1500, 150);
  EXPECT_NEAR(someCounts[3], 1500, 150);
  const int none[] = {0, 0};
  // With no flagged slot, PickFlagged returns -1.
  EXPECT_EQ(common::PickFlagged(none, 2, 0), -1);
}

}  // namespace
