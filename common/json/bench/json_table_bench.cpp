// JSON tables of a large city: writing the objects, converting a table back into text rows,
// and splitting a combined file. Bytes per second should stay flat as the table grows.
#include <benchmark/benchmark.h>

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "common/json/json_combined.h"
#include "common/json/json_to_text.h"
#include "common/json/json_writer.h"
#include "common/testing/bench_support.h"
#include "platform/files.h"
#include "common/text/sprintf.h"
#include "platform/clock.h"

// Passed to posix_spawn so that the child started by FreshProcessNs inherits this process's
// environment.
extern char** environ;

namespace {

// Each route object holds kStops entries in "s_r" and "l_r", and always three in "B_r" and
// "nbo_rb", so the table's size grows linearly with `routes`.
constexpr int kStops = 40;

// A routes table of `routes` objects, kStops stops each.
std::string RoutesTable(int routes) {
  // The stop and length vectors are allocated once and overwritten for every route, so the loop
  // measures writing the JSON rather than building the inputs.
  std::string text = common::JsonTableStart("R");
  std::vector<std::string> stops(kStops);
  std::vector<float> lengths(kStops);
  std::vector<std::string> buses = {"EB1", "EB2", "EB3"};
  std::vector<int32_t> counts = {2, 3, 1};
  for (int r = 0; r < routes; ++r) {
    for (int s = 0; s < kStops; ++s) {
      // Stop names repeat every 5000 values and stay short: route 2, stop 3 gives (14 + 3) % 5000
      // = 17, so "S17".
      stops[static_cast<size_t>(s)] = common::Sprintf("S%d", (r * 7 + s) % 5000);
      // Lengths cycle through nine values, from 0.1 (s % 9 == 0) to 2.1 (s % 9 == 8).
      lengths[static_cast<size_t>(s)] = 0.25f * static_cast<float>(s % 9) + 0.1f;
    }
    // The separator goes before every object except the first, so no separator trails the last
    // object.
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

// Scalar fields come first, then array fields, each with a type letter. RoutesTable writes no
// "dm_rb", so every conversion meets this listed field absent from every object.
const common::JsonFields kRouteFields{
    {{"fn_r", 's'}, {"sn_r", 's'}, {"w_r", 'f'}, {"ut_r", 'f'}},
    {{"s_r", 's'}, {"l_r", 'f'}, {"B_r", 's'}, {"nbo_rb", 'i'}, {"dm_rb", 'f', false}}};

void BM_WriteRoutesTable(benchmark::State& state) {
  size_t bytes = 0;
  for (auto _ : state) {
    std::string text = RoutesTable(static_cast<int>(state.range(0)));
    bytes = text.size();
    benchmark::DoNotOptimize(text.data());
    // Freeing a large string is not part of writing it, so it happens while the timer is paused.
    state.PauseTiming();  // the text is freed outside the measured time
    text = std::string();
    state.ResumeTiming();
  }
  // RoutesTable is deterministic, so the size from the last iteration holds for every iteration.
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * bytes));
}
BENCHMARK(BM_WriteRoutesTable)->Arg(300)->Arg(1200)->Arg(4800)->Unit(benchmark::kMillisecond);

void BM_ConvertRoutesTable(benchmark::State& state) {
  const std::string json = RoutesTable(static_cast<int>(state.range(0)));
  std::string lines, message;
  for (auto _ : state) {
    lines.clear();
    // A nonzero code stops this benchmark and reports the converter's own message.
    const int rc = common::JsonTextToText(json, lines, kRouteFields, ',', true, message);
    if (rc != 0) state.SkipWithError(message.c_str());
    benchmark::DoNotOptimize(lines.data());
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * json.size()));
}
BENCHMARK(BM_ConvertRoutesTable)->Arg(300)->Arg(1200)->Arg(4800)->Unit(benchmark::kMillisecond);

// One route with many stops: a single long object and very long lines.
std::string LongRecord(int values) {
  // Values rise by 0.5: with 10000 values the last one is 4999.5.
  std::vector<float> v(static_cast<size_t>(values));
  for (size_t i = 0; i < v.size(); ++i) v[i] = static_cast<float>(i) * 0.5f;
  std::string json;
  common::AppendJsonObject(json, {{"sn", std::string("X")}}, {{"v", v}});
  return json;
}

const common::JsonFields kLongRecordFields{{{"sn", 's'}}, {{"v", 'f'}}};

// The warm loops and the child process share this function, so the fresh-process ratio compares
// identical work.
int ConvertLongRecord(const std::string& json, std::string& lines) {
  std::string message;
  lines.clear();
  const int rc = common::JsonTextToText(json, lines, kLongRecordFields, ',', false, message);
  benchmark::DoNotOptimize(lines.data());
  return rc;
}

void BM_ConvertOneLongRecord(benchmark::State& state) {
  const std::string json = LongRecord(static_cast<int>(state.range(0)));
  std::string lines;
  for (auto _ : state) ConvertLongRecord(json, lines);
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * json.size()));
}
BENCHMARK(BM_ConvertOneLongRecord)->Arg(10000)->Arg(160000)->Unit(benchmark::kMillisecond);

// The same conversion as the first work of a fresh process, as a program that converts one
// file meets it: its heap still empty, every page it touches new. Each iteration starts this
// program anew (kConvertOnce), which reads the record from a file, times the conversion
// alone and writes the nanoseconds to its standard output. The baseline is the conversion
// of the same record here, warm.
constexpr std::string_view kConvertOnce = "--convert-once";

// The file is read before the clock starts, so only the conversion is timed. The exit code is 1 on
// a read failure or a nonzero conversion result, and FreshProcessNs treats either as -1.
int ConvertOnceInFreshProcess(const char* path) {
  std::string json;
  if (!platform::ReadWholeFile(path, json)) return 1;
  std::string lines;
  const int64_t start = platform::NowNs();
  const int rc = ConvertLongRecord(json, lines);
  const int64_t ns = platform::NowNs() - start;
  std::printf("%lld\n", static_cast<long long>(ns));
  return rc == 0 ? 0 : 1;
}

// Runs this program with kConvertOnce on `path`; the child's time in nanoseconds, -1 on a
// failure.
int64_t FreshProcessNs(const std::string& path) {
  // The write end becomes the child's stdout via dup2, which leaves that descriptor open across
  // exec. O_CLOEXEC closes the originals in the child, so the parent's read reaches EOF once the
  // child exits.
  int fds[2];
  if (pipe2(fds, O_CLOEXEC) != 0) return -1;
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_adddup2(&actions, fds[1], STDOUT_FILENO);
  posix_spawn_file_actions_addclose(&actions, fds[0]);
  // The benchmark respawns its own executable. Reading "/proc/self/exe" ties this code to Linux.
  std::string self = std::filesystem::read_symlink("/proc/self/exe").string();
  std::string flag(kConvertOnce);
  std::string file = path;
  char* argv[] = {self.data(), flag.data(), file.data(), nullptr};
  pid_t pid = 0;
  const int spawned = posix_spawn(&pid, self.c_str(), &actions, nullptr, argv, environ);
  posix_spawn_file_actions_destroy(&actions);
  // The parent must close its write end before reading, or the read loop would never see EOF.
  close(fds[1]);
  std::string out;
  char buffer[64];
  // Reads until EOF, because the child may write its single line of nanoseconds in more than one
  // chunk.
  for (ssize_t n; (n = read(fds[0], buffer, sizeof buffer)) > 0;) out.append(buffer, static_cast<size_t>(n));
  close(fds[0]);
  // The spawn result is checked only after the pipe is drained and closed, so a failed spawn leaks
  // neither descriptor.
  if (spawned != 0) return -1;
  int status = 0;
  waitpid(pid, &status, 0);
  // A crash, a signal or a nonzero exit gives -1. Otherwise the child's first line is parsed as
  // the nanosecond count.
  if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) return -1;
  return std::atoll(out.c_str());
}

void BM_ConvertOneLongRecordFreshProcess(benchmark::State& state) {
  const std::string json = LongRecord(static_cast<int>(state.range(0)));
  // The file name includes the argument, so each record size gets its own file.
  const std::string path = bench_support::ScratchDir() + "/record_" + std::to_string(state.range(0)) + ".json";
  {
    platform::FilePtr file = platform::OpenFile(path, "wb");
    std::fwrite(json.data(), 1, json.size(), file.get());
  }
  std::string lines;
  int64_t freshNs = 0, warmNs = 0;
  for (auto _ : state) {
    const int64_t ns = FreshProcessNs(path);
    if (ns < 0) {
      state.SkipWithError("the fresh process failed");
      break;
    }
    // Under manual time the reported time is only the child's conversion, without its process
    // start-up.
    state.SetIterationTime(static_cast<double>(ns) * 1e-9);
    freshNs += ns;
    // A warm conversion of the same record runs in the same iteration. It feeds the counters but
    // not the manual time.
    const int64_t start = platform::NowNs();
    ConvertLongRecord(json, lines);
    warmNs += platform::NowNs() - start;
  }
  if (warmNs > 0) {
    // A ratio of, for example, 30 ms fresh against 10 ms warm reports 3, meaning a cold process
    // converts three times slower.
    state.counters["fresh_over_warm"] = static_cast<double>(freshNs) / static_cast<double>(warmNs);
    // Average warm conversion time per iteration, in milliseconds.
    state.counters["warm_ms"] = static_cast<double>(warmNs) * 1e-6 / static_cast<double>(state.iterations());
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * json.size()));
}
BENCHMARK(BM_ConvertOneLongRecordFreshProcess)
    ->Arg(10000)
    ->Arg(160000)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);

void BM_SplitCombinedFile(benchmark::State& state) {
  const std::filesystem::path dir =
      std::filesystem::path(bench_support::ScratchDir()) / ("split_" + std::to_string(state.range(0)));
  std::filesystem::create_directories(dir);
  const std::string table = RoutesTable(static_cast<int>(state.range(0)));
  std::vector<common::JsonTable> tables;
  std::string combined = "{\n";
  // Eight copies of the same table are stored under the keys "table 0" to "table 7", each destined
  // for its own file t0.json to t7.json.
  for (int t = 0; t < 8; ++t) {
    const std::string key = "table " + std::to_string(t);
    tables.push_back({key, common::Sprintf("t%d.json", t), true});
    // A comma goes before every key except the first, keeping the combined object valid JSON.
    combined += (t ? ",\n\"" : "\"") + key + "\": \n" + table;
  }
  combined += "\n}\n";
  {
    platform::FilePtr file = platform::OpenFile((dir / "all.json").string(), "wb");
    std::fwrite(combined.data(), 1, combined.size(), file.get());
  }
  std::string message;
  for (auto _ : state) {
    // Each iteration splits the same file again and rewrites the same eight output files.
    if (common::SplitJsonFile(dir.string(), "all.json", tables, message) != 0) state.SkipWithError(message.c_str());
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * combined.size()));
  std::filesystem::remove_all(dir);
}
BENCHMARK(BM_SplitCombinedFile)->Arg(300)->Arg(1200)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
  // The child mode is checked before benchmark::Initialize, so its flag is never reported as an
  // unrecognized argument. Comparing with the string_view compares the text itself.
  if (argc == 3 && argv[1] == kConvertOnce) return ConvertOnceInFreshProcess(argv[2]);
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
