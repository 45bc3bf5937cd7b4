// Loading, paginating and indexing a result report of 10^4 to 10^6 lines, 50 lines a page.
// Each load builds a fresh store, and the heap gives the freed store back to the system in
// between, so the first touch of its memory is part of every measured load, as in a program
// that opens a report. Where page faults are slow (virtual machines) that dominates; with
// GLIBC_TUNABLES=glibc.malloc.trim_threshold=4000000000:glibc.malloc.mmap_threshold=4000000000
// the heap keeps its memory and the figures show the work alone.
#include <benchmark/benchmark.h>

#include <string>

#include "common/testing/bench_support.h"
#include "platform/files.h"
#include "shell/core/line_store.h"
#include "shell/core/page_breaks.h"

namespace {

constexpr int kLinesPerPage = 50;

// A report of table rows with rules and Cyrillic text in code page 1251, one file per size.
std::string ReportFile(int lineCount) {
  const std::string path = bench_support::ScratchDir() + "/report_" + std::to_string(lineCount) + ".out";
  if (platform::FileExists(path)) return path;
  std::string text;
  for (int i = 0; i < lineCount; ++i) {
    text += i % 10 == 0 ? std::string(60, '\x97') : "|\xCC\xE0\xF0\xF8\xF0\xF3\xF2 " + std::to_string(i) + "| 12.5 | 7 |";
    text += '\n';
  }
  platform::ReplaceFileContent(path, text);
  return path;
}

shell::LineStore LoadedLines(int lineCount, int& width) {
  shell::LineStore lines;
  shell::LoadReport(ReportFile(lineCount), false, lines, width);
  return lines;
}

void BM_LoadReport(benchmark::State& state) {
  const std::string path = ReportFile(static_cast<int>(state.range(0)));
  bench_support::PairedTimer timer;
  for (auto _ : state) {
    // The floor: the same bytes read from the same file.
    timer.Baseline([&] {
      std::string bytes;
      platform::ReadWholeFile(path, bytes);
      benchmark::DoNotOptimize(bytes.data());
    });
    shell::LineStore lines;
    int width = 0;
    timer.Work(state, [&] { shell::LoadReport(path, false, lines, width); });
  }
  timer.Report(state);
  state.SetItemsProcessed(state.iterations() * state.range(0));
}

void BM_Paginate(benchmark::State& state) {
  int width = 0;
  const shell::LineStore source = LoadedLines(static_cast<int>(state.range(0)), width);
  const shell::TPageBreaks breaks(U"Page", width);
  bench_support::PairedTimer timer;
  for (auto _ : state) {
    shell::LineStore lines = source;  // a fresh text each time, copied outside the timing
    timer.Baseline([&] {
      // The floor: moving every line once into a new store.
      shell::LineStore moved;
      moved.reserve(lines.size());
      for (auto& line : lines) moved.push_back(std::move(line));
      lines = std::move(moved);
    });
    timer.Work(state, [&] { benchmark::DoNotOptimize(breaks.Paginate(lines, kLinesPerPage, 1)); });
  }
  timer.Report(state);
  state.SetItemsProcessed(state.iterations() * state.range(0));
}

void BM_FindPageStarts(benchmark::State& state) {
  int width = 0;
  shell::LineStore lines = LoadedLines(static_cast<int>(state.range(0)), width);
  const shell::TPageBreaks breaks(U"Page", width);
  breaks.Paginate(lines, kLinesPerPage, 1);
  for (auto _ : state) benchmark::DoNotOptimize(shell::FindPageStarts(lines, breaks).data());
  state.SetItemsProcessed(state.iterations() * state.range(0));
}

BENCHMARK(BM_LoadReport)->RangeMultiplier(10)->Range(10000, 1000000)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Paginate)->RangeMultiplier(10)->Range(10000, 1000000)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FindPageStarts)->RangeMultiplier(10)->Range(10000, 1000000)->Unit(benchmark::kMillisecond);

}  // namespace
