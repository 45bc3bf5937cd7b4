/*
 * Free helpers on float vectors in minimisation form: Pareto and lexicographic comparison,
 * tolerance equality and random choice of an occupied slot. The wrappers give them the callback
 * signatures and ignore the data and index arguments. The random variants use platform::Rand.
 */
#include "common/optim/pareto.h"

#include <cmath>

#include "platform/random.h"

namespace common {

// Example: a=(1,3), b=(2,2) gives one a-better and one a-not-better component, so 2. a=(1,2),
// b=(1,3) skips the equal first component and returns 1. Equal vectors count nothing and return 0.
int ParetoCompare(const float* a, const float* b, int n, const int* index, double tolerance) {
  int aNotBetter = 0, aBetter = 0;
  for (int j = 0; j < n; ++j) {
    const int k = index ? index[j] : j;
    const double d = static_cast<double>(a[k]) - static_cast<double>(b[k]);
    if (std::fabs(d) < tolerance) continue;
    if (d >= 0) ++aNotBetter;
    else ++aBetter;
    // Returns early: once both counts are positive, later components cannot change the answer.
    if (aNotBetter > 0 && aBetter > 0) return 2;
  }
  return aBetter > 0 ? 1 : 0;
}

int ParetoCompareFunc(void*, const float* a, const float* b, int n) { return ParetoCompare(a, b, n); }

int ParetoCompareCallback(void*, const float* a, const float* b, int, int, int n) {
  return ParetoCompare(a, b, n);
}

namespace {
int CoinIfUndecided(int result) {
  if (result != 2) return result;
  return platform::Rand() % 100 >= 50 ? 1 : 0;
}
}  // namespace

int ParetoCompareRnd(void*, const float* a, const float* b, int, int, int n) {
  return CoinIfUndecided(ParetoCompare(a, b, n));
}

int ParetoCompareRnd(const float* a, const float* b, int n, const int* index) {
  return CoinIfUndecided(ParetoCompare(a, b, n, index));
}

int ParetoCompareRndFunc(void*, const float* a, const float* b, int n) {
  return CoinIfUndecided(ParetoCompare(a, b, n));
}

// Example: a=(1,5), b=(1,2): the first component is within tolerance, and the second has d=3 >= 0,
// so 0.
int LexCompare(const float* a, const float* b, int n, const int* index, double tolerance) {
  for (int j = 0; j < n; ++j) {
    const int k = index ? index[j] : j;
    const double d = static_cast<double>(a[k]) - static_cast<double>(b[k]);
    if (std::fabs(d) >= tolerance) return d >= 0 ? 0 : 1;
  }
  return 1;
}

bool IsEqualVector(const float* a, const float* b, int n, const int* index, double tolerance) {
  for (int j = 0; j < n; ++j) {
    const int k = index ? index[j] : j;
    if (std::fabs(static_cast<double>(a[k]) - static_cast<double>(b[k])) > tolerance) return false;
  }
  return true;
}

// Example: occupied {0,1,1}, count 2, Rand() % 2 = 1 gives slot 2. If count exceeds the number of
// flags equal to 1, r can pass them all and the result is -1.
int PickFlagged(const int* occupied, int size, int count) {
  if (!occupied || size <= 0) return -1;
  // With count 0 or less r is 0, so the first occupied slot is chosen.
  const int r = count > 0 ? platform::Rand() % count : 0;
  int seen = 0;
  for (int slot = 0; slot < size; ++slot) {
    if (occupied[slot] != 1) continue;
    if (seen == r) return slot;
    ++seen;
  }
  return -1;
}

int RandomPickFlagged(void*, void* const*, const void*, const float*, const int* occupied, int, int, int setSize,
                      int setCount) {
  return PickFlagged(occupied, setSize, setCount);
}

}  // namespace common
