// The outer optimisation over candidate plans and the callbacks that connect it to the
// plans and their subproblems.
#include "fleetplan/search/candidates.h"

#include <algorithm>
#include <cstring>
#include <limits>
#include <string>

#include "common/optim/mswarm.h"
#include "common/optim/pareto.h"
#include "common/optim/swarm.h"
#include "common/report/debug_log.h"
#include "fleetplan/model/route.h"
#include "fleetplan/problem/problem.h"
#include "fleetplan/plan/solution.h"
#include "fleetplan/search/subproblem.h"

namespace fleetplan {

namespace {

// Four objectives per Pareto candidate; the flags below mark the first differently from the other
// three.
constexpr int kFunctions = 4;
constexpr int kPrintBufferSize = 1024;
constexpr float kParetoSecondLimit = 1800.0f;

}  // namespace

ProblPoint::ProblPoint() = default;
ProblPoint::~ProblPoint() = default;

TOuterRun::TOuterRun(ProblPoint& point, std::unique_ptr<common::OptIter> single)
    : point_(point), single_(std::move(single)) {}

TOuterRun::TOuterRun(ProblPoint& point, std::unique_ptr<common::MOptIter> pareto)
    : point_(point), pareto_(std::move(pareto)) {}

// The spare plan is dropped, and the point's iteration pointers are cleared only when they still
// point at this run's iteration, so an iteration installed by a later run is left alone.
TOuterRun::~TOuterRun() {
  point_.spare.reset();
  if (point_.optIter == single_.get()) point_.optIter = nullptr;
  if (point_.mOptIter == pareto_.get()) point_.mOptIter = nullptr;
}

// The count is the merged iterations plus whichever live iteration this run holds, or 0 when it
// holds none.
int TOuterRun::IterationsRun() const {
  return mergedIterations_ + (single_ ? single_->IterationsRun() : pareto_ ? pareto_->IterationsRun() : 0);
}

// An empty span takes every route. Indexes out of range and routes with an empty valid list are
// dropped in both cases. Each kept route gets its valid-list size as a count, and the odometer
// gets one digit per kept route with the last one at -1. An empty list leaves the odometer empty.
int32_t TProblem::FormEnumeration(std::span<const int32_t> routes) {
  std::vector<int32_t>& list = state_.enumerationRoutes;
  list.clear();
  auto valid = [&](int32_t r) {
    return r >= 0 && r < RouteCount() && !tables_.routes[static_cast<size_t>(r)]->GetValidList().empty();
  };
  if (routes.empty()) {
    for (int32_t r = 0; r < RouteCount(); ++r)
      if (valid(r)) list.push_back(r);
  } else {
    for (int32_t r : routes)
      if (valid(r)) list.push_back(r);
  }
  state_.enumerationCounts.clear();
  for (int32_t r : list)
    state_.enumerationCounts.push_back(static_cast<int32_t>(tables_.routes[static_cast<size_t>(r)]->GetValidList().size()));
  state_.enumerationOdometer.assign(list.size(), 0);
  if (!list.empty()) state_.enumerationOdometer.back() = -1;
  int32_t total = 0;
  Product(static_cast<int>(state_.enumerationCounts.size()), total, state_.enumerationCounts.data());
  state_.enumerationTotal = total;
  return total;
}

std::unique_ptr<TOuterRun> TProblem::Optimize(bool pareto, int& result, common::TOptGauge* gauge, bool enumerate,
                                              std::span<const int32_t> routes) {
  BuildPlanTables();
  const int32_t total = enumerate ? FormEnumeration(routes) : 0;
  PrintSettings(common::DebugLog(), pareto, 255, {});
  common::DebugPrintf("%s=%d\n", "ntot", total);
  if (enumerate) settings_.nit = total;
  // With a gauge, each call into the iteration does one step, so the display can update between
  // steps.
  const int perCall = gauge ? 1 : settings_.nit;
  result = 0;
  state_.realSubIterations = 0;
  ProblPoint& point = *problPoint_;
  if (!pareto) {
    auto iteration = std::make_unique<common::OptIter>(
        settings_.nit, perCall, settings_.np, &point, point.initialBest, settings_.max_time, DeleteCandidate,
        settings_.nit_non, settings_.max_time, true, EqualCandidates);
    point.optIter = iteration.get();
    // The single-objective iteration maximises the plan score.
    iteration->SetMinimize(false);
    iteration->SetGauge(gauge);
    // Recycling is on only while Run lasts, so DeleteCandidate may keep one rejected plan for
    // GenCandidate to reuse; any spare left afterwards is freed.
    point.recycling = true;
    result = iteration->Run(GenCandidate);
    point.recycling = false;
    point.spare.reset();
    return std::make_unique<TOuterRun>(point, std::move(iteration));
  }
  auto iteration = std::make_unique<common::MOptIter>(
      kFunctions, settings_.nit, perCall, settings_.np, &point, point.initialBest, settings_.max_time,
      DeleteCandidate, PrintCandidate, kPrintBufferSize, settings_.nit_non, 0, kParetoSecondLimit, true);
  const int flags[kFunctions] = {0, 1, 1, 1};
  iteration->SetObjectiveFlags(flags);
  point.mOptIter = iteration.get();
  iteration->SetGauge(gauge);
  iteration->SetShowCount(true);
  const int count = iteration->Run(nullptr, GenCandidatesPareto, common::ParetoCompareCallback,
                                   common::ParetoCompareRnd, common::RandomPickFlagged, true);
  // A Pareto run reports 1 when it found any candidate and 0 otherwise, not the count.
  result = count > 0 ? 1 : 0;
  return std::make_unique<TOuterRun>(point, std::move(iteration));
}

namespace {

// Searches the plan's numbers; true, with the plan's score, when feasible.
bool SearchNumbers(TSolution& plan, float* value) {
  bool feasible = false;
  float objectives[3] = {0, 0, 0};
  {
    // The subproblem lives in its own scope, so it is gone before the plan is scored.
    TSubProblem subproblem(plan);
    if (SolveSubProblem(subproblem)) {
      // The best point as it was judged: its whole result slot, valued from the plan itself.
      subproblem.RestoreResult(0, plan);
      feasible = plan.CalcObjectives(3, objectives);
    }
  }
  if (!feasible) return false;
  const ProblemParams& params = plan.Problem()->Params();
  *value = PlanScore(objectives, params.ucc, params.uoc);
  return true;
}

}  // namespace

// A spare plan is recycled when there is one. On failure the plan returns to the spare slot while
// recycling, and otherwise it is freed. On success the caller owns the returned raw pointer.
void* GenCandidate(void* data, float* value, int* produced) {
  auto* point = static_cast<ProblPoint*>(data);
  std::unique_ptr<TSolution> plan = std::move(point->spare);
  if (plan) {
    plan->Recycle();
  } else {
    plan = std::make_unique<TSolution>(point->problem);
  }
  // The current iteration number steers Generate; without an iteration it is 0.
  const int a = point->optIter ? point->optIter->Iteration() : 0;
  if (!plan->Generate(a) || !SearchNumbers(*plan, value)) {
    if (point->recycling) point->spare = std::move(plan);
    return nullptr;
  }
  *produced = 1;
  return plan.release();
}

// On failure the plan is deleted only when asked, so a caller that still owns it, as
// SolutionFromFile does, passes false.
TSolution* SolveCandidate(TSolution* plan, bool deleteOnFailure, float* value, int* produced) {
  if (!SearchNumbers(*plan, value)) {
    if (deleteOnFailure) delete plan;
    return nullptr;
  }
  *produced = 1;
  return plan;
}

// One generated structure is searched with a Pareto subproblem. Up to the smaller of the archive
// count and `capacity` copies are made. Each occupied archive slot within the subproblem's slots
// is restored into the next copy. Its objectives go to row `filled`, whose stride is `functions`.
int GenCandidatesPareto(void* data, void** candidates, float* objectives, int functions, int capacity) {
  auto* point = static_cast<ProblPoint*>(data);
  auto plan = std::make_unique<TSolution>(point->problem);
  const int a = point->mOptIter ? point->mOptIter->Iteration() : 0;
  if (!plan->Generate(a)) return 0;
  TSubProblem subproblem(*plan);
  const std::unique_ptr<common::MSwarm> swarm = SolveSubProblemPareto(subproblem);
  if (!swarm) return 0;
  const int n = std::min(swarm->GetArchiveCount(), capacity);
  if (n <= 0) return 0;
  std::vector<TSolution*> made(static_cast<size_t>(n));
  // The copies are made from the plan before it is released into slot 0.
  for (int i = 1; i < n; ++i) made[static_cast<size_t>(i)] = new TSolution(plan.get());
  made[0] = plan.release();
  int filled = 0;
  for (int slot = 0; slot < swarm->GetArchiveSize() && filled < n; ++slot) {
    if (!swarm->IsOccupied(slot) || slot >= subproblem.Slots()) continue;
    TSolution& candidate = *made[static_cast<size_t>(filled)];
    subproblem.RestoreResult(slot, candidate);
    float row[kFunctions] = {0, 0, 0, 0};
    candidate.CalcObjectives(kFunctions, row);
    // At most four values are copied; with more than four functions the rest of the row is left as
    // it was.
    std::copy_n(row, std::min(functions, kFunctions), objectives + static_cast<size_t>(filled) * static_cast<size_t>(functions));
    candidates[filled] = &candidate;
    ++filled;
  }
  // Copies left unused are freed: with n 3 and two slots filled, made[2] is deleted.
  for (int i = filled; i < n; ++i) delete made[static_cast<size_t>(i)];
  if (filled > 0) made[0]->ClearRoutes();
  return filled;
}

// Only one spare is kept, and only while recycling; every other plan is deleted. The result is
// always 1.
int DeleteCandidate(void* data, void* candidate) {
  auto* plan = static_cast<TSolution*>(candidate);
  auto* point = static_cast<ProblPoint*>(data);
  if (plan && point && point->recycling && !point->spare) {
    point->spare.reset(plan);
  } else {
    delete plan;
  }
  return 1;
}

bool EqualCandidates(void*, const void* a, const void* b) {
  return static_cast<const TSolution*>(a)->IsEqual(*static_cast<const TSolution*>(b));
}

void* CopyCandidate(void*, const void* candidate) {
  return candidate ? new TSolution(static_cast<const TSolution*>(candidate)) : nullptr;
}

// The text is cut to textSize - 1 characters and null-terminated: with 1024 bytes at most 1023
// characters are kept.
void PrintCandidate(void*, const void* candidate, const float*, int, char* text, int textSize) {
  if (!candidate || !text || textSize <= 0) return;
  std::string buffer;
  static_cast<const TSolution*>(candidate)->ArraysToText(buffer, textSize);
  const size_t length = std::min(buffer.size(), static_cast<size_t>(textSize - 1));
  std::memcpy(text, buffer.data(), length);
  text[length] = '\0';
}

}  // namespace fleetplan
