#pragma once
// Helpers of the benchmark programs: a scratch folder of their own, and the timing of a
// piece of work beside its baseline in the same process, so that one run prints the ratio.
#include <benchmark/benchmark.h>

#include <cstddef>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <system_error>

#include "platform/clock.h"
#include "platform/directories.h"
#include "platform/files.h"

namespace bench_support {

// This process's own folder under the temporary directory, made on first use and removed,
// with everything in it, when the process ends. Two benchmark processes never share one.
inline const std::string& ScratchDir() {
  struct Folder {
    std::string path = platform::MakeTempDirectory("ebus_bench_");
    Folder() {
      if (path.empty()) {
        std::fprintf(stderr, "cannot create a temporary folder\n");
        std::exit(1);
      }
    }
    ~Folder() {
      std::error_code ec;
      std::filesystem::remove_all(path, ec);
    }
  };
  static const Folder folder;
  return folder.path;
}

// Reads a file line by line, as an import does, and returns the bytes read: the baseline of
// the table imports.
inline size_t ReadLines(const std::string& path) {
  auto file = platform::OpenFile(path, "r");
  std::string line;
  size_t bytes = 0;
  while (platform::ReadLine(file.get(), line)) bytes += line.size() + 1;
  return bytes;
}

// Times each iteration's work and, beside it, the baseline: the honest floor of the same
// work on the same data (for example reading the lines of the files that an import reads).
// Benchmarks using it run with UseManualTime(): the reported time is the work alone, so
// whatever the work built can be destroyed after it is timed, outside the measured time.
// Report() adds the counters "ratio" (work / baseline) and "baseline_ms" per iteration.
class PairedTimer {
 public:
  template <class F>
  void Baseline(F&& f) {
    baselineNs_ += Elapsed(f);
    ++baselineRuns_;
  }
  // Times the work and hands its time to the state as this iteration's time.
  template <class F>
  void Work(benchmark::State& state, F&& f) {
    const int64_t ns = Elapsed(f);
    workNs_ += ns;
    ++workRuns_;
    state.SetIterationTime(static_cast<double>(ns) * 1e-9);
  }
  void Report(benchmark::State& state, const char* ratioName = "ratio") const {
    if (workRuns_ == 0 || baselineRuns_ == 0 || baselineNs_ <= 0) return;
    const double work = static_cast<double>(workNs_) / static_cast<double>(workRuns_);
    const double baseline = static_cast<double>(baselineNs_) / static_cast<double>(baselineRuns_);
    state.counters[ratioName] = work / baseline;
    state.counters["baseline_ms"] = baseline * 1e-6;
  }

 private:
  template <class F>
  static int64_t Elapsed(F&& f) {
    const int64_t start = platform::NowNs();
    f();
    return platform::NowNs() - start;
  }

  int64_t workNs_ = 0, baselineNs_ = 0;
  int64_t workRuns_ = 0, baselineRuns_ = 0;
};

}  // namespace bench_support
