// What a fleet run spends beside the evaluations of its candidates' numbers, on
// examples/city and on the generated large city of large_city.h.
//
// BM_DriverOverhead: one optimisation with its result files (TProblem::SolveOnce with
// prn_sol 3, fixed seed and nit) against its own evaluations replayed: the run records every
// evaluation it makes (the candidate plan, the position as drawn, the generator's state),
// and the baseline evaluates the same positions on copies of the same plans, in the same
// order, with the same draws (each replayed result must equal the recorded one). Counter
// "ratio" = run time / replay time; the goal is at most 1.5. Counter "allocs_per_eval": the
// run's heap allocations per evaluation (the search reuses its buffers from candidate to
// candidate; what is left is mostly per candidate and the result files).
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

#include "common/testing/allocation_counter.h"
#include "common/testing/bench_support.h"
#include "fleetplan/search/candidates.h"
#include "fleetplan/search/evaluation_observer.h"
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

// Records the evaluations of a run: per candidate a copy of its plan as the search found it,
// per evaluation the candidate, the position as drawn, the generator's state and the result.
class EvaluationRecorder : public fleetplan::EvaluationObserver {
 public:
  struct Evaluation {
    size_t candidate = 0;
    uint64_t random = 0;
    std::vector<float> position;
    bool feasible = false;
    float value = 0;
  };

  void Searching(fleetplan::TSubProblem& subproblem) override { plans_.push_back(std::make_unique<fleetplan::TSolution>(&subproblem.Plan())); }
  void Evaluating(fleetplan::TSubProblem& subproblem, const float* position, int dimension) override {
    if (plans_.empty()) Searching(subproblem);
    Evaluation& e = evaluations_.emplace_back();
    e.candidate = plans_.size() - 1;
    e.random = platform::SaveRandomState();
    e.position.assign(position, position + dimension);
  }
  void Evaluated(bool feasible, const float* objectives, int) override {
    evaluations_.back().feasible = feasible;
    evaluations_.back().value = objectives[0];
  }

  // Replays the evaluations and returns their nanoseconds; `mismatches` counts the results
  // that differ from the recorded ones (0 when the replay did the run's work).
  int64_t Replay(int64_t& mismatches) {
    std::vector<std::unique_ptr<fleetplan::TSubProblem>> subproblems;
    for (const auto& plan : plans_) subproblems.push_back(std::make_unique<fleetplan::TSubProblem>(*plan));
    std::vector<float> x;
    float objectives[3];
    // One clock around the whole replay: a clock read per evaluation would cost a good part of
    // a small city's evaluation.
    const int64_t start = platform::NowNs();
    for (const Evaluation& e : evaluations_) {
      x = e.position;
      platform::RestoreRandomState(e.random);
      const bool feasible = fleetplan::SubProblemObjective(*subproblems[e.candidate], x.data(),
                                                           static_cast<int>(x.size()), objectives, 3);
      if (feasible != e.feasible || (feasible && objectives[0] != e.value)) ++mismatches;
    }
    return platform::NowNs() - start;
  }

 private:
  std::vector<std::unique_ptr<fleetplan::TSolution>> plans_;
  std::vector<Evaluation> evaluations_;
};

void BM_DriverOverhead(benchmark::State& state) {
  const bool large = state.range(0) != 0;
  const fleetplan::RunSettings settings = Settings(large ? 10 : 200);
  const std::string dir = CityDir(large, large ? "overhead_large" : "overhead_city");
  int64_t runNs = 0, replayNs = 0, evaluations = 0, mismatches = 0, allocations = 0;
  for (auto _ : state) {
    // The run, as it is timed.
    auto problem = ImportProblem(dir, settings);
    if (!problem) {
      state.SkipWithError("the city does not import");
      return;
    }
    platform::Srand(1);
    const int64_t before = problem->State().evaluations;
    const int64_t allocatedBefore = bench_support::AllocationCount();
    const int64_t start = platform::NowNs();
    benchmark::DoNotOptimize(problem->SolveOnce(false));
    const int64_t ns = platform::NowNs() - start;
    allocations += bench_support::AllocationCount() - allocatedBefore;
    state.SetIterationTime(static_cast<double>(ns) * 1e-9);
    runNs += ns;
    evaluations += problem->State().evaluations - before;

    // The same run recorded (outside the run's time), then its evaluations replayed.
    state.PauseTiming();
    auto recorded = ImportProblem(dir, settings);
    EvaluationRecorder recorder;
    recorded->SetEvaluationObserver(&recorder);
    platform::Srand(1);
    recorded->SolveOnce(false);
    recorded->SetEvaluationObserver(nullptr);
    replayNs += recorder.Replay(mismatches);
    state.ResumeTiming();
  }
  if (mismatches > 0) state.SkipWithError("a replayed evaluation differs from the run's");
  const double runs = static_cast<double>(state.iterations());
  state.counters["evaluations"] = static_cast<double>(evaluations) / runs;
  // The run's own allocations (the result files' included), per evaluation.
  state.counters["allocs_per_eval"] = static_cast<double>(allocations) / static_cast<double>(evaluations);
  state.counters["replay_ms"] = static_cast<double>(replayNs) * 1e-6 / runs;
  state.counters["ratio"] = static_cast<double>(runNs) / static_cast<double>(replayNs);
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

// The result files alone ("solution.out", "solution.json", the ".sol" files and the rest of
// a run's reports), written again and again from one run's plans.
void BM_ResultFiles(benchmark::State& state) {
  const bool large = state.range(0) != 0;
  const fleetplan::RunSettings settings = Settings(large ? 10 : 200);
  const std::string dir = CityDir(large, large ? "files_large" : "files_city");
  auto problem = ImportProblem(dir, settings);
  if (!problem) {
    state.SkipWithError("the city does not import");
    return;
  }
  platform::Srand(1);
  int count = 0;
  std::unique_ptr<fleetplan::TOuterRun> run = problem->Optimize(false, count);
  for (auto _ : state) fleetplan::OutputResults(*problem, *run, false, count);
  state.counters["solution_out_kb"] =
      static_cast<double>(fs::file_size(fs::path(dir) / "solution.out")) / 1024.0;
}
BENCHMARK(BM_ResultFiles)->Arg(0)->Arg(1)->ArgName("large")->Unit(benchmark::kMillisecond);

}  // namespace
