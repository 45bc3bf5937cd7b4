/*
 * Sets up and runs the particle-swarm search of one candidate plan's e-bus numbers,
 * single-objective or Pareto. TSubProblem derives the box from the plan and its routes and keeps
 * result slots; every swarm evaluation goes through SubProblemObjective, which rounds the position
 * into the plan, checks it, links its new stations and scores it, and the store callbacks copy the
 * plan's current state into a slot. AllocResults must run before any store, so both solvers call
 * it before Run; each evaluation writes to the plan and to the problem's shared link work.
 */
#include "fleetplan/search/subproblem.h"

#include "fleetplan/search/evaluation_observer.h"

#include <algorithm>
#include <limits>

#include "common/optim/mswarm.h"
#include "common/optim/pareto.h"
#include "common/optim/swarm.h"
#include "common/report/array_printer.h"
#include "common/report/debug_log.h"
#include "fleetplan/model/route.h"
#include "fleetplan/problem/problem.h"
#include "fleetplan/search/evaluation_observer.h"
#include "fleetplan/plan/solution.h"
#include "platform/clock.h"
#include "platform/random.h"

namespace fleetplan {

namespace {

// The value of an infeasible point and the swarms' maxValue; the single-objective result counts as
// found only above kSingleBound.
constexpr float kSingleBound = -100000.0f;
constexpr float kParetoBound = 100000.0f;
constexpr int kSwarmSeed = 1000;
constexpr float kSwarmTime = 30.0f;
constexpr float kCheckpointInterval = 1800.0f;
constexpr int kResolution = 1000;
constexpr int kFunctions = 4;

}  // namespace

// Coordinates come in runs, one per route with m > 0 types in n_r_b, in plan order; first is the
// run's start and ind_r_rb[first] names its route.
TSubProblem::TSubProblem(TSolution& plan)
    : plan_(plan), problem_(*plan.Problem()), dimension_(plan.n_var_sub()), linkWork_(problem_.SharedLinkWork()) {
  linkWork_.Load(plan);
  lower_.assign(static_cast<size_t>(dimension_), 0.0f);
  upper_.assign(static_cast<size_t>(dimension_), 0.0f);
  const int genOld = problem_.Settings().gen_old;
  int first = 0;
  for (int32_t m : plan.n_r_b()) {
    if (m == 0) continue;
    const TRoute& route = *problem_.Routes()[static_cast<size_t>(plan.ind_r_rb()[static_cast<size_t>(first)])];
    for (int k = first; k < first + m; ++k) {
      const int32_t t = route.GetBusPositions()[static_cast<size_t>(plan.ind_b_rb()[static_cast<size_t>(k)])];
      const size_t kk = static_cast<size_t>(k);
      upper_[kk] = static_cast<float>(route.max_nv_rb()[static_cast<size_t>(t)]);
      // Only a route served by one type keeps its minimum as the lower bound; with several types
      // each may be 0, and a minimum above the maximum also falls back to 0.
      lower_[kk] = m == 1 ? static_cast<float>(route.min_nv_rb()[static_cast<size_t>(t)]) : 0.0f;
      if (lower_[kk] > upper_[kk]) lower_[kk] = 0;
    }
    // With gen_old set, one randomly chosen coordinate of a multi-type route, counting only types
    // with a positive minimum, gets lower bound 1: for oldTypes = 3 and a draw of 1, the first
    // such coordinate is passed and the second raised. When the run has fewer such coordinates
    // than the draw, none is raised.
    if (genOld > 0 && m > 1) {
      const int oldTypes = route.GetOldTypes();
      int r = oldTypes > 0 ? platform::Rand() % oldTypes : 0;
      for (int k = first; k < first + m; ++k) {
        const int32_t t = route.GetBusPositions()[static_cast<size_t>(plan.ind_b_rb()[static_cast<size_t>(k)])];
        if (route.min_nv_rb()[static_cast<size_t>(t)] <= 0) continue;
        if (r-- == 0) {
          // The bound 1 must still lie in the box.
          lower_[static_cast<size_t>(k)] = upper_[static_cast<size_t>(k)] >= 1 ? 1.0f : 0.0f;
          break;
        }
      }
    }
    first += m;
  }
}

TSubProblem::~TSubProblem() = default;

// Sizes come from the plan's current BN_jc and ATE_r; link lists keep their capacity across calls
// and are only emptied.
void TSubProblem::AllocResults() {
  slots_ = std::max(problem_.Settings().np_sub, 1);
  const size_t slots = static_cast<size_t>(slots_);
  bnSize_ = plan_.BN_jc().size();
  ateSize_ = plan_.ATE_r().size();
  nv_.assign(slots * static_cast<size_t>(dimension_), 0.0f);
  bn_.assign(slots * bnSize_, 0.0f);
  linkCapacity_ = static_cast<size_t>(plan_.NodeStationCount()) * static_cast<size_t>(std::max(problem_.Params().m, 1));
  links_.resize(slots);
  for (auto& links : links_) links.clear();
  ate_.assign(slots * ateSize_, 0.0f);
  linkCosts_.assign(slots, 0.0f);
}

void TSubProblem::StoreResult(int slot) {
  // Slots outside the allocated range are ignored; NV_rb is copied whole into a slot of dimension_
  // values, so it must hold exactly that many.
  if (slot < 0 || slot >= slots_) return;
  const size_t s = static_cast<size_t>(slot);
  std::copy(plan_.NV_rb().begin(), plan_.NV_rb().end(), nv_.begin() + static_cast<ptrdiff_t>(s * static_cast<size_t>(dimension_)));
  std::copy(plan_.BN_jc().begin(), plan_.BN_jc().end(), bn_.begin() + static_cast<ptrdiff_t>(s * bnSize_));
  // A slot's list is sized when it is first stored (the single-objective search stores
  // slot 0 only), for m links of every node station.
  if (links_[s].capacity() < linkCapacity_) links_[s].reserve(linkCapacity_);
  links_[s].assign(plan_.LinkEntries().begin(), plan_.LinkEntries().end());
  std::copy(plan_.ATE_r().begin(), plan_.ATE_r().end(), ate_.begin() + static_cast<ptrdiff_t>(s * ateSize_));
  linkCosts_[s] = plan_.GetLinkCost();
}

// The getters do not check the slot, so it must lie below Slots().
void TSubProblem::RestoreResult(int slot, TSolution& plan) const {
  plan.SetNV(GetNV(slot));
  plan.SetBN(GetBN(slot));
  plan.SetLinks(GetLinkEntries(slot), GetLinkCost(slot));
  plan.SetATE(GetATE(slot));
}

std::span<const float> TSubProblem::GetNV(int slot) const {
  return std::span<const float>(nv_).subspan(static_cast<size_t>(slot) * static_cast<size_t>(dimension_),
                                             static_cast<size_t>(dimension_));
}
std::span<const float> TSubProblem::GetBN(int slot) const {
  return std::span<const float>(bn_).subspan(static_cast<size_t>(slot) * bnSize_, bnSize_);
}
std::span<const int32_t> TSubProblem::GetLinkEntries(int slot) const { return links_[static_cast<size_t>(slot)]; }
std::span<const float> TSubProblem::GetATE(int slot) const {
  return std::span<const float>(ate_).subspan(static_cast<size_t>(slot) * ateSize_, ateSize_);
}

// Expands the link list back to a dense array sized as the plan's L_jt; each stored entry index
// becomes a 1.
std::vector<int32_t> TSubProblem::GetL(int slot) const {
  std::vector<int32_t> links(plan_.L_jt().size(), 0);
  for (int32_t e : GetLinkEntries(slot)) links[static_cast<size_t>(e)] = 1;
  return links;
}

void TSubProblem::PrintResults(std::FILE* file, int slot) const {
  if (!file || slot < 0 || slot >= slots_) return;
  common::PrintMasOptions options;
  options.title = "BN_jc_sub\n";
  // Row widths are at least 1, so a plan without station types or transformers still prints.
  options.perRow = std::max(plan_.StationTypes(), 1);
  common::PrintMas(file, GetBN(slot).data(), 'f', static_cast<int>(bnSize_), options);
  options.title = "L_jt_sub\n";
  options.perRow = std::max(plan_.TransformerCount(), 1);
  const std::vector<int32_t> links = GetL(slot);
  common::PrintMas(file, links.data(), 'i', static_cast<int>(links.size()), options);
  // The slot's traffic intervals, under the title the listing gives them.
  options.title = "NV_rb_sub\n";
  options.perRow = 20;
  common::PrintMas(file, GetATE(slot).data(), 'f', static_cast<int>(ateSize_), options);
}

bool SubProblemObjective(TSubProblem& subproblem, float* x, int dimension, float* objectives, int count) {
  // Objectives start at zero so an infeasible point reports zeros; the observer sees the swarm's
  // raw position before SetPosition rounds it.
  std::fill_n(objectives, count, 0.0f);
  TSolution& plan = subproblem.Plan();
  plan.Problem()->CountEvaluation();
  EvaluationObserver* observer = plan.Problem()->GetEvaluationObserver();
  if (observer) observer->Evaluating(subproblem, x, dimension);
  bool feasible = false;
  // Each stage runs only when the one before passed: position set and checked, then linked, then
  // scored. A failed link leaves the plan without links, since TSubProblemLink clears them on
  // construction.
  if (plan.SetPosition(x) && plan.Check()) {
    TSubProblemLink link(plan, subproblem.LinkWork());
    if (link.Run()) feasible = plan.CalcObjectives(count, objectives);
  }
  // Writes the rounded numbers back into the swarm's position, infeasible or not, at most
  // n_var_sub of them, so the swarm moves on from integer values.
  std::copy_n(plan.NV_rb().begin(), std::min(dimension, plan.n_var_sub()), x);
  if (observer) observer->Evaluated(feasible, objectives, count);
  return feasible;
}

// The single objective is the first of three computed; infeasible points score the record's bound.
float SubObjectiveCallback(void* data, float* position, int dimension, float) {
  auto* record = static_cast<SubProblPoint*>(data);
  float objectives[3];
  return SubProblemObjective(*record->subproblem, position, dimension, objectives, 3) ? objectives[0]
                                                                                      : record->bound;
}

int SubObjectivesCallback(void* data, float* position, int dimension, float* objectives, int functions) {
  auto* record = static_cast<SubProblPoint*>(data);
  return SubProblemObjective(*record->subproblem, position, dimension, objectives, functions) ? 1 : 0;
}

void StoreBestCallback(void* data) { static_cast<SubProblPoint*>(data)->subproblem->StoreResult(0); }

void StorePointCallback(void* data, int slot) { static_cast<SubProblPoint*>(data)->subproblem->StoreResult(slot); }

// Both choices read only the archive's occupied flags, through common::PickFlagged; positions and
// objectives are ignored.
int ChooseReplacedPoint(void*, const float*, const float*, const float*, const int* occupied, int, int,
                        int archiveSize, int archiveCount) {
  return common::PickFlagged(occupied, archiveSize, archiveCount);
}

int ChooseLeaderPoint(void*, const float*, const int* occupied, int, int, int archiveSize, int archiveCount) {
  return common::PickFlagged(occupied, archiveSize, archiveCount);
}

// Multiplies in 64 bits and stops at the first partial product above the int32 maximum, which
// becomes the result: 50000 * 50000 = 2500000000 exceeds it and yields 2147483647.
void Product(int n, int& result, const int* values) {
  int64_t product = 1;
  for (int i = 0; i < n; ++i) {
    product *= values[i];
    if (product > std::numeric_limits<int32_t>::max()) {
      product = std::numeric_limits<int32_t>::max();
      break;
    }
  }
  result = static_cast<int>(product);
}

namespace {

struct SearchShape {
  int particles, iterations, breakCount;
};

SearchShape ShapeOf(const FleetSettings& s) {
  // With nov_sub set the swarm has one particle, and its iteration and break counts come from
  // common::CountProduct of the settings with npt_sub; otherwise npt_sub particles use nit_sub and
  // nit_non_sub as given.
  if (s.nov_sub != 0)
    return {1, common::CountProduct(s.nit_sub, s.npt_sub), common::CountProduct(s.npt_sub, s.nit_non_sub)};
  return {s.npt_sub, s.nit_sub, s.nit_non_sub};
}

}  // namespace

std::unique_ptr<common::Swarm> SolveSubProblem(TSubProblem& subproblem) {
  TProblem& problem = subproblem.Problem();
  if (EvaluationObserver* observer = problem.GetEvaluationObserver()) observer->Searching(subproblem);
  const FleetSettings& s = problem.Settings();
  const SearchShape shape = ShapeOf(s);
  SubProblPoint record{&subproblem, kSingleBound};
  auto swarm = std::make_unique<common::Swarm>(
      subproblem.Dimension(), subproblem.LowerBounds(), subproblem.UpperBounds(), &record,
      common::SwarmOptions{.particles = shape.particles, .iterations = shape.iterations,
                           .iterationsPerCall = shape.iterations, .w = s.w, .fiP = s.fiP, .fiG = s.fiG,
                           .seed = kSwarmSeed, .maxValue = kSingleBound, .novel = s.nov_sub, .maxTime = kSwarmTime,
                           .breakCount = shape.breakCount, .checkpointInterval = kCheckpointInterval,
                           .resolution = kResolution});
  // The time limit is checked after every evaluation, which on a small city costs little
  // more than the reading of a precise clock.
  swarm->SetClock(&platform::NowMsCoarse);
  // Slots must exist before Run, as StoreBestCallback writes slot 0.
  subproblem.AllocResults();
  swarm->SetTypOpt(0);
  swarm->SetIntegerFlag(true);
  // When the data are not valid the swarm never runs and no iterations are counted; the best-value
  // test below still decides the result.
  if (swarm->IsValidData(common::DebugLog())) {
    swarm->Run(SubObjectiveCallback, StoreBestCallback, nullptr, 0);
    problem.AddSubIterations(swarm->GetIterationsRun());
  }
  // The negated comparison also yields null for a NaN best; a feasible point must score above the
  // bound to count.
  if (!(swarm->GetGlobalBestValue() > kSingleBound)) return nullptr;
  return swarm;
}

std::unique_ptr<common::MSwarm> SolveSubProblemPareto(TSubProblem& subproblem) {
  TProblem& problem = subproblem.Problem();
  if (EvaluationObserver* observer = problem.GetEvaluationObserver()) observer->Searching(subproblem);
  const FleetSettings& s = problem.Settings();
  const SearchShape shape = ShapeOf(s);
  SubProblPoint record{&subproblem, kParetoBound};
  // The archive size is np_sub, the setting AllocResults sizes the slots by, so the archive slots
  // StorePointCallback receives index result slots.
  auto swarm = std::make_unique<common::MSwarm>(
      subproblem.Dimension(), kFunctions, subproblem.LowerBounds(), subproblem.UpperBounds(), &record,
      common::MSwarmOptions{
          .search = {.particles = shape.particles, .iterations = shape.iterations,
                     .iterationsPerCall = shape.iterations, .w = s.w, .fiP = s.fiP, .fiG = s.fiG, .seed = kSwarmSeed,
                     .maxValue = kParetoBound, .novel = s.nov_sub, .maxTime = kSwarmTime,
                     .breakCount = shape.breakCount, .checkpointInterval = kCheckpointInterval,
                     .resolution = kResolution},
          .archiveSize = s.np_sub});
  const int flags[kFunctions] = {0, 1, 1, 1};
  swarm->SetObjectiveFlags(flags, kFunctions);
  swarm->SetIntegerFlag(true);
  swarm->SetClock(&platform::NowMsCoarse);
  subproblem.AllocResults();
  if (swarm->IsValidData(common::DebugLog())) {
    swarm->Run(SubObjectivesCallback, common::ParetoCompareCallback, common::ParetoCompareRnd,
               ChooseReplacedPoint, ChooseLeaderPoint, StorePointCallback, nullptr, 0, true);
    problem.AddSubIterations(swarm->GetIterationsRun());
  }
  // Null when no point entered the archive, including when the swarm did not run.
  if (swarm->GetArchiveCount() <= 0) return nullptr;
  return swarm;
}

}  // namespace fleetplan
