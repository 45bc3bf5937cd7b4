// The test program's own allocation functions: an allocation of at least FailAllocationsFrom
// bytes fails (std::bad_alloc), as when memory is short. Every plain form is replaced, so that
// what one allocates the other frees.
#include "linsolver/tests/failing_allocation.h"

#include <cstdlib>
#include <new>

namespace failing_allocation {
std::atomic<size_t> failFrom{SIZE_MAX};
}

void* operator new(size_t size) {
  if (size >= failing_allocation::failFrom.load()) throw std::bad_alloc();
  if (void* p = std::malloc(size ? size : 1)) return p;
  throw std::bad_alloc();
}
void* operator new[](size_t size) { return operator new(size); }
void* operator new(size_t size, const std::nothrow_t&) noexcept {
  if (size >= failing_allocation::failFrom.load()) return nullptr;
  return std::malloc(size ? size : 1);
}
void* operator new[](size_t size, const std::nothrow_t& tag) noexcept { return operator new(size, tag); }
void operator delete(void* p) noexcept { std::free(p); }
void operator delete[](void* p) noexcept { std::free(p); }
void operator delete(void* p, size_t) noexcept { std::free(p); }
void operator delete[](void* p, size_t) noexcept { std::free(p); }
void operator delete(void* p, const std::nothrow_t&) noexcept { std::free(p); }
void operator delete[](void* p, const std::nothrow_t&) noexcept { std::free(p); }
