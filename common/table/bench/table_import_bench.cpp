// Reading a station-like table (3,000 and 100,000 rows) through the validated row reader and
// through ImportStations, each beside the time of merely reading the same file's lines once
// (counter "ratio"). The ratio is the cost of counting, parsing, checking and storing a row.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <filesystem>
#include <map>
#include <optional>
#include <string>

#include "common/table/problem_base.h"
#include "common/table/station.h"
#include "common/table/table_lines.h"
#include "common/table/text_table.h"
#include "common/testing/bench_support.h"
#include "platform/files.h"

namespace {

// The data directory of a "stations.txt" of `rows` rows, written once per process.
const std::string& TableDir(int rows) {
  static std::map<int, std::string> dirs;
  auto [it, added] = dirs.try_emplace(rows);
  if (!added) return it->second;
  it->second = bench_support::ScratchDir() + "/stations_" + std::to_string(rows);
  std::filesystem::create_directories(it->second);
  auto file = platform::OpenFile(it->second + "/stations.txt", "w");
  std::fprintf(file.get(), "// full name,short name,power,capital cost,operating cost\n");
  for (int i = 0; i < rows; ++i) {
    std::fprintf(file.get(), "Charging station %d of the depot,CS%d,%g,%g,%g\n", i, i, 50.0 + i % 400,
                 1000.0 + i % 97 * 12.5, 20.0 + i % 13 * 0.25);
  }
  return it->second;
}

void BM_ReadLinesOnly(benchmark::State& state) {
  const int rows = static_cast<int>(state.range(0));
  const std::string path = TableDir(rows) + "/stations.txt";
  for (auto _ : state) benchmark::DoNotOptimize(bench_support::ReadLines(path));
  state.SetItemsProcessed(state.iterations() * rows);
}
BENCHMARK(BM_ReadLinesOnly)->Arg(3000)->Arg(100000)->Unit(benchmark::kMillisecond);

// The validated row reader alone: the table opened, each row read, parsed by its type string
// and checked, without creating elements or checking names.
bool ValidatedRows(const std::string& dir) {
  common::TProblemBase problem(dir);
  std::string out, line, fullName, shortName;
  common::TableLines file;
  common::TableReadContext context(problem);
  const int count = context.OpenTable("stations.txt", 1, true, file, &out);
  float power = 0, capital = 0, operating = 0;
  const common::FieldTarget targets[] = {&fullName, &shortName, &power, &capital, &operating};
  int status = 0;
  for (int i = 0; i < count; ++i) {
    context.ReadRow(line, status, true, &out);
    if (common::ParseLine(line, "ssfff", targets, ',') != 5 || !(power > 0)) return false;
  }
  return count > 0;
}

void BM_ValidatedRows(benchmark::State& state) {
  const int rows = static_cast<int>(state.range(0));
  const std::string& dir = TableDir(rows);
  bench_support::PairedTimer timer;
  for (auto _ : state) {
    timer.Baseline([&] { benchmark::DoNotOptimize(bench_support::ReadLines(dir + "/stations.txt")); });
    bool ok = false;
    timer.Work(state, [&] { ok = ValidatedRows(dir); });
    if (!ok) {
      state.SkipWithError("bad row");
      break;
    }
  }
  timer.Report(state);
  state.SetItemsProcessed(state.iterations() * rows);
}
BENCHMARK(BM_ValidatedRows)->Arg(3000)->Arg(100000)->UseManualTime()->Unit(benchmark::kMillisecond);

// The whole import: names checked for duplicates, one station object per row. The problem
// (and its stations) is destroyed after the timed import.
void BM_ImportStations(benchmark::State& state) {
  const int rows = static_cast<int>(state.range(0));
  const std::string& dir = TableDir(rows);
  bench_support::PairedTimer timer;
  for (auto _ : state) {
    timer.Baseline([&] { benchmark::DoNotOptimize(bench_support::ReadLines(dir + "/stations.txt")); });
    std::optional<common::TProblemBase> problem;
    std::string out;
    int rc = 0;
    timer.Work(state, [&] {
      problem.emplace(dir);
      rc = problem->ImportStations(',', &out);
    });
    if (rc != 0 || problem->StationCount() != rows) {
      state.SkipWithError(out.c_str());
      break;
    }
  }
  timer.Report(state);
  state.SetItemsProcessed(state.iterations() * rows);
}
BENCHMARK(BM_ImportStations)->Arg(3000)->Arg(100000)->UseManualTime()->Unit(benchmark::kMillisecond);

}  // namespace
