// Import of the generated large city (large_city.h) from its text tables and from
// "problem.json", each beside its baseline in the same process (counter "ratio"): the text
// import beside reading the same files' lines once, the JSON import beside the text import.
// Then the writers of the text tables and of the JSON twins.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <optional>
#include <string>

#include "common/testing/bench_support.h"
#include "fleetplan/problem/problem.h"
#include "large_city.h"
#include "platform/files.h"

namespace {

struct City {
  std::string textDir;
  std::string jsonDir;
  std::string error;
};

const City& TheCity() {
  static const City city = [] {
    City c;
    const std::filesystem::path base = bench_support::ScratchDir();
    const auto text = base / "text";
    const auto json = base / "json";
    fleet_bench::GenerateCity(text);
    c.textDir = text.string();
    c.jsonDir = json.string();
    fleetplan::TProblem problem(c.textDir);
    if (problem.Import(',') != 0) {
      c.error = "text import: " + problem.ErrorMessage();
      return c;
    }
    if (problem.ToJsonOne() != 0) {
      c.error = "writing problem.json failed";
      return c;
    }
    std::filesystem::remove_all(json);
    std::filesystem::create_directories(json);
    std::filesystem::copy_file(text / "problem.json", json / "problem.json");
    return c;
  }();
  return city;
}

size_t ReadTextTables(const City& city) {
  size_t bytes = 0;
  for (const char* name : fleet_bench::kTextTables) bytes += bench_support::ReadLines(city.textDir + "/" + name);
  return bytes;
}

void BM_ReadTextLines(benchmark::State& state) {
  const City& city = TheCity();
  size_t bytes = 0;
  for (auto _ : state) {
    bytes = ReadTextTables(city);
    benchmark::DoNotOptimize(bytes);
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * bytes));
}
BENCHMARK(BM_ReadTextLines)->Unit(benchmark::kMillisecond);

// Imports the city of `dir` into `problem` (made here, destroyed by the caller after the
// timing); false with the message in `error`.
bool ImportInto(std::optional<fleetplan::TProblem>& problem, const std::string& dir, bool fromJson,
                std::string& error) {
  problem.emplace(dir);
  if ((fromJson && problem->FromJsonAll(',') != 0) || problem->Import(',') != 0) {
    error = problem->ErrorMessage();
    return false;
  }
  benchmark::DoNotOptimize(problem->Routes().data());
  return true;
}

void BM_ImportText(benchmark::State& state) {
  const City& city = TheCity();
  if (!city.error.empty()) state.SkipWithError(city.error.c_str());
  bench_support::PairedTimer timer;
  std::string error;
  for (auto _ : state) {
    timer.Baseline([&] { benchmark::DoNotOptimize(ReadTextTables(city)); });
    std::optional<fleetplan::TProblem> problem;
    bool ok = false;
    timer.Work(state, [&] { ok = ImportInto(problem, city.textDir, false, error); });
    if (!ok) {
      state.SkipWithError(error.c_str());
      break;
    }
  }
  timer.Report(state);
}
BENCHMARK(BM_ImportText)->UseManualTime()->Unit(benchmark::kMillisecond);

void BM_ReadCombinedJsonLines(benchmark::State& state) {
  const City& city = TheCity();
  if (!city.error.empty()) state.SkipWithError(city.error.c_str());
  size_t bytes = 0;
  for (auto _ : state) {
    bytes = bench_support::ReadLines(city.jsonDir + "/problem.json");
    benchmark::DoNotOptimize(bytes);
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * bytes));
}
BENCHMARK(BM_ReadCombinedJsonLines)->Unit(benchmark::kMillisecond);

// "problem.json" split, converted into text tables, then the text import (json 2), beside
// the text import of the same city.
void BM_ImportCombinedJson(benchmark::State& state) {
  const City& city = TheCity();
  if (!city.error.empty()) state.SkipWithError(city.error.c_str());
  bench_support::PairedTimer timer;
  std::string error;
  for (auto _ : state) {
    std::optional<fleetplan::TProblem> textProblem, jsonProblem;
    bool ok = false;
    timer.Baseline([&] { ok = ImportInto(textProblem, city.textDir, false, error); });
    if (ok) timer.Work(state, [&] { ok = ImportInto(jsonProblem, city.jsonDir, true, error); });
    if (!ok) {
      state.SkipWithError(error.c_str());
      break;
    }
  }
  timer.Report(state, "ratio_to_text");
}
BENCHMARK(BM_ImportCombinedJson)->UseManualTime()->Unit(benchmark::kMillisecond);

// The imported city written into its own output directory, as text tables or as the
// ".json" files with "problem.json".
void WriteCity(benchmark::State& state, const char* outName, int (*write)(fleetplan::TProblem&)) {
  const City& city = TheCity();
  if (!city.error.empty()) {
    state.SkipWithError(city.error.c_str());
    return;
  }
  fleetplan::TProblem problem(city.textDir);
  if (problem.Import(',') != 0) {
    state.SkipWithError(problem.ErrorMessage().c_str());
    return;
  }
  const auto out = std::filesystem::path(bench_support::ScratchDir()) / outName;
  std::filesystem::create_directories(out);
  problem.DataDir() = out.string();
  for (auto _ : state) {
    if (write(problem) != 0) state.SkipWithError(problem.ErrorMessage().c_str());
  }
}

void BM_WriteTextTables(benchmark::State& state) {
  WriteCity(state, "out_text", [](fleetplan::TProblem& p) { return p.ToTextFiles(','); });
}
BENCHMARK(BM_WriteTextTables)->Unit(benchmark::kMillisecond);

void BM_WriteJson(benchmark::State& state) {
  WriteCity(state, "out_json", [](fleetplan::TProblem& p) { return p.ToJsonOne(); });
}
BENCHMARK(BM_WriteJson)->Unit(benchmark::kMillisecond);

}  // namespace
