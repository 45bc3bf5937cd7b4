// JSON tables of a large city: writing the objects, converting a table back into text rows,
// and splitting a combined file. Bytes per second should stay flat as the table grows.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "common/json/json_combined.h"
#include "common/json/json_to_text.h"
#include "common/json/json_writer.h"
#include "common/testing/bench_support.h"
#include "platform/files.h"
#include "common/text/sprintf.h"

namespace {

constexpr int kStops = 40;

// A routes table of `routes` objects, kStops stops each.
std::string RoutesTable(int routes) {
  std::string text = common::JsonTableStart("R");
  std::vector<std::string> stops(kStops);
  std::vector<float> lengths(kStops);
  std::vector<std::string> buses = {"EB1", "EB2", "EB3"};
  std::vector<int32_t> counts = {2, 3, 1};
  for (int r = 0; r < routes; ++r) {
    for (int s = 0; s < kStops; ++s) {
      stops[static_cast<size_t>(s)] = common::Sprintf("S%d", (r * 7 + s) % 5000);
      lengths[static_cast<size_t>(s)] = 0.25f * static_cast<float>(s % 9) + 0.1f;
    }
    if (r > 0) text += common::kJsonObjectSeparator;
    common::AppendJsonObject(text,
                             {{"fn_r", common::Sprintf("Route number %d", r)},
                              {"sn_r", common::Sprintf("R%d", r)},
                              {"w_r", 1.5f},
                              {"ut_r", 18.25f}},
                             {{"s_r", stops}, {"l_r", lengths}, {"B_r", buses}, {"nbo_rb", counts}});
  }
  text += common::kJsonTableEnd;
  return text;
}

const common::JsonFields kRouteFields{
    {{"fn_r", 's'}, {"sn_r", 's'}, {"w_r", 'f'}, {"ut_r", 'f'}},
    {{"s_r", 's'}, {"l_r", 'f'}, {"B_r", 's'}, {"nbo_rb", 'i'}, {"dm_rb", 'f', false}}};

void BM_WriteRoutesTable(benchmark::State& state) {
  size_t bytes = 0;
  for (auto _ : state) {
    std::string text = RoutesTable(static_cast<int>(state.range(0)));
    bytes = text.size();
    benchmark::DoNotOptimize(text.data());
    state.PauseTiming();  // the text is freed outside the measured time
    text = std::string();
    state.ResumeTiming();
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * bytes));
}
BENCHMARK(BM_WriteRoutesTable)->Arg(300)->Arg(1200)->Arg(4800)->Unit(benchmark::kMillisecond);

void BM_ConvertRoutesTable(benchmark::State& state) {
  const std::string json = RoutesTable(static_cast<int>(state.range(0)));
  std::string lines, message;
  for (auto _ : state) {
    lines.clear();
    const int rc = common::JsonTextToText(json, lines, kRouteFields, ',', true, message);
    if (rc != 0) state.SkipWithError(message.c_str());
    benchmark::DoNotOptimize(lines.data());
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * json.size()));
}
BENCHMARK(BM_ConvertRoutesTable)->Arg(300)->Arg(1200)->Arg(4800)->Unit(benchmark::kMillisecond);

// One route with many stops: a single long object and very long lines.
void BM_ConvertOneLongRecord(benchmark::State& state) {
  std::vector<float> values(static_cast<size_t>(state.range(0)));
  for (size_t i = 0; i < values.size(); ++i) values[i] = static_cast<float>(i) * 0.5f;
  std::string json;
  common::AppendJsonObject(json, {{"sn", std::string("X")}}, {{"v", values}});
  const common::JsonFields fields{{{"sn", 's'}}, {{"v", 'f'}}};
  std::string lines, message;
  for (auto _ : state) {
    lines.clear();
    common::JsonTextToText(json, lines, fields, ',', false, message);
    benchmark::DoNotOptimize(lines.data());
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * json.size()));
}
BENCHMARK(BM_ConvertOneLongRecord)->Arg(10000)->Arg(160000)->Unit(benchmark::kMillisecond);

void BM_SplitCombinedFile(benchmark::State& state) {
  const std::filesystem::path dir =
      std::filesystem::path(bench_support::ScratchDir()) / ("split_" + std::to_string(state.range(0)));
  std::filesystem::create_directories(dir);
  const std::string table = RoutesTable(static_cast<int>(state.range(0)));
  std::vector<common::JsonTable> tables;
  std::string combined = "{\n";
  for (int t = 0; t < 8; ++t) {
    const std::string key = "table " + std::to_string(t);
    tables.push_back({key, common::Sprintf("t%d.json", t), true});
    combined += (t ? ",\n\"" : "\"") + key + "\": \n" + table;
  }
  combined += "\n}\n";
  {
    platform::FilePtr file = platform::OpenFile((dir / "all.json").string(), "wb");
    std::fwrite(combined.data(), 1, combined.size(), file.get());
  }
  std::string message;
  for (auto _ : state) {
    if (common::SplitJsonFile(dir.string(), "all.json", tables, message) != 0) state.SkipWithError(message.c_str());
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * combined.size()));
  std::filesystem::remove_all(dir);
}
BENCHMARK(BM_SplitCombinedFile)->Arg(300)->Arg(1200)->Unit(benchmark::kMillisecond);

}  // namespace
