// Row parsing of a large table: the import reads every row through these parsers. Each is
// timed beside one scan of the same rows' fields (CountFields, counter "ratio"): the floor of
// any parse that has to find the separators.
#include <benchmark/benchmark.h>

#include <array>
#include <string>
#include <vector>

#include "common/text/sprintf.h"
#include "common/table/text_table.h"
#include "common/testing/bench_support.h"
#include "common/text/line_fields.h"

namespace {

// Baseline for every parser here: counts the fields of each row and returns the sum, so the scan
// has a result that is used.
int ScanFields(const std::vector<std::string>& rows) {
  int fields = 0;
  for (const std::string& row : rows) fields += common::CountFields(row, ',');
  return fields;
}

// Rows use the station table's layout, two texts then three numbers. For i = 8 the row is
// "Charging station 8,ST8,151,1242.5,1" (150 + 8 % 7, 1234.5 + 8, 0.125 * 8).
std::vector<std::string> StationRows(int count) {
  std::vector<std::string> rows;
  rows.reserve(static_cast<size_t>(count));
  for (int i = 0; i < count; ++i) {
    rows.push_back(common::Sprintf("Charging station %d,ST%d,%g,%g,%g", i, i, 150.0 + i % 7, 1234.5 + i,
                                   0.125 * (i % 11)));
  }
  return rows;
}

void BM_ParseLineStations(benchmark::State& state) {
  const std::vector<std::string> rows = StationRows(static_cast<int>(state.range(0)));
  std::string full, shortName;
  float power = 0, capital = 0, operating = 0;
  // Targets follow the type string "ssfff" in order, two strings then three floats, and every row
  // overwrites the same five variables.
  const std::array<common::FieldTarget, 5> targets = {&full, &shortName, &power, &capital, &operating};
  bench_support::PairedTimer timer;
  for (auto _ : state) {
    timer.Baseline([&] { benchmark::DoNotOptimize(ScanFields(rows)); });
    int ok = 0;
    timer.Work(state, [&] {
      // A row counts only if all five fields parsed; the count goes to DoNotOptimize so the parse
      // loop cannot be dropped.
      for (const std::string& row : rows) ok += common::ParseLine(row, "ssfff", targets, ',') == 5;
    });
    benchmark::DoNotOptimize(ok);
  }
  timer.Report(state);
  state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_ParseLineStations)->Arg(100000)->UseManualTime()->Unit(benchmark::kMillisecond);

void BM_ReadFloatMasRows(benchmark::State& state) {
  std::vector<std::string> rows;
  for (int i = 0; i < state.range(0); ++i) {
    std::string row;
    // Twenty numbers per row, with a comma before all but the first; for i = 3 the row runs
    // 3,3.5,4 up to 12.5.
    for (int k = 0; k < 20; ++k) common::AppendSprintf(row, "%s%g", k ? "," : "", 0.5 * k + i);
    rows.push_back(row);
  }
  std::array<float, 20> values{};
  bench_support::PairedTimer timer;
  for (auto _ : state) {
    timer.Baseline([&] { benchmark::DoNotOptimize(ScanFields(rows)); });
    int ok = 0;
    timer.Work(state, [&] {
      for (const std::string& row : rows) ok += common::ReadFloatMas(row, 20, values, ',') == 20;
    });
    benchmark::DoNotOptimize(ok);
  }
  timer.Report(state);
  // Items are rows, so the reported rate is rows per second over all iterations.
  state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_ReadFloatMasRows)->Arg(100000)->UseManualTime()->Unit(benchmark::kMillisecond);

}  // namespace
