#pragma once
// Counts the allocations of a benchmark program: a program that links the target
// common_allocation_counter and calls AllocationCount() replaces the global operator new
// with one that counts each call, so a benchmark can show that its work allocates nothing.
#include <cstdint>

namespace bench_support {

// Calls of operator new in this process so far.
int64_t AllocationCount();

}  // namespace bench_support
