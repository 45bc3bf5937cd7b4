#pragma once
#include <cstdint>
#include <cstdio>
#include <memory>
#include <span>
#include <vector>

#include "fleetplan/search/subproblem_link.h"

namespace common {
class Swarm;
class MSwarm;
}

namespace fleetplan {

class TProblem;
class TSolution;

// The search of one candidate plan's numbers of e-buses: the box of the swarm (one
// coordinate per route-bus pair), the link work every evaluation reuses, and the result
// slots: per slot the plan's NV_rb, BN_jc, L_jt (as its list of links), ATE_r and cost_link
// of a stored point (slot 0 the single-objective best; slot i the Pareto archive's slot i).
class TSubProblem {
 public:
  // Bounds from the plan and the problem; no result slots yet.
  explicit TSubProblem(TSolution& plan);
  TSubProblem(const TSubProblem&) = delete;
  TSubProblem& operator=(const TSubProblem&) = delete;
  ~TSubProblem();

  // np_sub slots, at least one.
  void AllocResults();
  // Copies the plan's current numbers, stations, links, intervals and link cost into the slot.
  void StoreResult(int slot);
  // Puts the slot back into the plan (the objectives are then the plan's own).
  void RestoreResult(int slot, TSolution& plan) const;
  std::span<const float> GetNV(int slot) const;
  std::span<const float> GetBN(int slot) const;
  // The slot's links: the L_jt entries (j * transformers + t) that are 1.
  std::span<const int32_t> GetLinkEntries(int slot) const;
  // The slot's links as the dense L_jt (node stations x transformers, 1 where linked).
  std::vector<int32_t> GetL(int slot) const;
  std::span<const float> GetATE(int slot) const;
  float GetLinkCost(int slot) const { return linkCosts_[static_cast<size_t>(slot)]; }
  int Slots() const { return slots_; }
  // The slot's BN_jc ("BN_jc_sub", rows of station types), L_jt ("L_jt_sub", rows of
  // transformers) and ATE_r ("NV_rb_sub", rows of 20), each with its own length.
  void PrintResults(std::FILE* file, int slot) const;

  TSolution& Plan() const { return plan_; }
  TProblem& Problem() const { return problem_; }
  TLinkWork& LinkWork() { return linkWork_; }
  const std::vector<float>& LowerBounds() const { return lower_; }
  const std::vector<float>& UpperBounds() const { return upper_; }
  int Dimension() const { return dimension_; }

 private:
  TSolution& plan_;
  TProblem& problem_;
  int dimension_ = 0;
  std::vector<float> lower_, upper_;
  TLinkWork& linkWork_;  // the problem's, loaded for this plan
  int slots_ = 0;
  size_t bnSize_ = 0, ateSize_ = 0;
  std::vector<float> nv_, bn_, ate_, linkCosts_;
  // Per slot; reserved for m links of every node station at its first store, so storing
  // again allocates nothing.
  std::vector<std::vector<int32_t>> links_;
  size_t linkCapacity_ = 0;
};

// The swarm's data record.
struct SubProblPoint {
  TSubProblem* subproblem = nullptr;
  float bound = 0;  // the value of an infeasible point
};

// Runs the single-objective swarm; null when it found no feasible point.
std::unique_ptr<common::Swarm> SolveSubProblem(TSubProblem& subproblem);
// Runs the multi-objective swarm; null when its archive stays empty.
std::unique_ptr<common::MSwarm> SolveSubProblemPareto(TSubProblem& subproblem);

// Rounding, checks, link and objectives of one position (overwritten with the rounded
// numbers). True when feasible.
bool SubProblemObjective(TSubProblem& subproblem, float* x, int dimension, float* objectives, int count);

// Callbacks of the swarms (data: SubProblPoint).
float SubObjectiveCallback(void* data, float* position, int dimension, float check);
int SubObjectivesCallback(void* data, float* position, int dimension, float* objectives, int functions);
void StoreBestCallback(void* data);
void StorePointCallback(void* data, int slot);
int ChooseReplacedPoint(void* data, const float* archivePositions, const float* newPosition,
                        const float* newObjectives, const int* occupied, int dimension, int functions,
                        int archiveSize, int archiveCount);
int ChooseLeaderPoint(void* data, const float* archivePositions, const int* occupied, int dimension,
                      int functions, int archiveSize, int archiveCount);

// Product of the first n integers (1 for n <= 0).
void Product(int n, int& result, const int* values);

}  // namespace fleetplan
