#pragma once
// Allocations that fail on request, in the test program that links failing_allocation.cpp.
#include <atomic>
#include <cstddef>
#include <cstdint>

namespace failing_allocation {

// Allocations of this many bytes or more fail; SIZE_MAX: none.
extern std::atomic<size_t> failFrom;

// Allocations of `bytes` or more fail while this lives.
class Scope {
 public:
  explicit Scope(size_t bytes) { failFrom = bytes; }
  ~Scope() { failFrom = SIZE_MAX; }
  Scope(const Scope&) = delete;
  Scope& operator=(const Scope&) = delete;
};

}  // namespace failing_allocation
