// The methods that combine several optimisations into one set of result files (the
// multi-start, the runs by search mode), the run over every route and e-bus type, and the
// plan of the existing fleet.
#include <cstdint>
#include <memory>
#include <string>

#include "common/optim/pareto.h"
#include "common/report/debug_log.h"
#include "common/text/file_names.h"
#include "fleetplan/search/candidates.h"
#include "fleetplan/model/route.h"
#include "fleetplan/problem/problem.h"
#include "fleetplan/run/run_summary.h"
#include "fleetplan/plan/solution.h"
#include "platform/clock.h"
#include "platform/files.h"

namespace fleetplan {

namespace {

constexpr int kFunctions = 4;
constexpr float kMergedInitialSingle = -100000.0f;
constexpr float kMergedInitialPareto = 100000.0f;
constexpr float kSecondTimeLimit = 1800.0f;

}  // namespace

// The outer iteration that only collects the plans of other runs: it is never run.
std::unique_ptr<TOuterRun> TProblem::MergedRun(bool pareto) {
  ProblPoint& point = *problPoint_;
  if (!pareto) {
    auto iteration = std::make_unique<common::OptIter>(1, 1, settings_.np, &point, kMergedInitialSingle,
                                                       settings_.max_time, DeleteCandidate, 1, kSecondTimeLimit,
                                                       true, nullptr);
    iteration->SetMinimize(false);
    return std::make_unique<TOuterRun>(point, std::move(iteration));
  }
  auto iteration = std::make_unique<common::MOptIter>(kFunctions, 1, 1, settings_.np, &point, kMergedInitialPareto,
                                                      settings_.max_time, DeleteCandidate, nullptr, 0, 1, 0,
                                                      kSecondTimeLimit, true);
  const int flags[kFunctions] = {0, 1, 1, 1};
  iteration->SetObjectiveFlags(flags);
  return std::make_unique<TOuterRun>(point, std::move(iteration));
}

void TProblem::MergeResults(bool pareto, TOuterRun& merged, std::unique_ptr<TOuterRun> finished, int count) {
  if (count > 0) {
    if (pareto)
      merged.Pareto()->Merge(finished->Pareto(), common::ParetoCompareCallback, common::RandomPickFlagged,
                             CopyCandidate);
    else
      merged.Single()->Merge(finished->Single(), CopyCandidate);
  }
  // All runs of one method share the time budget.
  const common::OuterIteration* done = finished->Single();
  if (!done) done = finished->Pareto();
  if (done) settings_.max_time -= done->Elapsed();
  merged.AddMergedIterations(finished->IterationsRun());
  finished.reset();
}

// One optimisation of a combined method, merged; the subproblem iterations summed over the runs.
void TProblem::RunAndMerge(bool pareto, TOuterRun& merged, bool enumerate, std::span<const int32_t> routes) {
  const int32_t subIterations = state_.realSubIterations;
  int count = 0;
  std::unique_ptr<TOuterRun> run = Optimize(pareto, count, nullptr, enumerate, routes);
  state_.realSubIterations += subIterations;
  MergeResults(pareto, merged, std::move(run), count);
}

int TProblem::MergedCount(bool pareto, const TOuterRun& merged) const {
  return pareto ? merged.Pareto()->SetCount() : merged.Single()->PointCount();
}

// The combined methods report their own wall time, from their start to their results.
void TProblem::OutputMerged(bool pareto, const TOuterRun& merged, int64_t startMs) {
  state_.solutionTime = static_cast<float>(platform::NowMs() - startMs) * 0.001f;
  OutputResults(merged, pareto, MergedCount(pareto, merged));
}

int TProblem::MultiStart(bool pareto) {
  const int64_t start = platform::NowMs();
  settings_.pareto = pareto ? 1 : 0;
  state_.realSubIterations = 0;
  std::unique_ptr<TOuterRun> merged = MergedRun(pareto);
  MultiStartRuns(pareto, *merged, settings_.itn, settings_.itk);
  const int count = MergedCount(pareto, *merged);
  OutputMerged(pareto, *merged, start);
  return count;
}

void TProblem::MultiStartRuns(bool pareto, TOuterRun& merged, int32_t firstSeed, int32_t endSeed) {
  TSolution choice(this);
  for (int32_t seed = firstSeed; seed < endSeed; ++seed) {
    choice.GenerateSeeded(seed, 0);
    if (choice.n_routes_gen() == 0) break;
    // A choice whose first route already exceeds the budgets ends the multi-start.
    choice.TrimByBudget();
    if (choice.n_routes_gen() == 0) break;
    const std::vector<int32_t> routes = choice.ind_routes_gen();
    RunAndMerge(pareto, merged, true, routes);
    choice.ClearRoutes();
  }
}

int TProblem::SolveModes(bool pareto, int flags) {
  const int64_t start = platform::NowMs();
  settings_.pareto = pareto ? 1 : 0;
  state_.realSubIterations = 0;
  std::unique_ptr<TOuterRun> merged = MergedRun(pareto);
  RunModes(pareto, *merged, flags);
  const int count = MergedCount(pareto, *merged);
  OutputMerged(pareto, *merged, start);
  return count;
}

void TProblem::RunModes(bool pareto, TOuterRun& merged, int flags) {
  const int32_t mode = settings_.nov_sub;
  const int32_t bus = state_.busIndex;
  const int32_t prnSol = settings_.prn_sol;
  state_.busIndex = -1;
  settings_.prn_sol = 0;
  if (flags & 1) {
    settings_.nov_sub = 0;  // particle swarm
    RunAndMerge(pareto, merged, false, {});
  }
  if (flags & 2) {
    settings_.nov_sub = 1;  // uniform random sampling
    RunAndMerge(pareto, merged, false, {});
  }
  settings_.nov_sub = mode;
  if (flags & 4) {
    // Random sampling once per e-bus type; the result files are then named with mode 1.
    settings_.nov_sub = 1;
    for (int32_t b = 0; b < BusCount(); ++b) {
      state_.busIndex = b;
      RunAndMerge(pareto, merged, false, {});
    }
  }
  state_.busIndex = bus;
  settings_.prn_sol = prnSol;
}

int TProblem::SolveRouteBus(bool pareto) {
  settings_.meth = 7;
  settings_.nit = 1;
  const int32_t prnSol = settings_.prn_sol;
  settings_.prn_sol = 0;
  settings_.pareto = pareto ? 1 : 0;
  int result = 0;
  for (int32_t r = 0; r < RouteCount(); ++r) {
    for (int32_t b = 0; b < BusCount(); ++b) {
      if (!routes_[static_cast<size_t>(r)]->IsBusValid(b)) continue;
      state_.routeIndex = r;
      state_.busIndex = b;
      result = SolveOnce(pareto, nullptr);
    }
  }
  settings_.prn_sol = prnSol;
  return result;
}

int TProblem::SolveOld() {
  TSolution plan(this);
  float objectives[kFunctions] = {0, 0, 0, 0};
  if (!plan.FromOld(objectives)) return 0;
  const std::string path = common::MakeFileName(DataDir(), "solold.out");
  platform::FilePtr file = OpenResultFile(path);
  if (!file) return 1;
  std::fprintf(file.get(), "Input data from <%s>\n", ShownDataDir().c_str());
  state_.bestValue = plan.Print(file.get(), nullptr, {}, false);
  NoteWrittenReport(path);
  return 1;
}

}  // namespace fleetplan
