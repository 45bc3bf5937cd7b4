#pragma once
#include <cstdint>

#include "common/optim/opt_gauge.h"

namespace common {

// Iteration counters and stop rules shared by the outer iterations (OptIter, MOptIter).
// A run ends when the iteration count is reached, the time limit is passed, the stop flag
// is set or the last `breakCount` iterations brought no improvement. The time limit counts
// from construction.
class OuterIterationControl {
 public:
  // A break count of 0 means numberIterations. Fewer than one iteration per call would
  // leave a progress display ticking for ever, so such a value means one.
  OuterIterationControl(int numberIterations, int iterationsPerCall, int breakCount, float maxTime,
                        float secondTimeLimit);

  // True while this call of Iterate may run one more iteration (`ranInCall` ran so far).
  bool MayRun(int ranInCall) const { return ranInCall < iterationsPerCall_ && iteration_ < numberIterations_; }
  // Counts one completed iteration, reports it to the gauge (when given) and updates the
  // elapsed time; true when the run must stop.
  bool Count(bool improved, TOptGauge* gauge);
  bool Finished() const;

  // Starts a run's bookkeeping again: stagnation 0 (the iteration number and the time go on).
  void ClearStagnation() { stagnation_ = 0; }
  void SetStop() { stop_ = true; }
  bool Stopped() const { return stop_; }

  int NumberIterations() const { return numberIterations_; }
  int BreakCount() const { return breakCount_; }
  int Iteration() const { return iteration_; }
  int IterationsRun() const { return iterationsRun_; }
  int Stagnation() const { return stagnation_; }
  float Elapsed() const { return elapsed_; }

 private:
  int numberIterations_;
  int iterationsPerCall_;
  int breakCount_;  // iterations without improvement that end the run
  float maxTime_;  // max_time, seconds since construction
  [[maybe_unused]] float secondTimeLimit_;  // kept with the settings; only maxTime_ limits a run
  int64_t startMs_;  // clock reading at construction, ms
  int64_t lastMs_;  // clock reading after the last iteration, ms
  float elapsed_ = 0.0f;  // seconds since construction
  int iterationsRun_ = 0;
  int iteration_ = 0;
  int stagnation_ = 0;  // iterations without improvement
  bool stop_ = false;
};

}  // namespace common
