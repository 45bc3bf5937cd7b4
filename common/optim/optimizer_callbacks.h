#pragma once
#include <cstdint>

namespace common {

// The optimisers (Swarm, MSwarm, OptIter, MOptIter) know nothing of the problem they
// optimise: every problem-specific step reaches them as a plain function pointer, and the
// opaque `data` pointer given to the optimiser is handed back unchanged as the first
// argument of every call. Positions and objective vectors are single-precision arrays. A
// candidate is an opaque pointer; an outer iteration owns the candidates it keeps and frees
// them only through its delete callback. Occupancy flags are 1 for an occupied slot.

// Objective value of a position. `check` is 0 for an ordinary evaluation; at a checkpoint
// the swarm calls once more with the last evaluated position and the elapsed seconds in
// `check`, and ignores the result. The position is the particle's own: an evaluation may
// overwrite it (with rounded numbers, say), and the particle continues from there.
using SwarmObjectiveFn = float (*)(void* data, float* position, int dimension, float check);
// Called after each new global best.
using SwarmImprovedFn = void (*)(void* data);
// Objective vector of a position into `objectives`; non-zero when the point is feasible.
// The position may be overwritten as with SwarmObjectiveFn.
using MSwarmObjectivesFn = int (*)(void* data, float* position, int dimension, float* objectives,
                                   int functions);
// 0: b is at least as good as a in every component; 1: a dominates b; 2: neither.
using ParetoCompareFn = int (*)(void* data, const float* a, const float* b, int indexA, int indexB,
                                int components);
// Slot of a full archive to free for the new point, or -1 to reject it.
using ChooseReplacedFn = int (*)(void* data, const float* archivePositions, const float* newPosition,
                                 const float* newObjectives, const int* occupied, int dimension,
                                 int functions, int archiveSize, int archiveCount);
// Slot whose position becomes the guide.
using ChooseLeaderFn = int (*)(void* data, const float* archivePositions, const int* occupied, int dimension,
                               int functions, int archiveSize, int archiveCount);
// Called after a point was written into an archive slot.
using StorePointFn = void (*)(void* data, int slot);

// A new candidate with its value; `produced` is preset to false and the value to the
// iteration's initial best.
using NewCandidateFn = void* (*)(void* data, float* value, int* produced);
// Frees a candidate (null is accepted); returns 1.
using DeleteCandidateFn = int (*)(void* data, void* candidate);
using EqualCandidatesFn = bool (*)(void* data, const void* a, const void* b);
// A copy of a candidate (null for null).
using CopyCandidateFn = void* (*)(void* data, const void* candidate);
// One candidate with its objective vector.
using NewParetoCandidateFn = void* (*)(void* data, float* objectives, int functions, int* produced);
// A batch: up to `capacity` candidates, with one objective row of `functions` each;
// returns how many were written.
using NewParetoCandidatesFn = int (*)(void* data, void** candidates, float* objectives, int functions,
                                      int capacity);
// Slot of a full set to free for the new candidate, or -1 to reject it.
using ChooseCandidateFn = int (*)(void* data, void* const* held, const void* newCandidate,
                                  const float* newObjectives, const int* occupied, int one, int alsoOne,
                                  int setSize, int setCount);
// Text of a candidate for the Pareto printout.
using PrintCandidateFn = void (*)(void* data, const void* candidate, const float* objectives, int functions,
                                  char* text, int textSize);

}  // namespace common
