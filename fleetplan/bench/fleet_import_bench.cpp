// Import of the generated large city (large_city.h) from its text tables and
// from "problem.json", beside the time of merely reading the same files' lines,
// and the writers of the text tables and of the JSON twins.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <string>

#include "fleetplan/problem.h"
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
    const auto base = std::filesystem::temp_directory_path() / "ebus_bench_fleet_city";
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

size_t ReadLines(const std::string& path) {
  auto file = platform::OpenFile(path, "r");
  std::string line;
  size_t bytes = 0;
  while (platform::ReadLine(file.get(), line)) bytes += line.size() + 1;
  return bytes;
}

void BM_ReadTextLines(benchmark::State& state) {
  const City& city = TheCity();
  size_t bytes = 0;
  for (auto _ : state) {
    bytes = 0;
    for (const char* name : fleet_bench::kTextTables) bytes += ReadLines(city.textDir + "/" + name);
    benchmark::DoNotOptimize(bytes);
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * bytes));
}
BENCHMARK(BM_ReadTextLines)->Unit(benchmark::kMillisecond);

void BM_ImportText(benchmark::State& state) {
  const City& city = TheCity();
  if (!city.error.empty()) state.SkipWithError(city.error.c_str());
  for (auto _ : state) {
    fleetplan::TProblem problem(city.textDir);
    if (problem.Import(',') != 0) state.SkipWithError(problem.ErrorMessage().c_str());
    benchmark::DoNotOptimize(problem.Routes().data());
  }
}
BENCHMARK(BM_ImportText)->Unit(benchmark::kMillisecond);

void BM_ReadCombinedJsonLines(benchmark::State& state) {
  const City& city = TheCity();
  if (!city.error.empty()) state.SkipWithError(city.error.c_str());
  size_t bytes = 0;
  for (auto _ : state) {
    bytes = ReadLines(city.jsonDir + "/problem.json");
    benchmark::DoNotOptimize(bytes);
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * bytes));
}
BENCHMARK(BM_ReadCombinedJsonLines)->Unit(benchmark::kMillisecond);

// "problem.json" split, converted into text tables, then the text import (json
// 2).
void BM_ImportCombinedJson(benchmark::State& state) {
  const City& city = TheCity();
  if (!city.error.empty()) state.SkipWithError(city.error.c_str());
  for (auto _ : state) {
    fleetplan::TProblem problem(city.jsonDir);
    if (problem.FromJsonAll(',') != 0 || problem.Import(',') != 0)
      state.SkipWithError(problem.ErrorMessage().c_str());
    benchmark::DoNotOptimize(problem.Routes().data());
  }
}
BENCHMARK(BM_ImportCombinedJson)->Unit(benchmark::kMillisecond);

// The imported city written into its own output directory, as text tables or as
// the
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
  const auto out = std::filesystem::temp_directory_path() / "ebus_bench_fleet_city" / outName;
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
