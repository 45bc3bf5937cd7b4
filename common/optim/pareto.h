#pragma once
#include "common/optim/optimizer_callbacks.h"

namespace common {

// Tolerance of the Pareto functions.
inline constexpr double kParetoTolerance = 1e-7;

// Compares two vectors in minimisation form. Components whose difference is below the
// tolerance are ignored; among the others A counts a >= b and B counts a < b. 2 as soon as
// both counts are positive; else 1 when B > 0 (a dominates b), 0 otherwise (b is at least as
// good as a everywhere). With an index list only its components are compared, in its order.
int ParetoCompare(const float* a, const float* b, int n, const int* index = nullptr,
                  double tolerance = kParetoTolerance);
int ParetoCompareFunc(void* ignored, const float* a, const float* b, int n);
// The ParetoCompareFn form; the indices are ignored.
int ParetoCompareCallback(void* data, const float* a, const float* b, int indexA, int indexB, int n);
// As ParetoCompareCallback, but "neither dominates" becomes a fair coin from the program's
// generator: 1 when Rand() % 100 >= 50, else 0.
int ParetoCompareRnd(void* data, const float* a, const float* b, int indexA, int indexB, int n);
int ParetoCompareRnd(const float* a, const float* b, int n, const int* index);
int ParetoCompareRndFunc(void* ignored, const float* a, const float* b, int n);

// 0 when a >= b at the first component that differs by at least the tolerance; 1 when
// a < b there or when no component differs.
int LexCompare(const float* a, const float* b, int n, const int* index = nullptr,
               double tolerance = kParetoTolerance);
// True when every compared component differs by at most the tolerance.
bool IsEqualVector(const float* a, const float* b, int n, const int* index = nullptr,
                   double tolerance = kParetoTolerance);

// The ChooseCandidateFn form: a random occupied slot. r = Rand() % count (0 when the count
// is 0); the slot of the r-th occupied flag, counting from 0; -1 when there is none.
int RandomPickFlagged(void* data, void* const* held, const void* newCandidate, const float* newObjectives,
                      const int* occupied, int one, int alsoOne, int setSize, int setCount);
// The same rule on a flag array alone.
int PickFlagged(const int* occupied, int size, int count);

}  // namespace common
