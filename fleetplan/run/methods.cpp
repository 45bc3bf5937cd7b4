// The methods that combine several optimisations into one set of result files (the
// multi-start, the runs by search mode), the run over every route and e-bus type, and the
// plan of the existing fleet.
#include "fleetplan/run/methods.h"

#include <cstdint>
#include <memory>
#include <span>
#include <string>

#include "common/optim/pareto.h"
#include "common/report/debug_log.h"
#include "common/text/file_names.h"
#include "fleetplan/search/candidates.h"
#include "fleetplan/model/route.h"
#include "fleetplan/problem/problem.h"
#include "fleetplan/reports/result_files.h"
#include "fleetplan/run/run_summary.h"
#include "fleetplan/plan/solution.h"
#include "platform/clock.h"
#include "platform/files.h"

namespace fleetplan {

namespace {

// The number of objectives. It sizes the Pareto merge's flags and the objectives array of
// SolveOld.
constexpr int kFunctions = 4;
constexpr float kMergedInitialSingle = -100000.0f;
constexpr float kMergedInitialPareto = 100000.0f;
constexpr float kSecondTimeLimit = 1800.0f;

}  // namespace

// The outer iteration that only collects the plans of other runs: it is never run.
std::unique_ptr<TOuterRun> MergedRun(TProblem& problem, bool pareto) {
  ProblPoint& point = problem.Point();
  const FleetSettings& settings = problem.Settings();
  if (!pareto) {
    auto iteration = std::make_unique<common::OptIter>(1, 1, settings.np, &point, kMergedInitialSingle,
                                                       settings.max_time, DeleteCandidate, 1, kSecondTimeLimit,
                                                       true, nullptr);
    // The merged single-objective iteration is set not to minimise.
    iteration->SetMinimize(false);
    return std::make_unique<TOuterRun>(point, std::move(iteration));
  }
  auto iteration = std::make_unique<common::MOptIter>(kFunctions, 1, 1, settings.np, &point, kMergedInitialPareto,
                                                      settings.max_time, DeleteCandidate, nullptr, 0, 1, 0,
                                                      kSecondTimeLimit, true);
  // Gives one flag per objective; the first differs from the other three.
  const int flags[kFunctions] = {0, 1, 1, 1};
  iteration->SetObjectiveFlags(flags);
  return std::make_unique<TOuterRun>(point, std::move(iteration));
}

// Merges only when the finished run found plans (`count` > 0). The time budget and the iteration
// count are updated in every case.
void MergeResults(TProblem& problem, bool pareto, TOuterRun& merged, std::unique_ptr<TOuterRun> finished,
                  int count) {
  if (count > 0) {
    if (pareto)
      merged.Pareto()->Merge(finished->Pareto(), common::ParetoCompareCallback, common::RandomPickFlagged,
                             CopyCandidate);
    else
      merged.Single()->Merge(finished->Single(), CopyCandidate);
  }
  // All runs of one method share the time budget.
  const common::OuterIteration* done = finished->Single();
  // Uses the single-objective iteration when there is one, else the Pareto one; with neither, the
  // budget stays. For example, max_time 600 and an elapsed 150 leave 450 for the next run.
  if (!done) done = finished->Pareto();
  if (done) problem.SetMaxTime(problem.Settings().max_time - done->Elapsed());
  merged.AddMergedIterations(finished->IterationsRun());
  // The finished run is destroyed only after its elapsed time and iteration count have been read.
  finished.reset();
}

namespace {

// One optimisation of a combined method, merged; the subproblem iterations summed over the runs.
void RunAndMerge(TProblem& problem, bool pareto, TOuterRun& merged, bool enumerate,
                 std::span<const int32_t> routes) {
  // Reads the sub-iteration count before Optimize and adds it back after the run.
  const int32_t subIterations = problem.State().realSubIterations;
  int count = 0;
  // `count` receives the number of plans found; 0 means MergeResults merges nothing.
  std::unique_ptr<TOuterRun> run = problem.Optimize(pareto, count, nullptr, enumerate, routes);
  problem.AddSubIterations(subIterations);
  MergeResults(problem, pareto, merged, std::move(run), count);
}

int MergedCount(bool pareto, const TOuterRun& merged) {
  return pareto ? merged.Pareto()->SetCount() : merged.Single()->PointCount();
}

// The combined methods report their own wall time, from their start to their results.
void OutputMerged(TProblem& problem, bool pareto, const TOuterRun& merged, int64_t startMs) {
  // Converts milliseconds to seconds; for example, 2500 ms gives 2.5 s.
  problem.SetSolutionTime(static_cast<float>(platform::NowMs() - startMs) * 0.001f);
  OutputResults(problem, merged, pareto, MergedCount(pareto, merged));
}

}  // namespace

// The count is taken before the output and returned. The merged run's wall time covers all seeds.
int MultiStart(TProblem& problem, bool pareto) {
  const int64_t start = platform::NowMs();
  problem.SetPareto(pareto);
  problem.SetSubIterations(0);
  std::unique_ptr<TOuterRun> merged = MergedRun(problem, pareto);
  MultiStartRuns(problem, pareto, *merged, problem.Settings().itn, problem.Settings().itk);
  const int count = MergedCount(pareto, *merged);
  OutputMerged(problem, pareto, *merged, start);
  return count;
}

void MultiStartRuns(TProblem& problem, bool pareto, TOuterRun& merged, int32_t firstSeed, int32_t endSeed) {
  TSolution choice(&problem);
  // Seeds run from firstSeed to endSeed − 1; for example, itn 1 and itk 4 give seeds 1, 2 and 3. A
  // seed that generates no routes ends the loop.
  for (int32_t seed = firstSeed; seed < endSeed; ++seed) {
    choice.GenerateSeeded(seed, 0);
    if (choice.n_routes_gen() == 0) break;
    // The trim keeps at least the first route: a route alone is always tried.
    choice.TrimByBudget();
    if (choice.n_routes_gen() == 0) break;
    // Copies the route indices before ClearRoutes; the span passed to Optimize refers to this
    // copy.
    const std::vector<int32_t> routes = choice.ind_routes_gen();
    RunAndMerge(problem, pareto, merged, true, routes);
    choice.ClearRoutes();
  }
}

int SolveModes(TProblem& problem, bool pareto, int flags) {
  const int64_t start = platform::NowMs();
  problem.SetPareto(pareto);
  problem.SetSubIterations(0);
  std::unique_ptr<TOuterRun> merged = MergedRun(problem, pareto);
  RunModes(problem, pareto, *merged, flags);
  const int count = MergedCount(pareto, *merged);
  OutputMerged(problem, pareto, *merged, start);
  return count;
}

// Saves busIndex and prn_sol and runs with busIndex −1 and prn_sol 0. For example, flags 7 with 3
// e-bus types gives 5 runs, all merged.
void RunModes(TProblem& problem, bool pareto, TOuterRun& merged, int flags) {
  const int32_t mode = problem.Settings().nov_sub;
  const int32_t bus = problem.State().busIndex;
  const int32_t prnSol = problem.Settings().prn_sol;
  problem.SetBusIndex(-1);
  problem.SetPrnSol(0);
  if (flags & 1) {
    problem.SetNovSub(0);  // particle swarm
    RunAndMerge(problem, pareto, merged, false, {});
  }
  if (flags & 2) {
    problem.SetNovSub(1);  // uniform random sampling
    RunAndMerge(problem, pareto, merged, false, {});
  }
  // nov_sub is restored here, before the per-type runs. Flag 4 then leaves it at 1.
  problem.SetNovSub(mode);
  if (flags & 4) {
    // Random sampling once per e-bus type; the result files are then named with mode 1.
    problem.SetNovSub(1);
    for (int32_t b = 0; b < problem.BusCount(); ++b) {
      problem.SetBusIndex(b);
      RunAndMerge(problem, pareto, merged, false, {});
    }
  }
  problem.SetBusIndex(bus);
  problem.SetPrnSol(prnSol);
}

// Runs every valid route and e-bus pair once, as method 7 with one iteration, and sums the plan
// counts. For example, 2 routes × 3 types with one invalid pair give 5 runs. The state keeps the
// last pair.
int SolveRouteBus(TProblem& problem, bool pareto) {
  problem.SetMethod(7);
  problem.SetIterations(1);
  const int32_t prnSol = problem.Settings().prn_sol;
  problem.SetPrnSol(0);
  problem.SetPareto(pareto);
  int result = 0;
  for (int32_t r = 0; r < problem.RouteCount(); ++r) {
    for (int32_t b = 0; b < problem.BusCount(); ++b) {
      if (!problem.Routes()[static_cast<size_t>(r)]->IsBusValid(b)) continue;
      problem.SetRouteAndBus(r, b);
      result += problem.SolveOnce(pareto, nullptr);
    }
  }
  problem.SetPrnSol(prnSol);
  return result;
}

int SolveOld(TProblem& problem) {
  TSolution plan(&problem);
  float objectives[kFunctions] = {0, 0, 0, 0};
  // An infeasible plan returns 0 and writes no file.
  if (!plan.FromOld(objectives)) return 0;
  const std::string path = common::MakeFileName(problem.DataDir(), "solold.out");
  platform::FilePtr file = OpenResultFile(problem, path);
  // A file that cannot be opened still returns 1, because the plan was feasible.
  if (!file) return 1;
  std::fprintf(file.get(), "Input data from <%s>\n", ShownDataDir(problem).c_str());
  problem.SetBestValue(plan.Print(file.get(), nullptr, {}, false));
  // The report is noted only when it was closed whole.
  if (CloseResultFile(problem, file, path)) problem.NoteWrittenReport(path);
  return 1;
}

}  // namespace fleetplan
