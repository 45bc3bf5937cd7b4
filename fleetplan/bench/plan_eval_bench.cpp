// The evaluation of one fixed candidate plan (rounding, fitting, checks, stations, link,
// objectives) on examples/city and on the generated large city, with nith_link 1 and 10,
// beside a baseline that reads once every array the evaluation reads, writes BN_jc once
// and makes the rounding's draws (counter "ratio"); allocations per evaluation are counted
// by a replaced operator new ("allocs"). Then the generation of a candidate with its
// subproblem and swarm, in units of one evaluation of the same candidate ("evaluations").
#include <benchmark/benchmark.h>

#include <filesystem>
#include <memory>
#include <string>

#include "common/optim/swarm.h"
#include "common/testing/allocation_counter.h"
#include "common/testing/bench_support.h"
#include "fleetplan/model/route.h"
#include "fleetplan/search/plan_tables.h"
#include "fleetplan/problem/problem.h"
#include "fleetplan/plan/solution.h"
#include "fleetplan/search/subproblem.h"
#include "example_city.h"
#include "large_city.h"
#include "search_settings.h"
#include "platform/random.h"

namespace {

fleetplan::FleetSettings Settings(int nithLink) { return fleet_bench::SearchSettings(1, 20, 10, nithLink); }

const std::string& DataDir(bool large) {
  static const std::string city = fleet_bench::CopyExampleCity("city");
  static const std::string largeCity = [] {
    const auto dir = std::filesystem::path(bench_support::ScratchDir()) / "large";
    fleet_bench::GenerateCity(dir);
    return dir.string();
  }();
  return large ? largeCity : city;
}

// A problem with every valid route selected and a candidate generated on it.
struct Candidate {
  std::unique_ptr<fleetplan::TProblem> problem;
  std::unique_ptr<fleetplan::TSolution> plan;
  std::string error;
};

Candidate MakeCandidate(bool large, int nithLink, int meth = 0) {
  Candidate c;
  fleetplan::FleetSettings settings = Settings(nithLink);
  settings.meth = meth;
  c.problem = std::make_unique<fleetplan::TProblem>(DataDir(large), 2, settings);
  if (c.problem->Import(',') != 0) {
    c.error = c.problem->ErrorMessage();
    return c;
  }
  c.problem->IsValidData(nullptr);
  c.problem->FormMaxBuses();
  c.problem->BuildPlanTables();
  std::string names;
  for (const auto& route : c.problem->Routes()) {
    if (route->IsValid()) names += route->GetShortName() + ",";
  }
  std::string message;
  if (meth == 0 && c.problem->SelectRoutes(names, ',', &message) != 0) c.error = message;
  if (meth == 1) c.problem->FormEnumeration({});
  for (int seed = 0; seed < 100 && !c.plan; ++seed) {
    auto plan = std::make_unique<fleetplan::TSolution>(c.problem.get());
    platform::Srand(static_cast<uint32_t>(seed));  // the selected routes draw no seed of their own
    if (plan->Generate(seed)) c.plan = std::move(plan);
  }
  if (!c.plan) c.error = "no candidate";
  return c;
}

std::vector<float> Midpoint(const fleetplan::TSubProblem& subproblem) {
  std::vector<float> x(static_cast<size_t>(subproblem.Dimension()));
  for (size_t k = 0; k < x.size(); ++k) x[k] = 0.5f * (subproblem.LowerBounds()[k] + subproblem.UpperBounds()[k]);
  return x;
}

// Reads every array the evaluation reads once, writes BN_jc once, draws as the rounding.
float Baseline(const fleetplan::TSolution& plan, std::vector<float>& bn) {
  const fleetplan::TProblem& problem = *plan.Problem();
  const fleetplan::PlanTables& tables = problem.GetPlanTables();
  const int types = plan.StationTypes();
  float sum = 0;
  for (int k = 0; k < plan.n_var_sub(); ++k) {
    const float x = static_cast<float>(platform::Rand() % 100) + plan.NV_rb()[static_cast<size_t>(k)];
    const fleetplan::TRoute& route = *problem.Routes()[static_cast<size_t>(plan.ind_r_rb()[static_cast<size_t>(k)])];
    sum += x / plan.T_rb()[static_cast<size_t>(k)] + static_cast<float>(route.pas_r()) * route.w_r() + route.ut_r();
    const std::span<const int32_t> stations = tables.Stations(plan.ind_r_rb()[static_cast<size_t>(k)]);
    const int32_t first = plan.PairStops()[static_cast<size_t>(k)];
    for (size_t s = 0; s < stations.size(); ++s) {
      const int32_t c = plan.TC_rb()[static_cast<size_t>(first) + s];
      if (c >= 0 && stations[s] >= 0)
        bn[static_cast<size_t>(stations[s] * types + c)] = plan.CT_rb()[static_cast<size_t>(first) + s] * x;
    }
  }
  return sum;
}

void BM_Evaluation(benchmark::State& state) {
  const bool large = state.range(0) != 0;
  Candidate c = MakeCandidate(large, static_cast<int>(state.range(1)));
  if (!c.error.empty()) {
    state.SkipWithError(c.error.c_str());
    return;
  }
  fleetplan::TSubProblem subproblem(*c.plan);
  // The best point the candidate's own search finds (the midpoint when it finds none).
  std::vector<float> start = Midpoint(subproblem);
  if (fleetplan::SolveSubProblem(subproblem)) {
    const auto best = subproblem.GetNV(0);
    start.assign(best.begin(), best.end());
  }
  std::vector<float> x = start;
  std::vector<float> bn(c.plan->BN_jc().size());
  float objectives[3];
  bench_support::PairedTimer timer;
  long long evaluations = 0, allocated = 0, feasible = 0;
  for (auto _ : state) {
    constexpr int kBatch = 100;
    timer.Baseline([&] {
      for (int i = 0; i < kBatch; ++i) benchmark::DoNotOptimize(Baseline(*c.plan, bn));
    });
    const long long before = bench_support::AllocationCount();
    timer.Work(state, [&] {
      for (int i = 0; i < kBatch; ++i) {
        std::copy(start.begin(), start.end(), x.begin());
        feasible += fleetplan::SubProblemObjective(subproblem, x.data(), static_cast<int>(x.size()), objectives, 3);
      }
    });
    allocated += bench_support::AllocationCount() - before;
    evaluations += kBatch;
  }
  timer.Report(state);
  state.counters["allocs"] = static_cast<double>(allocated) / static_cast<double>(evaluations);
  state.counters["pairs"] = c.plan->n_var_sub();
  state.counters["feasible"] = static_cast<double>(feasible) / static_cast<double>(evaluations);
  state.counters["evals_per_s"] = benchmark::Counter(static_cast<double>(evaluations), benchmark::Counter::kIsRate);
  state.SetItemsProcessed(evaluations);
}
BENCHMARK(BM_Evaluation)->ArgsProduct({{0, 1}, {1, 10}})->ArgNames({"large", "nith_link"})->UseManualTime();

// One candidate's generation, subproblem and swarm, over the time of one evaluation of it.
// The unit is timed beside each generation (paired), so that a changing machine load
// weighs on both alike.
void BM_Generation(benchmark::State& state) {
  const int meth = static_cast<int>(state.range(0));
  Candidate c = MakeCandidate(true, 1, meth);
  if (!c.error.empty()) {
    state.SkipWithError(c.error.c_str());
    return;
  }
  fleetplan::TSubProblem unit(*c.plan);
  const std::vector<float> start = Midpoint(unit);
  std::vector<float> x = start;
  float objectives[3];
  const fleetplan::FleetSettings& s = c.problem->Settings();
  int seed = 0;
  int64_t built = 0;
  bench_support::PairedTimer timer;
  for (auto _ : state) {
    timer.Baseline([&] {
      std::copy(start.begin(), start.end(), x.begin());
      fleetplan::SubProblemObjective(unit, x.data(), static_cast<int>(x.size()), objectives, 3);
    });
    std::unique_ptr<fleetplan::TSolution> plan;
    std::unique_ptr<fleetplan::TSubProblem> subproblem;
    std::unique_ptr<common::Swarm> swarm;
    timer.Work(state, [&] {
      plan = std::make_unique<fleetplan::TSolution>(c.problem.get());
      if (!plan->Generate(seed++)) return;
      subproblem = std::make_unique<fleetplan::TSubProblem>(*plan);
      swarm = std::make_unique<common::Swarm>(
          subproblem->Dimension(), subproblem->LowerBounds(), subproblem->UpperBounds(), nullptr,
          common::SwarmOptions{.particles = 1, .iterations = s.nit_sub * s.npt_sub,
                               .iterationsPerCall = s.nit_sub * s.npt_sub, .w = s.w, .fiP = s.fiP, .fiG = s.fiG,
                               .maxValue = -100000.0f, .novel = s.nov_sub, .maxTime = 30.0f, .breakCount = 100});
      subproblem->AllocResults();
      ++built;
    });
  }
  timer.Report(state, "evaluations");
  state.counters["built"] = static_cast<double>(built) / static_cast<double>(state.iterations());
}
BENCHMARK(BM_Generation)->Arg(0)->Arg(1)->ArgName("meth")->UseManualTime();

}  // namespace
