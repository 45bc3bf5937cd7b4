#pragma once
#include <cstdio>
#include <span>
#include <string_view>

#include "common/optim/optimizer_callbacks.h"
#include "common/optim/outer_iteration.h"

namespace common {

// The single-objective outer iteration. Every iteration asks a NewCandidateFn for one
// candidate and its value; the iteration keeps up to nOptPoints candidates that all share
// the best value found. The candidates it keeps are its own: it frees them only through
// the delete callback, at the latest in its destructor.
//
// With a gauge attached, Run hands the loop to the gauge (a progress display), which calls
// Iterate once per tick until it reports the end.
class OptIter : public OuterIteration {
 public:
  // A break count of 0 means numberIterations. `opt` false ends the run after the first
  // produced candidate. The equality callback may be null (no duplicate check).
  OptIter(int numberIterations, int iterationsPerCall, int nOptPoints, void* data, float initialValue,
          float maxTime, DeleteCandidateFn deleteCandidate, int breakCount, float secondTimeLimit, bool opt,
          EqualCandidatesFn equal);
  virtual ~OptIter();

  // -1000 when nOptPoints is not positive, -500 without a callback; otherwise the number of
  // points held after one Iterate call (or after the gauge's Execute). Points left by an
  // earlier run are deleted first.
  int Run(NewCandidateFn newCandidate);
  // At most iterations-per-call iterations; true when the run is finished.
  bool Iterate(NewCandidateFn newCandidate);
  // One candidate from the callback, offered when produced; returns what the callback
  // returned (already deleted when it was offered and not kept: compare it with null only).
  void* Step(NewCandidateFn newCandidate, bool& improved);
  // Offers a candidate with its value; the iteration owns it from now on. True when kept.
  bool AddPoint(void* candidate, float value);
  // Offers copies of the points of `other` (same delete callback and data) with its best
  // value. Refused (false) without a copy callback, since both would then own the points.
  bool Merge(const OptIter* other, CopyCandidateFn copy);
  bool IsValidData() const { return nOptPoints_ > 0; }
  // "OptIter Number: ..." after the title (none when empty); nothing without a file or
  // with invalid data.
  void Print(std::FILE* file, std::string_view title = {}) const;

  void SetMinimize(bool minimize) { minimize_ = minimize; }

  // The points held, in the order they were kept.
  std::span<void* const> Points() const { return {candidates_.data(), static_cast<size_t>(count_)}; }
  int PointCount() const { return count_; }
  float BestValue() const { return best_; }
  int Produced() const { return produced_; }

 private:
  void DeletePoints();

  EqualCandidatesFn equal_;
  bool minimize_ = true;  // false: larger values are better
  float best_;  // the value every held point shares; starts at the initial value
  int produced_ = 0;  // candidates the callback produced in this run
  int nOptPoints_;  // capacity of the point set
  int count_ = 0;  // of the nOptPoints slots, the first count_ are held
  double tolerance_ = 0.0;  // values within it count as equal to the best
};

}  // namespace common
