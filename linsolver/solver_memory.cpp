#include "linsolver/solver_memory.h"

#include <malloc.h>

#include <mutex>

namespace linsolver {
namespace {

// Blocks up to this size come from the heap rather than from a mapping of their own.
constexpr int kMapThreshold = 32 << 20;
// Free memory at the top of the heap is given back to the system only above this size.
constexpr int kTrimThreshold = 64 << 20;

}  // namespace

void KeepSolverMemory() {
  // CBC and CLP allocate and free work arrays of several MB in every solve. Under glibc's
  // sliding defaults these are mapped and unmapped, or trimmed off the heap, every time, so
  // that each solve faults all its pages in afresh: on a model of a few thousand columns
  // that was a sixth of the solver's CPU time. Fixed thresholds keep them for the next solve;
  // the process holds at most kTrimThreshold more than it uses.
  static std::once_flag once;
  std::call_once(once, [] {
    mallopt(M_MMAP_THRESHOLD, kMapThreshold);
    mallopt(M_TRIM_THRESHOLD, kTrimThreshold);
  });
}

}  // namespace linsolver
