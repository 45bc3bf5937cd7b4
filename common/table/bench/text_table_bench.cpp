// Row parsing of a large table: the import reads every row through these parsers.
#include <benchmark/benchmark.h>

#include <array>
#include <string>
#include <vector>

#include "common/text/sprintf.h"
#include "common/table/text_table.h"

namespace {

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
  const std::array<common::FieldTarget, 5> targets = {&full, &shortName, &power, &capital, &operating};
  for (auto _ : state) {
    int ok = 0;
    for (const std::string& row : rows) ok += common::ParseLine(row, "ssfff", targets, ',') == 5;
    benchmark::DoNotOptimize(ok);
  }
  state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_ParseLineStations)->Arg(100000)->Unit(benchmark::kMillisecond);

void BM_ReadFloatMasRows(benchmark::State& state) {
  std::vector<std::string> rows;
  for (int i = 0; i < state.range(0); ++i) {
    std::string row;
    for (int k = 0; k < 20; ++k) common::AppendSprintf(row, "%s%g", k ? "," : "", 0.5 * k + i);
    rows.push_back(row);
  }
  std::array<float, 20> values{};
  for (auto _ : state) {
    int ok = 0;
    for (const std::string& row : rows) ok += common::ReadFloatMas(row, 20, values, ',') == 20;
    benchmark::DoNotOptimize(ok);
  }
  state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_ReadFloatMasRows)->Arg(100000)->Unit(benchmark::kMillisecond);

}  // namespace
