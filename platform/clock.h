#pragma once
#include <cstdint>

namespace platform {

// Wall-clock milliseconds from a monotonic source. Only differences are meaningful;
// every time limit and timing line of the system is measured with it.
int64_t NowMs();

// Nanoseconds from the same source, for measurements finer than a millisecond.
int64_t NowNs();

// Milliseconds from the same monotonic source as it stood at the last timer tick: behind
// NowMs by at most a tick (a few ms), and several times cheaper to read. For a time limit
// that a search checks after every step, where the reading would otherwise cost a good
// part of a cheap step; compare it only with readings of its own.
int64_t NowMsCoarse();

}  // namespace platform
