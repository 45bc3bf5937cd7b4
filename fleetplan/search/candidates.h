#pragma once
#include <array>
#include <memory>

#include "common/optim/mopt_iter.h"
#include "common/optim/opt_iter.h"

namespace fleetplan {

class TProblem;
class TSolution;

// The outer iterations' data record of one problem, held by the problem. The iteration
// pointers do not own: they point to the running iteration and are cleared when it is
// deleted.
struct ProblPoint {
  ProblPoint();
  ~ProblPoint();
  TProblem* problem = nullptr;
  std::array<float, 4> settings{};  // kProblPointSettings, given by the problem
  float initialBest = -100000.0f;
  common::OptIter* optIter = nullptr;
  common::MOptIter* mOptIter = nullptr;
  // A candidate that failed or that the iteration dropped, recycled by the next one so that
  // generating a candidate does not allocate its arrays again; kept only while
  // TProblem::Optimize runs its iteration (`recycling`).
  std::unique_ptr<TSolution> spare;
  bool recycling = false;
};

// The outer iteration that TProblem::Optimize built and ran, with the plans it holds.
// Deleting it deletes the plans and clears the problem's ProblPoint; the problem must
// outlive it.
class TOuterRun {
 public:
  TOuterRun(ProblPoint& point, std::unique_ptr<common::OptIter> single);
  TOuterRun(ProblPoint& point, std::unique_ptr<common::MOptIter> pareto);
  TOuterRun(const TOuterRun&) = delete;
  TOuterRun& operator=(const TOuterRun&) = delete;
  ~TOuterRun();

  common::OptIter* Single() const { return single_.get(); }
  common::MOptIter* Pareto() const { return pareto_.get(); }
  // Iterations run, with those of the runs merged into it.
  int IterationsRun() const;
  void AddMergedIterations(int iterations) { mergedIterations_ += iterations; }

 private:
  ProblPoint& point_;
  std::unique_ptr<common::OptIter> single_;
  std::unique_ptr<common::MOptIter> pareto_;
  int mergedIterations_ = 0;
};

// Callbacks of the outer iterations (data: ProblPoint).
void* GenCandidate(void* data, float* value, int* produced);
// Searches the plan's numbers; the plan with its score when feasible, else null (the plan
// deleted when `deleteOnFailure`).
TSolution* SolveCandidate(TSolution* plan, bool deleteOnFailure, float* value, int* produced);
int GenCandidatesPareto(void* data, void** candidates, float* objectives, int functions, int capacity);
int DeleteCandidate(void* data, void* candidate);
bool EqualCandidates(void* data, const void* a, const void* b);
void* CopyCandidate(void* data, const void* candidate);
void PrintCandidate(void* data, const void* candidate, const float* objectives, int functions, char* text,
                    int textSize);

}  // namespace fleetplan
