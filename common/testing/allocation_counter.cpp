/*
 * Replaces the global operator new with one that counts each call before allocating with malloc,
 * and both deletes with free; AllocationCount reads that counter.
 */
#include "common/testing/allocation_counter.h"

#include <atomic>
#include <cstdlib>
#include <new>

namespace {
std::atomic<int64_t> allocations{0};
}  // namespace

__attribute__((noinline)) void* operator new(std::size_t size) {
  allocations.fetch_add(1, std::memory_order_relaxed);
  // A zero-size request asks malloc for one byte, so a distinct pointer comes back; a failed
  // malloc throws std::bad_alloc.
  if (void* p = std::malloc(size ? size : 1)) return p;
  throw std::bad_alloc();
}
__attribute__((noinline)) void operator delete(void* p) noexcept { std::free(p); }
__attribute__((noinline)) void operator delete(void* p, std::size_t) noexcept { std::free(p); }

namespace bench_support {

int64_t AllocationCount() { return allocations.load(std::memory_order_relaxed); }

}  // namespace bench_support
