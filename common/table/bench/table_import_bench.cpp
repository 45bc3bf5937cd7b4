// Reading a 100,000-row station-like table through the validated row reader, beside the
// time of merely reading the same file's lines. The ratio of the two is the cost of
// parsing, checking and storing a row.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <filesystem>
#include <string>

#include "common/table/problem_base.h"
#include "common/text/sprintf.h"
#include "common/table/text_table.h"
#include "platform/files.h"

namespace {

constexpr int kRows = 100000;

const std::string& TableDir() {
  static const std::string dir = [] {
    auto path = std::filesystem::temp_directory_path() / "ebus_bench_stations";
    std::filesystem::create_directories(path);
    auto file = platform::OpenFile((path / "stations.txt").string(), "w");
    std::fprintf(file.get(), "// full name,short name,power,capital cost,operating cost\n");
    for (int i = 0; i < kRows; ++i) {
      std::fprintf(file.get(), "Charging station %d of the depot,CS%d,%g,%g,%g\n", i, i,
                   50.0 + i % 400, 1000.0 + i % 97 * 12.5, 20.0 + i % 13 * 0.25);
    }
    return path.string();
  }();
  return dir;
}

void BM_ReadLinesOnly(benchmark::State& state) {
  const std::string path = TableDir() + "/stations.txt";
  for (auto _ : state) {
    auto file = platform::OpenFile(path, "r");
    std::string line;
    size_t bytes = 0;
    while (platform::ReadLine(file.get(), line)) bytes += line.size();
    benchmark::DoNotOptimize(bytes);
  }
  state.SetItemsProcessed(state.iterations() * kRows);
}
BENCHMARK(BM_ReadLinesOnly)->Unit(benchmark::kMillisecond);

// The validated row reader alone: each row read, parsed by its type string and checked,
// without creating elements or checking names.
void BM_ValidatedRows(benchmark::State& state) {
  for (auto _ : state) {
    common::TProblemBase problem(TableDir());
    std::string out, line, fullName, shortName;
    platform::FilePtr file;
    const int count = problem.OpenTable("stations.txt", 1, file, &out);
    float power = 0, capital = 0, operating = 0;
    const common::FieldTarget targets[] = {&fullName, &shortName, &power, &capital, &operating};
    int status = 0;
    for (int i = 0; i < count; ++i) {
      problem.ReadRow(file.get(), line, status, true, &out);
      if (common::ParseLine(line, "ssfff", targets, ',') != 5 || !(power > 0)) {
        state.SkipWithError("bad row");
        break;
      }
    }
    benchmark::DoNotOptimize(power);
  }
  state.SetItemsProcessed(state.iterations() * kRows);
}
BENCHMARK(BM_ValidatedRows)->Unit(benchmark::kMillisecond);

void BM_ImportStations(benchmark::State& state) {
  for (auto _ : state) {
    common::TProblemBase problem(TableDir());
    std::string out;
    if (problem.ImportStations(',', &out) != 0) state.SkipWithError(out.c_str());
    benchmark::DoNotOptimize(problem.Stations().data());
  }
  state.SetItemsProcessed(state.iterations() * kRows);
}
BENCHMARK(BM_ImportStations)->Unit(benchmark::kMillisecond);

}  // namespace
