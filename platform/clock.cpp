/*
 * Reads the steady clock in milliseconds or nanoseconds, or the coarse monotonic clock directly.
 */
#include "platform/clock.h"

#include <time.h>

#include <chrono>

namespace platform {

int64_t NowMs() {
  using namespace std::chrono;
  return duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count();
}

int64_t NowNs() {
  using namespace std::chrono;
  return duration_cast<nanoseconds>(steady_clock::now().time_since_epoch()).count();
}

int64_t NowMsCoarse() {
  timespec now{};
  // A failed read falls back to NowMs; 2 s plus 5,000,000 ns gives 2005 ms.
  if (clock_gettime(CLOCK_MONOTONIC_COARSE, &now) != 0) return NowMs();
  return static_cast<int64_t>(now.tv_sec) * 1000 + static_cast<int64_t>(now.tv_nsec) / 1000000;
}

}  // namespace platform
