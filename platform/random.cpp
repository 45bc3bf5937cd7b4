#include "platform/random.h"

namespace platform {

void Srand(uint32_t seed) {
  // Standard PCG seeding: advance once, mix in the seed, advance again.
  random_detail::state = 0;
  random_detail::NextPcg32(random_detail::state);
  random_detail::state += seed;
  random_detail::NextPcg32(random_detail::state);
}

}  // namespace platform
