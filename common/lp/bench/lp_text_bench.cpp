// Writing the LP text of a 20,000-row model against writing the same bytes: the matrix is
// transposed once, so the text costs O(coefficients), not a scan of the matrix per row.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <string>

#include "common/lp/lp_text.h"
#include "common/testing/bench_support.h"
#include "common/testing/sparse_model_support.h"
#include "platform/files.h"

namespace {

void BM_WriteLpText(benchmark::State& state) {
  const testing_support::OwnedModel m = testing_support::RandomModel(
      3, {.numcols = 30000, .numrows = 20000, .perColumn = 4, .mip = true, .gaps = true});
  const std::string path = bench_support::ScratchDir() + "/model.lp";
  auto writeText = [&] {
    platform::FilePtr file = platform::OpenFile(path, "w");
    common::WriteLpHeader(file.get(), m.obj, "");
    common::WriteLpConstraints(file.get(), m.View());
  };
  writeText();
  std::string bytes;
  platform::ReadWholeFile(path, bytes);
  bench_support::PairedTimer timer;
  for (auto _ : state) {
    timer.Baseline([&] {
      platform::FilePtr file = platform::OpenFile(path, "w");
      std::fwrite(bytes.data(), 1, bytes.size(), file.get());
    });
    timer.Work(state, writeText);
  }
  timer.Report(state);
  state.counters["bytes"] = static_cast<double>(bytes.size());
}
BENCHMARK(BM_WriteLpText)->UseManualTime()->Unit(benchmark::kMillisecond);

}  // namespace
