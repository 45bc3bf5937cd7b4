/*
 * Implements the single-objective outer iteration on top of OuterIteration. Run frees points left
 * from before and hands Iterate to Execute. Iterate drives Step through IterateSteps, and Step
 * passes each produced candidate to AddPoint. AddPoint either keeps a candidate in candidates_[0,
 * count_) or frees it through DeleteCandidate at once, so the iteration owns each offered
 * candidate. best_ is the value that all held points share.
 */
#include "common/optim/opt_iter.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace common {

// A negative nOptPoints makes zero slots, and IsValidData then refuses every call. best_ starts at
// the initial value, which the callback also sees preset, so an unchanged value ties with it
// rather than beating it.
OptIter::OptIter(int numberIterations, int iterationsPerCall, int nOptPoints, void* data, float initialValue,
                 float maxTime, DeleteCandidateFn deleteCandidate, int breakCount, float secondTimeLimit, bool opt,
                 EqualCandidatesFn equal)
    : OuterIteration(numberIterations, iterationsPerCall, breakCount, maxTime, secondTimeLimit, data, initialValue,
                     deleteCandidate, opt, static_cast<size_t>(std::max(nOptPoints, 0))),
      equal_(equal),
      best_(initialValue),
      nOptPoints_(nOptPoints) {}

OptIter::~OptIter() = default;

void OptIter::DeletePoints() {
  // Slots from count_ on are already null, so only the held ones are freed.
  for (int i = 0; i < count_; ++i) {
    DeleteCandidate(candidates_[i]);
    candidates_[i] = nullptr;
  }
  count_ = 0;
}

int OptIter::Run(NewCandidateFn newCandidate) {
  if (!IsValidData()) return -1000;
  if (!newCandidate) return -500;
  // Forgetting the points without freeing them would leak them.
  DeletePoints();
  produced_ = 0;
  Execute([&] { Iterate(newCandidate); });
  // With a gauge this is the count after the display closed; without one, after a single Iterate.
  return count_;
}

bool OptIter::Iterate(NewCandidateFn newCandidate) {
  // True for invalid input, so a caller looping until finished stops at once.
  if (!IsValidData() || !newCandidate) return true;
  return IterateSteps([&] {
    bool improved = false;
    Step(newCandidate, improved);
    return improved;
  });
}

void* OptIter::Step(NewCandidateFn newCandidate, bool& improved) {
  improved = false;
  if (!newCandidate) return nullptr;
  float value = initialValue_;
  int produced = 0;
  void* candidate = newCandidate(data_, &value, &produced);
  if (produced) {
    ++produced_;
    improved = AddPoint(candidate, value);
    // The stop flag makes IterateSteps leave before counting this iteration.
    if (!opt_) control_.SetStop();
  }
  // An unproduced candidate stays the callback's.
  return candidate;
}

bool OptIter::AddPoint(void* candidate, float value) {
  if (!IsValidData()) {
    DeleteCandidate(candidate);
    return false;
  }
  // With tolerance_ 0 only an exactly equal value takes this branch. Example with minimisation and
  // best 5: value 5 is kept while slots remain and no held point is equal; value 4 frees all held
  // points and is held alone; value 6 is freed.
  if (std::fabs(static_cast<double>(value) - static_cast<double>(best_)) <= tolerance_) {
    bool keep = count_ < nOptPoints_;
    if (keep && equal_) {
      for (int i = 0; i < count_ && keep; ++i) keep = !equal_(data_, candidates_[i], candidate);
    }
    if (keep) {
      candidates_[count_++] = candidate;
      return true;
    }
    DeleteCandidate(candidate);
    return false;
  }
  const bool better = minimize_ ? value < best_ : value > best_;
  if (!better) {
    DeleteCandidate(candidate);
    return false;
  }
  // The old points are freed before best_ changes, since they no longer share the best value.
  DeletePoints();
  best_ = value;
  candidates_[0] = candidate;
  count_ = 1;
  if (gauge_) gauge_->SetFound(&best_);
  return true;
}

bool OptIter::Merge(const OptIter* other, CopyCandidateFn copy) {
  if (!other || !copy || !SameOwner(*other)) return false;
  // Taken first, so merging an iteration into itself offers only what it held.
  const std::vector<void*> points(other->candidates_.begin(), other->candidates_.begin() + other->count_);
  const float value = other->best_;
  // Each copy goes through the full tie-or-better test against this iteration's own best.
  for (void* point : points) AddPoint(copy(data_, point), value);
  return true;
}

void OptIter::Print(std::FILE* file, std::string_view title) const {
  if (!file || !IsValidData()) return;
  PrintTitle(file, title);
  std::fprintf(file, "OptIter Number: OptPoinst=%d Iterations=%d Break=%d\n", nOptPoints_,
               control_.NumberIterations(), control_.BreakCount());
  std::fflush(file);
}

}  // namespace common
