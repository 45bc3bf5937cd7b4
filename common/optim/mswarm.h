#pragma once
#include <cstdio>
#include <span>
#include <vector>

#include "common/optim/mparticle.h"
#include "common/optim/optimizer_callbacks.h"
#include "common/optim/swarm_base.h"

namespace common {

// Print flags of MSwarm::Run and Iterate.
inline constexpr int kMSwarmPrintOffer = 1;      // each point offered to the archive
inline constexpr int kMSwarmPrintFeasible = 2;   // each feasible evaluation
inline constexpr int kMSwarmPrintIteration = 4;  // the particles after each iteration

// Multi-objective particle swarm: each position is judged by an objective vector, and the
// swarm keeps an archive of mutually non-dominated points (the Pareto archive) from which
// the guide of the particles is chosen. All comparisons are in minimisation form: an
// objective whose flag is 0 is negated after each evaluation (0 maximise, 1 minimise).
// Search modes and moves are those of Swarm, with the guide in place of the global best.
class MSwarm : public SwarmBase<MParticle> {
 public:
  // `dimension` coordinates in [minVal, maxVal] (both copied), `functions` objectives;
  // `data` is handed to every callback. The options are copied; the clock for max_time
  // starts here.
  MSwarm(int dimension, int functions, std::span<const float> minVal, std::span<const float> maxVal, void* data,
         const MSwarmOptions& options = {});
  virtual ~MSwarm();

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

  // As Swarm's.
  void SetInitPositions(std::span<const float> points, int count);
  std::span<float> GetCurrentPosition();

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

  int GetArchiveSize() const { return archiveSize_; }
  int GetArchiveCount() const { return archiveCount_; }
  // One slot's position / objectives; empty outside the archive.
  std::span<const float> GetArchivePosition(int slot) const;
  std::span<const float> GetArchiveObjective(int slot) const;
  bool IsOccupied(int slot) const { return slot >= 0 && slot < archiveSize_ && occupied_[slot] == 1; }
  std::span<const float> GetGuidePosition() const { return guide_; }
  bool GetInitArchive() const { return initArchive_; }

 private:
  bool Evaluate(MParticle& particle, int index, MSwarmObjectivesFn objectives, ParetoCompareFn compare,
                ParetoCompareFn compareRnd, ChooseReplacedFn chooseReplaced, ChooseLeaderFn chooseLeader,
                StorePointFn store, std::FILE* file, int printFlags);
  void ClearArchive();
  void PrintParticle(std::FILE* file, const MParticle& particle, int index) const;

  std::vector<float> workObjectives_;  // the objective vector being evaluated
  std::vector<int> flags_;             // per function: 0 maximise, 1 minimise
  // The Pareto archive, archiveSize_ slots.
  std::vector<float> archivePositions_;  // dimension_ per slot
  std::vector<float> archiveObjectives_;  // functions_ per slot, minimisation form
  std::vector<int> occupied_;  // per slot: 1 occupied, 0 free
  std::vector<int> order_;  // slots in the order their points entered
  int functions_;  // objectives of a position
  int archiveSize_;
  int archiveCount_ = 0;  // occupied slots
  bool initArchive_ = false;  // an initial point entered the archive
};

}  // namespace common
