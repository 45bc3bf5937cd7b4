// Import of the generated large depot (large_depot.h), each figure beside its baseline in the
// same process (counter "ratio"): the text import beside reading the same files' lines, the
// import from "battplan.json" beside the text import, and the function tables read with
// expressions (`exp`=1) beside the same tables read as plain numbers.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <optional>
#include <string>

#include "battplan/problem/problem.h"
#include "common/testing/bench_support.h"
#include "large_depot.h"
#include "platform/files.h"

namespace {

struct Depot {
  std::string textDir;
  std::string jsonDir;
  std::string error;
};

const Depot& TheDepot() {
  static const Depot depot = [] {
    Depot d;
    const std::filesystem::path base = bench_support::ScratchDir();
    const auto text = base / "text";
    const auto json = base / "json";
    battplan_bench::GenerateDepot(text);
    d.textDir = text.string();
    d.jsonDir = json.string();
    battplan::TProblem problem(d.textDir);
    if (problem.Import({}) != 0) {
      d.error = "text import: " + problem.ErrorMessage();
      return d;
    }
    if (problem.ToJsonOne() != 0) {
      d.error = "writing battplan.json failed: " + problem.ErrorMessage();
      return d;
    }
    std::filesystem::create_directories(json);
    std::filesystem::copy_file(text / "battplan.json", json / "battplan.json");
    return d;
  }();
  return depot;
}

size_t ReadTextTables(const Depot& depot) {
  size_t bytes = 0;
  for (const char* name : battplan_bench::kTextTables) bytes += bench_support::ReadLines(depot.textDir + "/" + name);
  return bytes;
}

// Imports the depot of `dir` into `problem` (made here, destroyed by the caller after the
// timing); false with the message in `error`.
bool ImportInto(std::optional<battplan::TProblem>& problem, const std::string& dir, bool fromJson,
                std::string& error) {
  problem.emplace(dir);
  if ((fromJson && problem->FromJsonOne(',') != 0) || problem->Import({}) != 0) {
    error = problem->ErrorMessage();
    return false;
  }
  benchmark::DoNotOptimize(problem->Tables().ebuses.data());
  return true;
}

void BM_ReadTextLines(benchmark::State& state) {
  const Depot& depot = TheDepot();
  size_t bytes = 0;
  for (auto _ : state) {
    bytes = ReadTextTables(depot);
    benchmark::DoNotOptimize(bytes);
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * bytes));
}
BENCHMARK(BM_ReadTextLines)->Unit(benchmark::kMillisecond);

void BM_ImportText(benchmark::State& state) {
  const Depot& depot = TheDepot();
  if (!depot.error.empty()) state.SkipWithError(depot.error.c_str());
  bench_support::PairedTimer timer;
  std::string error;
  for (auto _ : state) {
    timer.Baseline([&] { benchmark::DoNotOptimize(ReadTextTables(depot)); });
    std::optional<battplan::TProblem> problem;
    bool ok = false;
    timer.Work(state, [&] { ok = ImportInto(problem, depot.textDir, false, error); });
    if (!ok) {
      state.SkipWithError(error.c_str());
      break;
    }
  }
  timer.Report(state);
}
BENCHMARK(BM_ImportText)->UseManualTime()->Unit(benchmark::kMillisecond);

// "battplan.json" split and converted into the text tables and ".json" files, then the text
// import (json 2), beside the text import of the same depot.
void BM_ImportCombinedJson(benchmark::State& state) {
  const Depot& depot = TheDepot();
  if (!depot.error.empty()) state.SkipWithError(depot.error.c_str());
  bench_support::PairedTimer timer;
  std::string error;
  for (auto _ : state) {
    std::optional<battplan::TProblem> textProblem, jsonProblem;
    bool ok = false;
    timer.Baseline([&] { ok = ImportInto(textProblem, depot.textDir, false, error); });
    if (ok) timer.Work(state, [&] { ok = ImportInto(jsonProblem, depot.jsonDir, true, error); });
    if (!ok) {
      state.SkipWithError(error.c_str());
      break;
    }
  }
  timer.Report(state, "ratio_to_text");
}
BENCHMARK(BM_ImportCombinedJson)->UseManualTime()->Unit(benchmark::kMillisecond);

// The tables that the function readers need, read outside the timing; false with the message.
bool ImportAllButFunctions(battplan::TProblem& problem, std::string& error) {
  std::string* out = &problem.ErrorMessage();
  const int rc = [&] {
    for (auto step : {+[](battplan::TProblem& p, std::string* o) { return p.ImportStations(',', o); },
                      +[](battplan::TProblem& p, std::string* o) { return p.ImportBatteries(',', o); },
                      +[](battplan::TProblem& p, std::string* o) { return p.ImportBuses(',', o); },
                      +[](battplan::TProblem& p, std::string* o) { return p.ImportRoutes(',', o); },
                      +[](battplan::TProblem& p, std::string* o) { return p.ImportTrips(',', o); },
                      +[](battplan::TProblem& p, std::string* o) { return p.ImportFleet(',', o); },
                      +[](battplan::TProblem& p, std::string* o) { return p.CheckTripUse(o); }}) {
      if (const int code = step(problem, out); code != 0) return code;
    }
    return 0;
  }();
  if (rc != 0) error = *out;
  return rc == 0;
}

// "fbatteries.txt" and "febuses.txt" read into a problem that holds the other tables.
bool ReadFunctionTables(battplan::TProblem& problem, bool expressions, std::string& error) {
  battplan::ImportOptions options;
  options.expressions = expressions;
  std::string* out = &problem.ErrorMessage();
  if (problem.ImportBatteryFunctions(options, out) != 0 || problem.ImportEBusFunctions(options, out) != 0) {
    error = *out;
    return false;
  }
  return true;
}

// The same function tables (plain numbers) read with `exp`=1, each field through the
// expression evaluator, beside reading them with `exp`=0. Each reading fills a problem of
// its own, so no earlier functions are destroyed inside the timing.
void BM_FunctionTablesWithExpressions(benchmark::State& state) {
  const Depot& depot = TheDepot();
  if (!depot.error.empty()) state.SkipWithError(depot.error.c_str());
  bench_support::PairedTimer timer;
  std::string error;
  for (auto _ : state) {
    std::optional<battplan::TProblem> plain(depot.textDir), withExp(depot.textDir);
    bool ok = ImportAllButFunctions(*plain, error) && ImportAllButFunctions(*withExp, error);
    if (ok) timer.Baseline([&] { ok = ReadFunctionTables(*plain, false, error); });
    if (ok) timer.Work(state, [&] { ok = ReadFunctionTables(*withExp, true, error); });
    if (!ok) {
      state.SkipWithError(error.c_str());
      break;
    }
  }
  timer.Report(state, "ratio_to_plain");
}
BENCHMARK(BM_FunctionTablesWithExpressions)->UseManualTime()->Unit(benchmark::kMillisecond);

}  // namespace
