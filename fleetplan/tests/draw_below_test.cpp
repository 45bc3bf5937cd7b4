// The division-free remainder of the plan search's draws gives exactly a % d, and a draw
// takes the generator's next number as Rand() % n does.
#include <gtest/gtest.h>

#include <cstdint>
#include <random>

#include "fleetplan/search/draw_below.h"
#include "platform/random.h"

namespace {

TEST(DrawBelow, RemainderEqualsTheDivisionForEveryDivisor) {
  std::mt19937 generator(3);
  const uint32_t extremes[] = {0u, 1u, 2u, 0x7ffffffeu, 0x7fffffffu, 0x80000000u, 0xfffffffeu, 0xffffffffu};
  // The tabled divisors, the first ones past the table, and large ones.
  for (uint32_t d = 1; d < 1100; ++d) {
    for (uint32_t a : extremes) ASSERT_EQ(fleetplan::Remainder(a, d), a % d) << a << " % " << d;
    for (uint32_t a = 0; a < 3 * d; ++a) ASSERT_EQ(fleetplan::Remainder(a, d), a % d) << a << " % " << d;
    for (int i = 0; i < 200; ++i) {
      const uint32_t a = generator();
      ASSERT_EQ(fleetplan::Remainder(a, d), a % d) << a << " % " << d;
    }
  }
  for (uint32_t d : {65536u, 1000003u, 0x7fffffffu, 0xffffffffu}) {
    for (uint32_t a : extremes) EXPECT_EQ(fleetplan::Remainder(a, d), a % d);
  }
}

TEST(DrawBelow, DrawsTheSameSequenceAsRandModulo) {
  for (uint32_t n : {1u, 2u, 3u, 7u, 100u, 1023u, 1024u, 5000u}) {
    platform::Srand(17);
    std::vector<uint32_t> expected;
    for (int i = 0; i < 50; ++i) expected.push_back(static_cast<uint32_t>(platform::Rand()) % n);
    platform::Srand(17);
    for (int i = 0; i < 50; ++i) EXPECT_EQ(fleetplan::DrawBelow(n), expected[static_cast<size_t>(i)]) << n;
  }
}

}  // namespace
