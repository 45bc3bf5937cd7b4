#include "common/optim/swarm_motion.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "platform/random.h"

// r(R) through its precomputed multiplier equals (Rand() % R) / R drawn from the same
// stream, for resolutions small and large, and one draw per fraction.
TEST(RandomFraction, EqualsTheRemainderOverTheResolution) {
  for (int resolution : {1, 2, 3, 7, 10, 1000, 1024, 99991, 1 << 30, 0x7fffffff}) {
    const common::RandomFraction fraction(resolution);
    platform::Srand(77);
    std::vector<float> drawn;
    for (int k = 0; k < 20000; ++k) drawn.push_back(fraction.Draw());
    platform::Srand(77);
    for (int k = 0; k < 20000; ++k) {
      const float expected = static_cast<float>(platform::Rand() % resolution) / static_cast<float>(resolution);
      ASSERT_EQ(drawn[static_cast<size_t>(k)], expected) << resolution << " draw " << k;
    }
  }
}

TEST(RandomFraction, NoResolutionDrawsNothing) {
  for (int resolution : {0, -5}) {
    platform::Srand(5);
    const int32_t first = platform::Rand();
    platform::Srand(5);
    EXPECT_EQ(common::RandomFraction(resolution).Draw(), 0.0f);
    EXPECT_EQ(platform::Rand(), first);
  }
}
