#pragma once
#include <cstdint>
#include <cstdio>
#include <memory>
#include <span>
#include <vector>

#include "common/lptau.h"
#include "common/mparticle.h"
#include "common/optimizer_callbacks.h"

namespace common {

class TOptGauge;

// Print flags of MSwarm::Run and Iterate.
inline constexpr int kMSwarmPrintOffer = 1;      // each point offered to the archive
inline constexpr int kMSwarmPrintFeasible = 2;   // each feasible evaluation
inline constexpr int kMSwarmPrintIteration = 4;  // the particles after each iteration

// Multi-objective particle swarm: each position is judged by an objective vector, and the
// swarm keeps an archive of mutually non-dominated points (the Pareto archive) from which
// the guide of the particles is chosen. All comparisons are in minimisation form: an
// objective whose flag is 0 is negated after each evaluation (0 maximise, 1 minimise).
// Search modes and moves are those of Swarm.
class MSwarm {
 public:
  using ClockFn = int64_t (*)();

  MSwarm(int dimension, int functions, int numberParticles, int numberIterations, int iterationsPerCall,
         int archiveSize, std::span<const float> minVal, std::span<const float> maxVal, float w, float fiP, float fiG,
         void* data, int seed, int viol, float maxValue, int novel, float maxTime, int breakCount,
         float checkpointInterval, bool srnd, int resolution, bool opt);
  virtual ~MSwarm();
  MSwarm(const MSwarm&) = delete;
  MSwarm& operator=(const MSwarm&) = delete;

  // Copies the per-function flags when count equals the number of functions and the data
  // are valid.
  void SetObjectiveFlags(std::span<const int> flags, int count);

  // Returns the archive count; -1000 for invalid data; -500 to -505 for a missing objective,
  // compare, compare-with-random, choose-replaced, choose-leader or store callback. With
  // `reset` the archive is emptied first.
  int Run(MSwarmObjectivesFn objectives, ParetoCompareFn compare, ParetoCompareFn compareRnd,
          ChooseReplacedFn chooseReplaced, ChooseLeaderFn chooseLeader, StorePointFn store, std::FILE* file = nullptr,
          int printFlags = 0, bool reset = true);
  // At most iterations-per-call iterations; true when finished (also when nothing can run).
  bool Iterate(MSwarmObjectivesFn objectives, ParetoCompareFn compare, ParetoCompareFn compareRnd,
               ChooseReplacedFn chooseReplaced, ChooseLeaderFn chooseLeader, StorePointFn store,
               std::FILE* file = nullptr, int printFlags = 0);

  // Dimension, functions, particles and archive size positive, finite ordered bounds; mode
  // 2 within the LP-tau table. Problems are reported into the file.
  bool IsValidData(std::FILE* file = nullptr) const;

  void SetInitPositions(std::span<const float> points, int count);
  void SetMinVal(float value, int i);
  void SetMaxVal(float value, int i);
  std::span<float> GetCurrentPosition();
  std::span<const float> GetParticleBestPosition(int i) const;

  // Offers a point (objectives in minimisation form) to the archive. Returns true when it
  // was stored (in place of a member it equals or dominates, or inserted).
  bool UpdatePareto(std::span<const float> x, std::span<const float> objectives, ParetoCompareFn compare,
                    ChooseReplacedFn chooseReplaced, ChooseLeaderFn chooseLeader, StorePointFn store,
                    std::FILE* file = nullptr, int printFlags = 0);
  // Occupies the slot, records it at `orderIndex` of the insertion-order list, copies the
  // point in and calls `store` when given. Slots or order indices outside the archive are
  // ignored.
  void PutPoint(StorePointFn store, int slot, int orderIndex, std::span<const float> position,
                std::span<const float> objectives);
  void SetGuide(std::span<const float> position, std::span<const float> objectives);
  // Offers the other archive's points (same dimension, data pointer and functions); false
  // for another kind of swarm.
  bool Merge(const MSwarm* other, ParetoCompareFn compare, ChooseReplacedFn chooseReplaced,
             ChooseLeaderFn chooseLeader, StorePointFn store);

  void Print(std::FILE* file, const char* title = nullptr) const;
  void PrintPareto(std::FILE* file) const;
  void PrintParticles(std::FILE* file) const;
  void PrintArays(std::FILE* file, const char* title = nullptr) const;

  void SetIntegerFlag(bool integer) { integer_ = integer; }
  void SetStopFlag(bool stop) { stop_ = stop; }
  void SetClock(ClockFn clock);

  int GetDimension() const { return dimension_; }
  int GetFunctions() const { return functions_; }
  int GetNumberParticles() const { return numberParticles_; }
  int GetNumberIterations() const { return numberIterations_; }
  int GetBreakCount() const { return breakCount_; }
  void* GetData() const { return data_; }
  int GetArchiveSize() const { return archiveSize_; }
  int GetArchiveCount() const { return archiveCount_; }
  // The archive: positions (dimension per slot), objectives (functions per slot), occupancy
  // flags (1 occupied) and the insertion-order list.
  std::span<const float> GetArchivePositions() const { return archivePositions_; }
  std::span<const float> GetArchiveObjectives() const { return archiveObjectives_; }
  std::span<const int> GetOccupied() const { return occupied_; }
  std::span<const int> GetInsertionOrder() const { return order_; }
  // One slot's position / objectives; empty outside the archive.
  std::span<const float> GetArchivePosition(int slot) const;
  std::span<const float> GetArchiveObjective(int slot) const;
  bool IsOccupied(int slot) const { return slot >= 0 && slot < archiveSize_ && occupied_[slot] == 1; }
  std::span<const float> GetMinVal() const { return minVal_; }
  std::span<const float> GetMaxVal() const { return maxVal_; }
  std::span<const float> GetGuidePosition() const { return guide_; }
  std::span<const float> GetWorkObjectives() const { return workObjectives_; }
  std::span<const int> GetObjectiveFlags() const { return flags_; }
  int GetIterationsRun() const { return iterationsRun_; }
  int GetIteration() const { return iteration_; }
  int GetStagnation() const { return stagnation_; }
  int GetFeasibleEvaluations() const { return feasible_; }
  int GetCurrentParticle() const { return currentParticle_; }
  float GetElapsed() const { return elapsed_; }
  bool GetStopFlag() const { return stop_; }
  bool GetInitArchive() const { return initArchive_; }
  bool GetIntegerFlag() const { return integer_; }
  float GetMaxValue() const { return maxValue_; }
  const MParticle* GetParticle(int i) const;

 private:
  bool Evaluate(MParticle& particle, int index, MSwarmObjectivesFn objectives, ParetoCompareFn compare,
                ParetoCompareFn compareRnd, ChooseReplacedFn chooseReplaced, ChooseLeaderFn chooseLeader,
                StorePointFn store, std::FILE* file, int printFlags);
  void PlaceInitialPositions();
  void UpdateVelocities();
  void UpdatePositions(int t);
  void Checkpoint(MSwarmObjectivesFn objectives);
  bool Finished() const;
  void ClearArchive();
  void PrintParticle(std::FILE* file, const MParticle& particle, int index) const;

  void* data_;
  int dimension_;
  int numberParticles_;
  int numberIterations_;
  int iterationsPerCall_;
  int breakCount_;
  std::vector<float> minVal_;
  std::vector<float> maxVal_;
  std::vector<float> guide_;           // starts at 0
  std::vector<float> work_;            // the position handed to a checkpoint call
  std::vector<float> workObjectives_;  // the objective vector being evaluated
  std::vector<int> flags_;             // per function: 0 maximise, 1 minimise
  std::vector<MParticle> particles_;
  std::vector<float> archivePositions_;
  std::vector<float> archiveObjectives_;
  std::vector<int> occupied_;
  std::vector<int> order_;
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
  int seed_;
  int iterationsRun_ = 0;
  int currentParticle_ = 0;
  int lastEvaluated_ = 0;  // particle index, -1 for the initial-point particle
  int iteration_ = 0;
  int stagnation_ = 0;
  int feasible_ = 0;
  int lastCheckpoint_ = 0;
  bool stop_ = false;
  int functions_;
  int archiveSize_;
  int archiveCount_ = 0;
  std::unique_ptr<TLPTposl> pointSet_;
  TOptGauge* gauge_ = nullptr;  // nothing attaches a progress display to a swarm
  bool srnd_;
  int resolution_;
  float resolutionF_;
  bool opt_;
  std::vector<float> posInit_;
  int npInit_ = 0;
  std::unique_ptr<MParticle> initParticle_;
  bool initArchive_ = false;
  bool integer_ = false;
};

}  // namespace common
