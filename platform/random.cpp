#include "platform/random.h"

namespace platform {
namespace {

constexpr uint64_t kMultiplier = 6364136223846793005ULL;
constexpr uint64_t kIncrement = 1442695040888963407ULL;

uint64_t g_state = 0x853c49e6748fea9bULL;

uint32_t NextPcg32() {
  const uint64_t old = g_state;
  g_state = old * kMultiplier + kIncrement;
  const auto xorshifted = static_cast<uint32_t>(((old >> 18u) ^ old) >> 27u);
  const auto rot = static_cast<uint32_t>(old >> 59u);
  return (xorshifted >> rot) | (xorshifted << ((32u - rot) & 31u));
}

}  // namespace

void Srand(uint32_t seed) {
  // Standard PCG seeding: advance once, mix in the seed, advance again.
  g_state = 0;
  NextPcg32();
  g_state += seed;
  NextPcg32();
}

int32_t Rand() { return static_cast<int32_t>(NextPcg32() >> 1); }

}  // namespace platform
