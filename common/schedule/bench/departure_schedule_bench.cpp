/*
 * Benchmarks the departure scheduler at three depths. The first is OrderDepartures, with both
 * result files written. The second is SpreadDepartures alone, with its search over deviations. The
 * third is a single AssignSlots at one fixed deviation. Each runs with 5 or 100 groups whose sizes
 * MakeCounts derives from the total. Time is reported against the total so the complexity fit
 * relates cost to the number of departures.
 */
#include <benchmark/benchmark.h>

#include <filesystem>
#include <string>
#include <vector>

#include "common/schedule/departure_output.h"
#include "common/schedule/departure_schedule.h"
#include "common/testing/bench_support.h"
#include "platform/random.h"

namespace {

// Uneven group sizes (seeded, so every run measures the same input) summing to `total`.
std::vector<int> MakeCounts(int total, int groups) {
  // The seed depends on total and groups, so each size gets its own input yet every run repeats
  // it.
  platform::Srand(static_cast<uint32_t>(total * 131 + groups));
  std::vector<int> weights(groups);
  int64_t weightSum = 0;
  for (int& w : weights) {
    w = 1 + platform::Rand() % 100;
    weightSum += w;
  }
  std::vector<int> counts(groups);
  int given = 0;
  for (int i = 0; i < groups; ++i) {
    // Each group gets its floored share of the total by weight. For total 1000 and three equal
    // weights each gets 333. The 64-bit product keeps total times weight from overflowing int.
    counts[i] = static_cast<int>(static_cast<int64_t>(total) * weights[i] / weightSum);
    given += counts[i];
  }
  // The flooring leaves at most groups - 1 over; group 0 takes it, so the counts sum exactly to
  // total (334 in the example).
  counts[0] += total - given;
  return counts;
}

void OrderDeparturesToFiles(benchmark::State& state, int groups) {
  const int total = static_cast<int>(state.range(0));
  const std::vector<int> counts = MakeCounts(total, groups);
  std::vector<std::string> names;
  for (int i = 0; i < groups; ++i) names.push_back("Route " + std::to_string(i + 1));
  // One directory per group count and total keeps separate runs from sharing files.
  const auto dir = std::filesystem::path(bench_support::ScratchDir()) /
                   ("deporder_" + std::to_string(groups) + "_" + std::to_string(total));
  std::filesystem::create_directories(dir);
  const std::string out = (dir / "deporder.out").string();
  for (auto _ : state) {
    // The path is copied each iteration because OrderDepartures rewrites its argument to the JSON
    // twin's path.
    std::string path = out;
    if (!common::OrderDepartures(path, counts, names)) state.SkipWithError("no schedule");
  }
  state.SetComplexityN(total);
  // The files are removed only after timing, so the deletion is not measured.
  std::filesystem::remove_all(dir);
}

void SpreadOnly(benchmark::State& state, int groups) {
  const int total = static_cast<int>(state.range(0));
  const std::vector<int> counts = MakeCounts(total, groups);
  std::vector<common::DepartureSlot> records;
  for (auto _ : state) {
    if (!common::SpreadDepartures(records, counts)) state.SkipWithError("no schedule");
    benchmark::DoNotOptimize(records.data());
  }
  state.SetComplexityN(total);
}

// One assignment at the widest deviation of the bisection: the cost of a single step,
// free of the input-dependent number of steps.
void AssignOnce(benchmark::State& state, int groups) {
  const int total = static_cast<int>(state.range(0));
  const std::vector<int> counts = MakeCounts(total, groups);
  // (N-1)/N, for example 0.999 for N = 1000, is the deviation SpreadDepartures tries when its
  // lower bound fails.
  const float a = static_cast<float>(total - 1) / static_cast<float>(total);
  std::vector<common::DepartureSlot> records;
  for (auto _ : state) {
    if (!common::AssignSlots(a, records, counts)) state.SkipWithError("no assignment");
    benchmark::DoNotOptimize(records.data());
  }
  state.SetComplexityN(total);
}

void BM_AssignSlots_5Groups(benchmark::State& state) { AssignOnce(state, 5); }
void BM_AssignSlots_100Groups(benchmark::State& state) { AssignOnce(state, 100); }
void BM_OrderDepartures_5Groups(benchmark::State& state) { OrderDeparturesToFiles(state, 5); }
void BM_OrderDepartures_100Groups(benchmark::State& state) { OrderDeparturesToFiles(state, 100); }
void BM_SpreadDepartures_5Groups(benchmark::State& state) { SpreadOnly(state, 5); }
void BM_SpreadDepartures_100Groups(benchmark::State& state) { SpreadOnly(state, 100); }

// A multiplier of 10 over 1000..100000 gives the totals 1000, 10000 and 100000.
BENCHMARK(BM_OrderDepartures_5Groups)
    ->RangeMultiplier(10)->Range(1000, 100000)->Unit(benchmark::kMillisecond)->Complexity();
BENCHMARK(BM_OrderDepartures_100Groups)
    ->RangeMultiplier(10)->Range(1000, 100000)->Unit(benchmark::kMillisecond)->Complexity();
BENCHMARK(BM_SpreadDepartures_5Groups)
    ->RangeMultiplier(10)->Range(1000, 100000)->Unit(benchmark::kMillisecond)->Complexity();
BENCHMARK(BM_SpreadDepartures_100Groups)
    ->RangeMultiplier(10)->Range(1000, 100000)->Unit(benchmark::kMillisecond)->Complexity();

BENCHMARK(BM_AssignSlots_5Groups)
    ->RangeMultiplier(10)->Range(1000, 100000)->Unit(benchmark::kMillisecond)->Complexity();
BENCHMARK(BM_AssignSlots_100Groups)
    ->RangeMultiplier(10)->Range(1000, 100000)->Unit(benchmark::kMillisecond)->Complexity();

}  // namespace
