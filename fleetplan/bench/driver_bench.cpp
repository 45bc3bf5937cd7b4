// What a fleet run spends beside the evaluations of its candidates' numbers, on
// examples/city and on the generated large city of large_city.h.
//
// BM_DriverOverhead: one optimisation with its result files (TProblem::SolveOnce with
// prn_sol 3, fixed seed and nit) against the evaluations it made, each costing what one
// evaluation of a generated candidate of the same problem costs when timed alone: counter
// "ratio" = run time / (evaluations x one evaluation's time); the goal is at most 1.5.
//
// BM_ConsoleRun: the steps of a console run with the default settings (but for nit and
// nit_non, which keep the run short): settings, import and validation, the optimisation,
// the result files; counters "input_share" and "files_share" are their shares of the run's
// time (the goal for the result files is under 5%; fewer iterations make the share larger).
#include <benchmark/benchmark.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "common/testing/bench_support.h"
#include "fleetplan/search/candidates.h"
#include "fleetplan/problem/problem.h"
#include "fleetplan/reports/result_files.h"
#include "fleetplan/run/run_settings.h"
#include "fleetplan/plan/solution.h"
#include "fleetplan/search/subproblem.h"
#include "large_city.h"
#include "platform/clock.h"
#include "platform/random.h"

namespace {

namespace fs = std::filesystem;

// A fresh copy of the city (or a generated large city) in the scratch folder.
std::string CityDir(bool large, const std::string& name) {
  const fs::path dir = fs::path(bench_support::ScratchDir()) / name;
  fs::remove_all(dir);
  fs::create_directories(dir);
  if (large) {
    fleet_bench::GenerateCity(dir);
  } else {
    const fs::path source = fs::path(EBUS_SOURCE_DIR) / "examples" / "city";
    for (const auto& entry : fs::directory_iterator(source)) fs::copy_file(entry.path(), dir / entry.path().filename());
  }
  return dir.string();
}

// The settings of a run: the defaults of "probl.ini" with `nit` outer iterations.
fleetplan::RunSettings Settings(int nit) {
  fleetplan::RunSettings s = fleetplan::DefaultRunSettings();
  s.json = 0;
  s.fleet.nit = nit;
  s.fleet.nit_non = nit;
  return s;
}

std::unique_ptr<fleetplan::TProblem> ImportProblem(const std::string& dir, const fleetplan::RunSettings& s) {
  auto problem = std::make_unique<fleetplan::TProblem>(dir, s.m, s.fleet);
  problem->SetSeparator(s.razd);
  if (problem->Import(s.razd) != 0 || !problem->IsValidData(nullptr)) return nullptr;
  problem->FormMaxBuses();
  return problem;
}

// Nanoseconds of one evaluation of the numbers of a candidate, averaged over candidates
// generated on the problem (each evaluated at the middle of its box).
double EvaluationNs(fleetplan::TProblem& problem) {
  problem.PreparePlanTables();
  int64_t ns = 0, evaluations = 0;
  for (int seed = 0; seed < 40 && evaluations < 2000; ++seed) {
    auto plan = std::make_unique<fleetplan::TSolution>(&problem);
    platform::Srand(static_cast<uint32_t>(seed));
    if (!plan->Generate(seed)) continue;
    fleetplan::TSubProblem subproblem(*plan);
    std::vector<float> middle(static_cast<size_t>(subproblem.Dimension())), x;
    for (size_t k = 0; k < middle.size(); ++k)
      middle[k] = 0.5f * (subproblem.LowerBounds()[k] + subproblem.UpperBounds()[k]);
    float objectives[3];
    const int64_t start = platform::NowNs();
    for (int i = 0; i < 100; ++i) {
      x = middle;
      fleetplan::SubProblemObjective(subproblem, x.data(), static_cast<int>(x.size()), objectives, 3);
    }
    ns += platform::NowNs() - start;
    evaluations += 100;
  }
  return evaluations > 0 ? static_cast<double>(ns) / static_cast<double>(evaluations) : 0;
}

void BM_DriverOverhead(benchmark::State& state) {
  const bool large = state.range(0) != 0;
  const fleetplan::RunSettings settings = Settings(large ? 10 : 200);
  const std::string dir = CityDir(large, large ? "overhead_large" : "overhead_city");
  double evaluationNs = 0;
  {
    auto problem = ImportProblem(dir, settings);
    if (!problem) {
      state.SkipWithError("the city does not import");
      return;
    }
    evaluationNs = EvaluationNs(*problem);
  }
  int64_t runNs = 0, evaluations = 0;
  for (auto _ : state) {
    auto problem = ImportProblem(dir, settings);
    platform::Srand(1);
    const int64_t before = problem->State().evaluations;
    const int64_t start = platform::NowNs();
    benchmark::DoNotOptimize(problem->SolveOnce(false));
    const int64_t ns = platform::NowNs() - start;
    state.SetIterationTime(static_cast<double>(ns) * 1e-9);
    runNs += ns;
    evaluations += problem->State().evaluations - before;
  }
  const double runs = static_cast<double>(state.iterations());
  state.counters["evaluations"] = static_cast<double>(evaluations) / runs;
  state.counters["eval_us"] = evaluationNs * 1e-3;
  state.counters["ratio"] = static_cast<double>(runNs) / (static_cast<double>(evaluations) * evaluationNs);
}
BENCHMARK(BM_DriverOverhead)->Arg(0)->Arg(1)->ArgName("large")->UseManualTime()->Unit(benchmark::kMillisecond);

void BM_ConsoleRun(benchmark::State& state) {
  const bool large = state.range(0) != 0;
  const std::string dir = CityDir(large, large ? "console_large" : "console_city");
  const std::string ini = (fs::path(dir) / "probl.ini").string();
  {
    auto file = platform::OpenFile(ini, "w");
    std::fputs(large ? "json=0\nnit=10\nnit_non=10\n" : "json=0\nnit=200\nnit_non=200\n", file.get());
  }
  int64_t inputNs = 0, searchNs = 0, filesNs = 0;
  for (auto _ : state) {
    const int64_t t0 = platform::NowNs();
    fleetplan::RunSettings settings = fleetplan::DefaultRunSettings();
    fleetplan::ReadRunSettings(ini, true, settings);
    auto problem = ImportProblem(dir, settings);
    if (!problem) {
      state.SkipWithError("the city does not import");
      return;
    }
    const int64_t t1 = platform::NowNs();
    platform::Srand(1);
    int count = 0;
    std::unique_ptr<fleetplan::TOuterRun> run = problem->Optimize(false, count);
    const int64_t t2 = platform::NowNs();
    fleetplan::OutputResults(*problem, *run, false, count);
    const int64_t t3 = platform::NowNs();
    run.reset();
    state.SetIterationTime(static_cast<double>(t3 - t0) * 1e-9);
    inputNs += t1 - t0;
    searchNs += t2 - t1;
    filesNs += t3 - t2;
  }
  const double total = static_cast<double>(inputNs + searchNs + filesNs);
  state.counters["input_share"] = static_cast<double>(inputNs) / total;
  state.counters["files_share"] = static_cast<double>(filesNs) / total;
  state.counters["files_ms"] = static_cast<double>(filesNs) * 1e-6 / static_cast<double>(state.iterations());
}
BENCHMARK(BM_ConsoleRun)->Arg(0)->Arg(1)->ArgName("large")->UseManualTime()->Unit(benchmark::kMillisecond);

}  // namespace
