#pragma once
#include <cstdint>
#include <cstdio>
#include <memory>
#include <span>
#include <vector>

#include "common/lptau.h"
#include "common/optimizer_callbacks.h"
#include "common/particle.h"

namespace common {

class TOptGauge;

// Eight-word result record of GetResult; the words it does not name are left alone.
struct SwarmResult {
  float bestValue = 0.0f;  // word 1
  int32_t word2 = 0;
  int32_t word3 = 0;
  int32_t bestIteration = 0;  // word 4
  int32_t bestParticle = 0;   // word 5
  int32_t word6 = 0;
  int32_t word7 = 0;
  int32_t iterationsRun = 0;  // word 8
};

// Print flags of Run and Iterate.
inline constexpr int kSwarmPrintBest = 1;       // each new global best
inline constexpr int kSwarmPrintFeasible = 2;   // each feasible evaluation
inline constexpr int kSwarmPrintIteration = 4;  // the particles after each iteration

// Single-objective particle swarm over a box of real (optionally whole-number) coordinates.
// Search mode `novel`: 0 particle swarm, 1 uniform random points, 2 LP-tau points, 3 even
// sweep along the box diagonal. Minimises by default (SetTypOpt(0) maximises). A position
// is judged by the objective callback with the opaque data pointer; the callback gets the
// particle's own position and may overwrite it (a rounded position is then where the
// particle continues from).
class Swarm {
 public:
  using ClockFn = int64_t (*)();

  // A break count of 0 means numberIterations. The clock for max_time starts here.
  Swarm(int dimension, int numberParticles, int numberIterations, int iterationsPerCall,
        std::span<const float> minVal, std::span<const float> maxVal, float w, float fiP, float fiG, void* data,
        int seed, int viol, float maxValue, int novel, float maxTime, int breakCount, float checkpointInterval,
        bool srnd, int resolution, bool opt);
  virtual ~Swarm();
  Swarm(const Swarm&) = delete;
  Swarm& operator=(const Swarm&) = delete;

  // Runs the search and returns the global best value; max_val for invalid data, -500 for
  // a missing objective. `improved` may be null.
  float Run(SwarmObjectiveFn objective, SwarmImprovedFn improved = nullptr, std::FILE* file = nullptr,
            int printFlags = 0);
  // At most iterations-per-call iterations; true when the run is finished (also for invalid
  // data or a missing objective, where nothing runs).
  bool Iterate(SwarmObjectiveFn objective, SwarmImprovedFn improved = nullptr, std::FILE* file = nullptr,
               int printFlags = 0);

  // Dimension and particle count at least 1, finite ordered bounds; mode 2 also within the LP-tau
  // table (40 coordinates, 65534 iterations). Problems are reported into the file.
  bool IsValidData(std::FILE* file = nullptr) const;

  // `count` points of `dimension` coordinates each, evaluated before the run (copied).
  void SetInitPositions(std::span<const float> points, int count);
  // One bound; an index outside 0..dimension-1 is ignored. Mode 2 follows the new bound.
  void SetMinVal(float value, int i);
  void SetMaxVal(float value, int i);

  // The position being evaluated: the particle's, or during the initial points the initial
  // point's. Empty when the data are invalid.
  std::span<float> GetCurrentPosition();
  // Best position of particle i; empty outside 0..numberParticles-1.
  std::span<const float> GetParticleBestPosition(int i) const;

  void GetResult(SwarmResult* record) const;
  // Offers the other swarm's global best (same dimension and data pointer) to
  // SetBestGlobalPosition; false for another kind of swarm.
  bool SetResult(const Swarm* other, SwarmImprovedFn improved);
  // A strictly better value (by typ_opt) becomes the global best with position x; best
  // iteration = iteration + 1, best particle = particle + 1; traces with print bit 1, calls
  // `improved` when given. True when it improved.
  bool SetBestGlobalPosition(std::FILE* file, int printFlags, std::span<const float> x, float value, int iteration,
                             int particle, SwarmImprovedFn improved);

  void Print(std::FILE* file) const;
  void PrintParticles(std::FILE* file) const;

  // 1 minimise (the default), 0 maximise.
  void SetTypOpt(int typOpt) { typOpt_ = typOpt != 0; }
  // Whole-number velocities and initial positions.
  void SetIntegerFlag(bool integer) { integer_ = integer; }
  // An objective may end the run: the particle loop stops after the current evaluation.
  void SetStopFlag(bool stop) { stop_ = stop; }
  // The clock that max_time and the checkpoints are measured with (the start time is
  // taken again from it).
  void SetClock(ClockFn clock);

  int GetDimension() const { return dimension_; }
  int GetNumberParticles() const { return numberParticles_; }
  int GetNumberIterations() const { return numberIterations_; }
  int GetBreakCount() const { return breakCount_; }
  void* GetData() const { return data_; }
  std::span<const float> GetMinVal() const { return minVal_; }
  std::span<const float> GetMaxVal() const { return maxVal_; }
  std::span<const float> GetGlobalBestPosition() const { return globalBest_; }
  float GetGlobalBestValue() const { return globalBestValue_; }
  int GetBestIteration() const { return bestIteration_; }
  int GetBestParticle() const { return bestParticle_; }
  int GetIterationsRun() const { return iterationsRun_; }
  int GetIteration() const { return iteration_; }
  int GetStagnation() const { return stagnation_; }
  int GetFeasibleEvaluations() const { return feasible_; }
  int GetCurrentParticle() const { return currentParticle_; }
  float GetElapsed() const { return elapsed_; }
  bool GetStopFlag() const { return stop_; }
  bool GetInitImproved() const { return initImproved_; }
  int GetTypOpt() const { return typOpt_ ? 1 : 0; }
  bool GetIntegerFlag() const { return integer_; }
  float GetMaxValue() const { return maxValue_; }
  const Particle* GetParticle(int i) const;
  const TLPTposl* GetPointSet() const { return pointSet_.get(); }

 private:
  bool Better(float a, float b) const { return typOpt_ ? a < b : a > b; }
  bool Evaluate(Particle& particle, int index, SwarmObjectiveFn objective, SwarmImprovedFn improved,
                std::FILE* file, int printFlags);
  void PlaceInitialPositions();
  void UpdateVelocities();
  void UpdatePositions(int t);
  void Checkpoint(SwarmObjectiveFn objective);
  bool Finished() const;
  void PrintParticle(std::FILE* file, const Particle& particle, int index) const;
  void PrintVector(std::FILE* file, std::span<const float> v) const;

  void* data_;
  int dimension_;
  int numberParticles_;
  int numberIterations_;
  int iterationsPerCall_;
  int breakCount_;
  int feasible_ = 0;
  std::vector<float> minVal_;
  std::vector<float> maxVal_;
  std::vector<float> globalBest_;
  std::vector<float> work_;  // the position handed to a checkpoint call
  std::vector<Particle> particles_;
  float globalBestValue_;
  float w_, fiP_, fiG_;
  bool firstVelocity_ = false;
  float maxValue_;
  float maxTime_;
  float checkpointInterval_;
  ClockFn clock_;
  int64_t startTime_;
  int64_t lastClock_;
  float elapsed_ = 0.0f;
  int viol_;
  int novel_;
  int bestIteration_ = 0;
  int bestParticle_ = 0;
  int seed_;
  int iterationsRun_ = 0;
  int currentParticle_ = 0;
  int lastEvaluated_ = 0;  // particle index, -1 for the initial-point particle
  int iteration_ = 0;
  int stagnation_ = 0;
  int lastCheckpoint_ = 0;
  bool stop_ = false;
  std::unique_ptr<TLPTposl> pointSet_;
  TOptGauge* gauge_ = nullptr;  // nothing attaches a progress display to a swarm
  bool srnd_;
  int resolution_;
  float resolutionF_;
  bool typOpt_ = true;
  bool opt_;
  std::vector<float> posInit_;
  int npInit_ = 0;
  std::unique_ptr<Particle> initParticle_;
  bool initImproved_ = false;
  bool integer_ = false;
};

}  // namespace common
