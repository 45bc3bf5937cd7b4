#pragma once
#include <cstdint>
#include <cstdio>
#include <span>
#include <vector>

#include "common/optim/optimizer_callbacks.h"
#include "common/optim/particle.h"
#include "common/optim/swarm_base.h"

namespace common {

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
// particle continues from). The particles are drawn towards the global best.
class Swarm : public SwarmBase<Particle> {
 public:
  // `dimension` coordinates in [minVal, maxVal] (both copied); `data` is handed to every
  // callback. The options are copied; the clock for max_time starts here.
  Swarm(int dimension, std::span<const float> minVal, std::span<const float> maxVal, void* data,
        const SwarmOptions& options = {});
  virtual ~Swarm();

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
  bool IsValidData(std::FILE* file = nullptr) const { return IsValidSearch(file); }

  // `count` points of `dimension` coordinates each, evaluated before the run (copied).
  void SetInitPositions(std::span<const float> points, int count);

  // The position being evaluated: the particle's, or during the initial points the initial
  // point's. Empty when the data are invalid.
  std::span<float> GetCurrentPosition();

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

  std::span<const float> GetGlobalBestPosition() const { return guide_; }
  float GetGlobalBestValue() const { return globalBestValue_; }
  int GetBestIteration() const { return bestIteration_; }
  int GetBestParticle() const { return bestParticle_; }
  bool GetInitImproved() const { return initImproved_; }

 private:
  bool Better(float a, float b) const { return typOpt_ ? a < b : a > b; }
  bool Evaluate(Particle& particle, int index, SwarmObjectiveFn objective, SwarmImprovedFn improved,
                std::FILE* file, int printFlags);
  void PrintParticle(std::FILE* file, const Particle& particle, int index) const;

  float globalBestValue_;  // the global best position is the guide
  int bestIteration_ = 0;  // iteration of the global best, from 1; 0 before any
  int bestParticle_ = 0;  // particle of the global best, from 1; 0 for an initial point
  bool typOpt_ = true;  // typ_opt: true minimise, false maximise
  bool initImproved_ = false;  // an initial point improved the global best
};

}  // namespace common
