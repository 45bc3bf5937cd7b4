// The ".sol" reader on a plan with every route of the generated large city, checks included,
// beside merely reading the file's lines; and the runs by mode on examples/city with a fixed
// seed beside their Optimize runs alone (the rest is merging copies and bookkeeping).
#include <benchmark/benchmark.h>

#include <filesystem>
#include <memory>
#include <string>

#include "common/testing/bench_support.h"
#include "fleetplan/search/candidates.h"
#include "fleetplan/model/route.h"
#include "fleetplan/problem/problem.h"
#include "fleetplan/run/methods.h"
#include "fleetplan/plan/solution.h"
#include "example_city.h"
#include "large_city.h"
#include "search_settings.h"
#include "platform/files.h"
#include "platform/random.h"

namespace {

fleetplan::FleetSettings Settings() {
  fleetplan::FleetSettings s = fleet_bench::SearchSettings(20, 10, 5, 1);
  s.nit_non = 20;
  return s;
}

std::unique_ptr<fleetplan::TProblem> Imported(const std::string& dir, const fleetplan::FleetSettings& settings) {
  auto problem = std::make_unique<fleetplan::TProblem>(dir, 2, settings);
  if (problem->Import(',') != 0) return nullptr;
  problem->IsValidData(nullptr);
  problem->FormMaxBuses();
  return problem;
}

// The large city with a plan over every valid route written as "all.sol".
struct LargePlan {
  std::unique_ptr<fleetplan::TProblem> problem;
  std::string path;
};

const LargePlan& Large() {
  static const LargePlan large = [] {
    LargePlan l;
    const auto dir = std::filesystem::path(bench_support::ScratchDir()) / "large_sol";
    fleet_bench::GenerateCity(dir);
    l.problem = Imported(dir.string(), Settings());
    if (!l.problem) return l;
    std::string names, message;
    for (const auto& route : l.problem->Routes())
      if (route->IsValid()) names += route->GetShortName() + ",";
    l.problem->SelectRoutes(names, ',', &message);
    for (int seed = 0; seed < 100; ++seed) {
      fleetplan::TSolution plan(l.problem.get());
      platform::Srand(static_cast<uint32_t>(seed));
      if (!plan.Generate(seed)) continue;
      const float objectives[3] = {0, 0, 0};
      l.path = (dir / "all.sol").string();
      plan.WriteSolFileName(l.path, objectives);
      break;
    }
    return l;
  }();
  return large;
}

void BM_ReadSolFile(benchmark::State& state) {
  const LargePlan& large = Large();
  if (large.path.empty()) {
    state.SkipWithError("no plan");
    return;
  }
  for (auto _ : state) {
    fleetplan::TSolution plan(large.problem.get());
    if (plan.FromFileName(large.path) != 1) state.SkipWithError("not read");
    benchmark::DoNotOptimize(plan.n_var_sub());
  }
}
BENCHMARK(BM_ReadSolFile)->Unit(benchmark::kMicrosecond);

// The floor: every line of the same file read whole.
void BM_ReadSolLines(benchmark::State& state) {
  const LargePlan& large = Large();
  if (large.path.empty()) {
    state.SkipWithError("no plan");
    return;
  }
  std::string line;
  for (auto _ : state) {
    platform::FilePtr file = platform::OpenFile(large.path, "r");
    size_t bytes = 0;
    while (platform::ReadLine(file.get(), line)) bytes += line.size();
    benchmark::DoNotOptimize(bytes);
  }
}
BENCHMARK(BM_ReadSolLines)->Unit(benchmark::kMicrosecond);

std::string CityDir() {
  static const std::string city = fleet_bench::CopyExampleCity("city_modes");
  return city;
}

constexpr float kModesTimeBudget = 600;

// examples/city for the runs by mode (meth 14); null, and the benchmark skipped, when it does
// not import.
std::unique_ptr<fleetplan::TProblem> ModesCity(benchmark::State& state) {
  fleetplan::FleetSettings settings = Settings();
  settings.meth = 14;
  settings.max_time = kModesTimeBudget;
  auto problem = Imported(CityDir(), settings);
  if (!problem) state.SkipWithError("import");
  return problem;
}

// The runs by mode with flags 6: one sampling run, then one per e-bus type, merged (the
// result files, which SolveModes writes afterwards, are not timed). Every iteration starts
// with the full time budget.
void BM_ModesMethod(benchmark::State& state) {
  auto problem = ModesCity(state);
  if (!problem) return;
  for (auto _ : state) {
    problem->SetMaxTime(kModesTimeBudget);
    platform::Srand(11);
    std::unique_ptr<fleetplan::TOuterRun> merged = fleetplan::MergedRun(*problem, false);
    fleetplan::RunModes(*problem, false, *merged, 6);
    benchmark::DoNotOptimize(merged->Single()->PointCount());
  }
}
BENCHMARK(BM_ModesMethod)->Unit(benchmark::kMillisecond);

// The same Optimize runs alone, from the same seed.
void BM_ModesOptimizeRuns(benchmark::State& state) {
  auto problem = ModesCity(state);
  if (!problem) return;
  for (auto _ : state) {
    platform::Srand(11);
    for (int bus = -1; bus < problem->BusCount(); ++bus) {
      problem->SetBusIndex(bus);
      int count = 0;
      benchmark::DoNotOptimize(problem->Optimize(false, count));
    }
    problem->SetBusIndex(-1);
  }
}
BENCHMARK(BM_ModesOptimizeRuns)->Unit(benchmark::kMillisecond);

}  // namespace

