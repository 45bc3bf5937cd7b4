/*
 * Counters, clock and stop tests of an outer run. Count updates them after each completed
 * iteration. MayRun limits each call, and Finished is what IterateSteps reports.
 */
#include "common/optim/outer_iteration_control.h"

#include "platform/clock.h"

namespace common {

OuterIterationControl::OuterIterationControl(int numberIterations, int iterationsPerCall, int breakCount,
                                             float maxTime, float secondTimeLimit)
    : numberIterations_(numberIterations),
      iterationsPerCall_(iterationsPerCall > 0 ? iterationsPerCall : 1),
      breakCount_(breakCount == 0 ? numberIterations : breakCount),
      maxTime_(maxTime),
      secondTimeLimit_(secondTimeLimit),
      startMs_(platform::NowMs()),
      lastMs_(startMs_) {}

bool OuterIterationControl::Count(bool improved, TOptGauge* gauge) {
  ++iteration_;
  // Example with breakCount 3: three iterations in a row without improvement make stagnation_ 3,
  // and Count returns true; any improvement resets it to 0.
  stagnation_ = improved ? 0 : stagnation_ + 1;
  if (gauge) gauge->SetPar(iteration_, 0);
  lastMs_ = platform::NowMs();
  // The clock is in milliseconds; elapsed_ is in seconds, comparable with maxTime_.
  elapsed_ = static_cast<float>(static_cast<double>(lastMs_ - startMs_) * 0.001);
  iterationsRun_ = iteration_;
  return elapsed_ > maxTime_ || stop_ || stagnation_ >= breakCount_;
}

bool OuterIterationControl::Finished() const {
  // Unlike Count, this also ends the run when the iteration limit is reached.
  return iteration_ >= numberIterations_ || elapsed_ > maxTime_ || stop_ || stagnation_ >= breakCount_;
}

}  // namespace common
