/*
 * Keeps the best candidates an optimisation run has produced, as opaque pointers from a caller's
 * callback that are freed through the delete callback with the shared data pointer. Run frees the
 * held points and resets the counters, then iterates through the gauge or Iterate. Each Step asks
 * the callback for a candidate and hands a produced one to AddPoint, which owns it from then on.
 * AddPoint keeps up to nOptPoints candidates tied with the best value, and a strictly better one
 * replaces them all.
 */
#include "common/opt_iter.h"

#include <algorithm>
#include <cmath>

namespace common {

OptIter::OptIter(int numberIterations, int iterationsPerCall, int nOptPoints, void* data, float initialValue,
                 float maxTime, DeleteCandidateFn deleteCandidate, int breakCount, float secondTimeLimit, bool opt,
                 EqualCandidatesFn equal)
    : delete_(deleteCandidate),
      equal_(equal),
      data_(data),
      control_(numberIterations, iterationsPerCall, breakCount, maxTime, secondTimeLimit),
      points_(static_cast<size_t>(std::max(nOptPoints, 0)), nullptr),
      initialValue_(initialValue),
      best_(initialValue),
      nOptPoints_(nOptPoints),
      opt_(opt) {}

OptIter::~OptIter() {
  // Every slot goes to the callback, empty ones as null.
  for (void*& point : points_) {
    DeleteCandidate(point);
    point = nullptr;
  }
}

void OptIter::DeleteCandidate(void* candidate) const {
  if (delete_) delete_(data_, candidate);
}

void OptIter::DeletePoints() {
  for (int i = 0; i < count_; ++i) {
    DeleteCandidate(points_[i]);
    points_[i] = nullptr;
  }
  count_ = 0;
}

int OptIter::Run(NewCandidateFn newCandidate) {
  // Negative codes tell input errors apart from a point count, which is 0 or more.
  if (!IsValidData()) return -1000;
  if (!newCandidate) return -500;
  // Forgetting the points without freeing them would leak them.
  DeletePoints();
  produced_ = 0;
  control_.ClearStagnation();
  if (gauge_) gauge_->Execute();
  else Iterate(newCandidate);
  return count_;
}

bool OptIter::Iterate(NewCandidateFn newCandidate) {
  if (!IsValidData() || !newCandidate) return true;
  for (int ran = 0; control_.MayRun(ran); ++ran) {
    bool improved = false;
    Step(newCandidate, improved);
    if (control_.Stopped()) break;  // this iteration is not counted
    if (control_.Count(improved, gauge_)) break;
  }
  return control_.Finished();
}

void* OptIter::Step(NewCandidateFn newCandidate, bool& improved) {
  improved = false;
  if (!newCandidate) return nullptr;
  float value = initialValue_;
  int produced = 0;
  // value starts at initialValue_, so a callback that leaves it untouched reports that value;
  // produced decides whether the candidate counts.
  void* candidate = newCandidate(data_, &value, &produced);
  if (produced) {
    ++produced_;
    improved = AddPoint(candidate, value);
    // Without opt_, the first produced candidate ends the run.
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
  // With best_ 2.0 and tolerance_ 0.01, a value of 2.005 is a tie and joins the set if a slot is
  // free and equal_ matches no held point.
  if (std::fabs(static_cast<double>(value) - static_cast<double>(best_)) <= tolerance_) {
    bool keep = count_ < nOptPoints_;
    if (keep && equal_) {
      for (int i = 0; i < count_ && keep; ++i) keep = !equal_(data_, points_[i], candidate);
    }
    if (keep) {
      points_[count_++] = candidate;
      return true;
    }
    DeleteCandidate(candidate);
    return false;
  }
  // minimize_ picks the direction: when minimizing with best_ 3, a value of 2.5 is better, so the
  // held points are freed and it becomes the only point.
  const bool better = minimize_ ? value < best_ : value > best_;
  if (!better) {
    DeleteCandidate(candidate);
    return false;
  }
  DeletePoints();
  best_ = value;
  points_[0] = candidate;
  count_ = 1;
  if (gauge_) gauge_->SetFound(&best_);
  return true;
}

bool OptIter::Merge(const OptIter* other, CopyCandidateFn copy) {
  // Both must share the delete callback and data, so the copies are freed the same way as the
  // rest.
  if (!other || !copy || other->delete_ != delete_ || other->data_ != data_) return false;
  // Taken first, so merging an iteration into itself offers only what it held.
  const std::vector<void*> points(other->points_.begin(), other->points_.begin() + other->count_);
  const float value = other->best_;
  for (void* point : points) AddPoint(copy(data_, point), value);
  return true;
}

void OptIter::Print(std::FILE* file, std::string_view title) const {
  if (!file || !IsValidData()) return;
  if (!title.empty()) std::fprintf(file, "%.*s\n", static_cast<int>(title.size()), title.data());
  std::fprintf(file, "OptIter Number: OptPoinst=%d Iterations=%d Break=%d\n", nOptPoints_,
               control_.NumberIterations(), control_.BreakCount());
  std::fflush(file);
}

}  // namespace common
