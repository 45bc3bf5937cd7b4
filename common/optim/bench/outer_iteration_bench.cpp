#include <benchmark/benchmark.h>

#include <cstdint>
#include <vector>

#include "common/optim/mopt_iter.h"
#include "common/optim/pareto.h"
#include "common/testing/allocation_counter.h"
#include "platform/random.h"

namespace {

constexpr int kFunctions = 4;
constexpr int kPool = 1 << 16;  // offered vectors, reused round-robin

// Trivial candidates: one shared dummy object, nothing to free.
char dummy;
int DeleteNothing(void*, void*) { return 1; }

float Uniform() { return static_cast<float>(platform::Rand()) / static_cast<float>(platform::kRandLimit); }

// Random vectors in the unit cube: most offers are dominated by the set, which drifts
// towards the origin.
std::vector<float> CubeVectors() {
  platform::Srand(12345);
  std::vector<float> v(static_cast<size_t>(kPool) * kFunctions);
  for (float& x : v) x = Uniform();
  return v;
}

// Random vectors scaled onto the plane where the components sum to 1: no two dominate each
// other, so every offer is compared with the whole set and then finds it full.
std::vector<float> FrontVectors() {
  platform::Srand(54321);
  std::vector<float> v(static_cast<size_t>(kPool) * kFunctions);
  for (int i = 0; i < kPool; ++i) {
    float* row = v.data() + static_cast<size_t>(i) * kFunctions;
    float sum = 0;
    for (int j = 0; j < kFunctions; ++j) sum += row[j] = 0.01f + Uniform();
    for (int j = 0; j < kFunctions; ++j) row[j] /= sum;
  }
  return v;
}

void Offers(benchmark::State& state, const std::vector<float>& vectors) {
  const int setSize = static_cast<int>(state.range(0));
  common::MOptIter set(kFunctions, 1, 1, setSize, nullptr, 0.0f, 1e9f, DeleteNothing, nullptr, 0, 0, 0, 0.0f, true);
  // Fill the set before timing, so the figures are those of a run in progress.
  int next = 0;
  for (int i = 0; i < 4 * setSize; ++i) {
    set.AddPoint(&dummy, vectors.data() + static_cast<size_t>(next) * kFunctions, common::ParetoCompareCallback,
                 common::RandomPickFlagged);
    next = (next + 1) % kPool;
  }
  // Every allocation of this program is counted, to show that an offer allocates nothing.
  const int64_t allocationsBefore = bench_support::AllocationCount();
  for (auto _ : state) {
    benchmark::DoNotOptimize(set.AddPoint(&dummy, vectors.data() + static_cast<size_t>(next) * kFunctions,
                                          common::ParetoCompareCallback, common::RandomPickFlagged));
    next = (next + 1) % kPool;
  }
  const int64_t allocated = bench_support::AllocationCount() - allocationsBefore;
  state.SetItemsProcessed(state.iterations());
  state.counters["allocs_per_offer"] =
      benchmark::Counter(static_cast<double>(allocated) / static_cast<double>(state.iterations()));
  state.counters["set_count"] = set.SetCount();
}

void BM_MOptIterOffer_Cube(benchmark::State& state) {
  static const std::vector<float> vectors = CubeVectors();
  Offers(state, vectors);
}

void BM_MOptIterOffer_Front(benchmark::State& state) {
  static const std::vector<float> vectors = FrontVectors();
  Offers(state, vectors);
}

BENCHMARK(BM_MOptIterOffer_Cube)->Arg(10)->Arg(100)->Arg(1000);
BENCHMARK(BM_MOptIterOffer_Front)->Arg(10)->Arg(100)->Arg(1000);

}  // namespace
