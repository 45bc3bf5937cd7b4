#pragma once
#include <cstdio>
#include <string_view>
#include <vector>

#include "common/optim/opt_gauge.h"
#include "common/optim/optimizer_callbacks.h"
#include "common/optim/outer_iteration_control.h"

namespace common {

// What the outer iterations (OptIter, MOptIter) share: the callbacks' data pointer, the
// counters and stop rules, the progress display and the slots of the candidates they keep.
// The candidates are the iteration's own: it frees them only through the delete callback,
// and its destructor hands every slot to it, empty ones as null.
class OuterIteration {
 public:
  OuterIteration(const OuterIteration&) = delete;
  OuterIteration& operator=(const OuterIteration&) = delete;

  void SetGauge(TOptGauge* gauge) { gauge_ = gauge; }

  const OuterIterationControl& Control() const { return control_; }
  int Iteration() const { return control_.Iteration(); }
  int IterationsRun() const { return control_.IterationsRun(); }
  int Stagnation() const { return control_.Stagnation(); }
  float Elapsed() const { return control_.Elapsed(); }

 protected:
  // A break count of 0 means numberIterations; `slots` empty candidate slots. `opt` false
  // ends the run after the first candidate offered.
  OuterIteration(int numberIterations, int iterationsPerCall, int breakCount, float maxTime, float secondTimeLimit,
                 void* data, float initialValue, DeleteCandidateFn deleteCandidate, bool opt, size_t slots);
  ~OuterIteration();

  void DeleteCandidate(void* candidate) const;
  // The same delete callback and data pointer: the other iteration's candidates may be
  // offered here.
  bool SameOwner(const OuterIteration& other) const { return other.delete_ == delete_ && other.data_ == data_; }
  // A run's start: stagnation 0, then the gauge drives `iterate` (its Execute returns when
  // the display closes), or without one `iterate` runs once.
  template <class Iterate>
  void Execute(Iterate&& iterate);
  // At most iterations-per-call iterations of `step`, which is true when its iteration
  // improved. An iteration in which the stop flag was set is not counted. True when the
  // run is finished.
  template <class Step>
  bool IterateSteps(Step&& step);
  // The title as "%s\n" when it is not empty.
  static void PrintTitle(std::FILE* file, std::string_view title);

  DeleteCandidateFn delete_;
  void* data_;
  OuterIterationControl control_;
  std::vector<void*> candidates_;  // one per slot, null when empty
  float initialValue_;  // the value preset for every candidate callback
  TOptGauge* gauge_ = nullptr;  // the progress display, when one is attached
  bool opt_;  // false: the run ends after the first candidate
};

template <class Iterate>
void OuterIteration::Execute(Iterate&& iterate) {
  control_.ClearStagnation();
  if (gauge_) gauge_->Execute();
  else iterate();
}

template <class Step>
bool OuterIteration::IterateSteps(Step&& step) {
  for (int ran = 0; control_.MayRun(ran); ++ran) {
    const bool improved = step();
    if (control_.Stopped()) break;  // this iteration is not counted
    if (control_.Count(improved, gauge_)) break;
  }
  return control_.Finished();
}

}  // namespace common
