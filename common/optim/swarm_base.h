#pragma once
#include <cstdint>
#include <cstdio>
#include <memory>
#include <span>
#include <vector>

#include "common/optim/lptau.h"
#include "common/optim/mparticle.h"
#include "common/optim/particle.h"
#include "common/optim/swarm_motion.h"
#include "common/optim/swarm_options.h"

namespace common {

class TOptGauge;

// What the single- and multi-objective swarms share: the settings, the box and its LP-tau
// point set, the clock and the checkpoints, the initial points, and the particles with
// their moves in every search mode (0 particle swarm, 1 uniform random points, 2 LP-tau
// points, 3 even sweep along the box diagonal). `ParticleT` is Particle or MParticle. The
// swarm built on it sizes the particles (their shape is its own), judges the positions and
// keeps the guide position, towards which the particles are drawn, up to date.
template <class ParticleT>
class SwarmBase {
 public:
  using ClockFn = int64_t (*)();

  SwarmBase(const SwarmBase&) = delete;
  SwarmBase& operator=(const SwarmBase&) = delete;

  // One bound; an index outside 0..dimension-1 is ignored. Mode 2 follows the new bound.
  void SetMinVal(float value, int i);
  void SetMaxVal(float value, int i);
  // Best position of particle i; empty outside 0..numberParticles-1.
  std::span<const float> GetParticleBestPosition(int i) const;

  // Whole-number velocities and initial positions.
  void SetIntegerFlag(bool integer) { integer_ = integer; }
  // An objective may end the run: the particle loop stops after the current evaluation.
  void SetStopFlag(bool stop) { stop_ = stop; }
  // The clock that max_time and the checkpoints are measured with (the start time is
  // taken again from it).
  void SetClock(ClockFn clock);

  std::span<const float> GetMinVal() const { return minVal_; }
  std::span<const float> GetMaxVal() const { return maxVal_; }
  int GetIterationsRun() const { return iterationsRun_; }
  int GetStagnation() const { return stagnation_; }
  int GetFeasibleEvaluations() const { return feasible_; }
  int GetCurrentParticle() const { return currentParticle_; }

 protected:
  // A break count of 0 means numberIterations. The bounds and the options are copied; the
  // clock for max_time starts here. The particles are left for the derived swarm to size.
  SwarmBase(int dimension, std::span<const float> minVal, std::span<const float> maxVal, void* data,
            const SwarmOptions& options);
  ~SwarmBase();

  // Dimension and particle count at least 1, finite ordered bounds; mode 2 also within the
  // LP-tau table (40 coordinates, 65534 iterations). Problems are reported into the file.
  bool IsValidSearch(std::FILE* file) const;
  // Keeps `count` points of `dimension` coordinates each (only whole points the array
  // holds) to be evaluated before the run. Returns the initial-point particle when this
  // call created it, for the caller to size; null otherwise.
  ParticleT* StoreInitPositions(std::span<const float> points, int count);
  // The position being evaluated: the particle's, or during the initial points the initial
  // point's; empty past the particles. The caller checks the data first.
  std::span<float> CurrentPosition();

  // A run's start: the generator seeded with Seed, random first velocities next, no
  // feasible evaluation, no stop, no checkpoint yet.
  void StartRun();
  // Hands the initial-point particle, at each initial point in turn, to `evaluate`
  // (current particle -1). False when there are no initial points.
  template <class Evaluate>
  bool EvaluateInitialPoints(Evaluate&& evaluate);
  // The particles' first positions (each also its best position), and the iteration
  // counters from 0.
  void StartIterations();
  // At most iterations-per-call iterations: `evaluate(particle, index)` judges a particle
  // and is true when the iteration counts as improved; `checkpoint(position)` evaluates the
  // last position again at a checkpoint; `trace()` follows each velocity update. True when
  // the run is finished.
  template <class Evaluate, class Checkpoint, class Trace>
  bool IterateParticles(Evaluate&& evaluate, Checkpoint&& checkpoint, Trace&& trace);
  bool Finished() const;
  // In mode 0 with viol 0 a position outside the box is not evaluated.
  bool MayEvaluate(std::span<const float> x) const {
    return novel_ != 0 || viol_ != 0 || IsInsideBox(x, minVal_, maxVal_);
  }

  // "i=%d minVal[i]=%g maxVal[i]=%g\n" per coordinate, then a flush.
  void PrintBounds(std::FILE* file) const;
  static void PrintVector(std::FILE* file, std::span<const float> v);
  static void PrintEndOfOptimisation(std::FILE* file);

  void* data_;  // handed back unchanged to every callback
  int dimension_;  // coordinates of a position
  int numberParticles_;
  int numberIterations_;
  int iterationsPerCall_;  // at most this many iterations per Iterate call
  int breakCount_;  // iterations without improvement that end the run
  int feasible_ = 0;  // evaluations better than max_val
  std::vector<float> minVal_;  // the box: lower bound per coordinate
  std::vector<float> maxVal_;  // the box: upper bound per coordinate
  std::vector<float> guide_;  // the global best, or the archive's leader; starts at 0
  std::vector<float> work_;  // the position handed to a checkpoint call
  std::vector<ParticleT> particles_;
  float w_, fiP_, fiG_;  // inertia, pull to the particle's best, pull to the guide
  bool firstVelocity_ = false;  // the next velocity update draws random velocities
  float maxValue_;  // max_val: the value of an unevaluated or rejected point
  float maxTime_;  // max_time, seconds since construction
  float checkpointInterval_;  // seconds between checkpoints
  ClockFn clock_;
  int64_t startTime_;  // clock reading at construction, ms
  int64_t lastClock_;  // clock reading after the last iteration, ms
  float elapsed_ = 0.0f;  // seconds since construction
  bool elapsedKnown_ = false;  // elapsed_ is that of the reading lastClock_
  int viol_;  // 0: outside the box not evaluated (mode 0); > 0: clamped into it
  int novel_;  // search mode: 0 swarm, 1 random, 2 LP-tau, 3 diagonal sweep
  int seed_;  // Seed of the generator at each Run
  int iterationsRun_ = 0;
  int currentParticle_ = 0;  // -1 while the initial points are evaluated
  int lastEvaluated_ = 0;  // particle index, -1 for the initial-point particle
  int iteration_ = 0;
  int stagnation_ = 0;  // iterations without improvement
  int lastCheckpoint_ = 0;  // number of the last whole checkpoint interval
  bool stop_ = false;
  std::unique_ptr<TLPTposl> pointSet_;  // the LP-tau points of mode 2
  TOptGauge* gauge_ = nullptr;  // nothing attaches a progress display to a swarm
  bool srnd_;  // mode 1: the generator seeded by iteration number
  int resolution_;  // R: random fractions are (rand % R) / R
  RandomFraction fraction_;  // r(resolution_)
  bool opt_;  // false: the run ends at the first improvement
  std::vector<float> posInit_;  // pos_init: np_init points evaluated before the run
  int npInit_ = 0;  // np_init
  std::unique_ptr<ParticleT> initParticle_;
  bool integer_ = false;  // whole-number velocities and initial positions

 private:
  // Counts a finished iteration and reads the clock; true when max_time has passed.
  bool CountIteration(bool improved);
  // The last evaluated position, copied (a checkpoint call never moves a particle), when a
  // checkpoint is due: max_time above 600 s and an interval of at least 600 s, once per
  // whole interval. Null otherwise.
  float* CheckpointPosition();
  void UpdateVelocities();
  void UpdatePositions(int t);
};

template <class ParticleT>
template <class Evaluate>
bool SwarmBase<ParticleT>::EvaluateInitialPoints(Evaluate&& evaluate) {
  if (!initParticle_ || npInit_ <= 0) return false;
  currentParticle_ = -1;
  lastEvaluated_ = -1;
  const size_t d = minVal_.size();
  for (int k = 0; k < npInit_; ++k) {
    initParticle_->SetPosition(std::span<const float>(posInit_).subspan(static_cast<size_t>(k) * d, d));
    evaluate(*initParticle_);
  }
  return true;
}

template <class ParticleT>
template <class Evaluate, class Checkpoint, class Trace>
bool SwarmBase<ParticleT>::IterateParticles(Evaluate&& evaluate, Checkpoint&& checkpoint, Trace&& trace) {
  for (int ran = 0; ran < iterationsPerCall_ && iteration_ < numberIterations_; ++ran) {
    bool improved = false;
    for (int k = 0; k < numberParticles_; ++k) {
      currentParticle_ = k;
      lastEvaluated_ = k;
      if (evaluate(particles_[static_cast<size_t>(k)], k)) improved = true;
      if (stop_) break;
    }
    if (CountIteration(improved)) break;
    if (float* x = CheckpointPosition()) checkpoint(x);
    if (stop_ || stagnation_ >= breakCount_) break;
    if (novel_ == 0) {
      UpdateVelocities();
      trace();
    }
    UpdatePositions(iteration_);
  }
  return Finished();
}

extern template class SwarmBase<Particle>;
extern template class SwarmBase<MParticle>;

}  // namespace common
