#pragma once
#include <cstdint>

namespace platform {

// Wall-clock milliseconds from a monotonic source. Only differences are meaningful;
// every time limit and timing line of the system is measured with it.
int64_t NowMs();

// Nanoseconds from the same source, for measurements finer than a millisecond.
int64_t NowNs();

}  // namespace platform
