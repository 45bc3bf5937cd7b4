#include <benchmark/benchmark.h>

#include <cstdint>
#include <vector>

#include "common/optim/mswarm.h"
#include "common/optim/pareto.h"
#include "common/optim/swarm.h"
#include "common/testing/bench_support.h"
#include "platform/random.h"

// The engines' objectives cost far more than the swarm's own step; these measure that step
// with an objective that does nearly nothing, beside the random draws it cannot avoid.

namespace {

constexpr int kIterations = 50;
constexpr int kResolution = 1000;
constexpr int kSeed = 1000;

float CheapObjective(void*, float* x, int, float) {
  benchmark::DoNotOptimize(x);
  return x[0];
}

// An inline copy of the program's generator (platform/random.cpp: PCG32, XSH-RR output of a
// 64-bit LCG, upper 31 bits), so that the baseline's draws cost no call.
class InlineGenerator {
 public:
  explicit InlineGenerator(uint32_t seed) {
    Next();
    state_ += seed;
    Next();
  }
  int32_t Rand() { return static_cast<int32_t>(Next() >> 1); }

 private:
  uint32_t Next() {
    const uint64_t old = state_;
    state_ = old * 6364136223846793005ULL + 1442695040888963407ULL;
    const auto xorshifted = static_cast<uint32_t>(((old >> 18u) ^ old) >> 27u);
    const auto rot = static_cast<uint32_t>(old >> 59u);
    return (xorshifted >> rot) | (xorshifted << ((32u - rot) & 31u));
  }

  uint64_t state_ = 0;
};

// The number of draws made since the generator was seeded with `seed`: where the program
// generator's next three outputs stand in the inline copy's sequence; -1 beyond `limit`.
int64_t DrawsSinceSeed(uint32_t seed, int64_t limit) {
  const int32_t next[3] = {platform::Rand(), platform::Rand(), platform::Rand()};
  InlineGenerator copy(seed);
  int32_t window[3] = {copy.Rand(), copy.Rand(), copy.Rand()};
  for (int64_t k = 0; k <= limit; ++k) {
    if (window[0] == next[0] && window[1] == next[1] && window[2] == next[2]) return k;
    window[0] = window[1];
    window[1] = window[2];
    window[2] = copy.Rand();
  }
  return -1;
}

// The baseline of one run: its draws made inline, each turned into the fraction
// r(R) = (Rand() % R) / R as the swarm turns it.
float InlineDraws(int64_t draws) {
  InlineGenerator generator(kSeed);
  const float rf = static_cast<float>(kResolution);
  float sum = 0.0f;
  for (int64_t k = 0; k < draws; ++k) sum += static_cast<float>(generator.Rand() % kResolution) / rf;
  return sum;
}

// Args: coordinates, particles, whole-number flag (the engines' setting: a third draw per
// coordinate for the rounding). Counter "ratio": a run beside the same number of draws made
// inline (baseline), "draws_per_eval" how many that is per evaluation.
void SwarmPerEvaluation(benchmark::State& state) {
  const int dimension = static_cast<int>(state.range(0));
  const int particles = static_cast<int>(state.range(1));
  const bool integer = state.range(2) != 0;
  const std::vector<float> lo(dimension, 0.0f), hi(dimension, 20.0f);
  common::Swarm swarm(dimension, lo, hi, nullptr,
                      {.particles = particles, .iterations = kIterations, .iterationsPerCall = kIterations,
                       .w = 0.7f, .fiP = 1.5f, .fiG = 1.5f, .seed = kSeed, .viol = 1, .maxValue = 1e30f,
                       .maxTime = 1e9f, .resolution = kResolution});
  swarm.SetIntegerFlag(integer);
  swarm.Run(CheapObjective);
  const int64_t draws = DrawsSinceSeed(kSeed, int64_t{1} << 30);
  if (draws < 0) {
    state.SkipWithError("the draws of a run were not found in the generator's sequence");
    return;
  }
  bench_support::PairedTimer timer;
  for (auto _ : state) {
    timer.Baseline([&] { benchmark::DoNotOptimize(InlineDraws(draws)); });
    timer.Work(state, [&] { benchmark::DoNotOptimize(swarm.Run(CheapObjective)); });
  }
  timer.Report(state);
  const double evaluations = static_cast<double>(particles) * kIterations;
  state.SetItemsProcessed(static_cast<int64_t>(static_cast<double>(state.iterations()) * evaluations));
  state.counters["draws_per_eval"] = static_cast<double>(draws) / evaluations;
  state.counters["ns_per_eval"] = benchmark::Counter(static_cast<double>(state.iterations()) * evaluations * 1e-9,
                                                     benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

void NoStore(void*, int) {}

int RandomReplaced(void*, const float*, const float*, const float*, const int* occupied, int, int, int size,
                   int count) {
  return common::PickFlagged(occupied, size, count);
}

int RandomLeader(void*, const float*, const int* occupied, int, int, int size, int count) {
  return common::PickFlagged(occupied, size, count);
}

// Offers of random four-objective points to an archive of the given size (full after the
// first offers: random vectors in four objectives rarely dominate each other).
void ArchiveOffers(benchmark::State& state) {
  const int size = static_cast<int>(state.range(0));
  constexpr int kDimension = 10, kFunctions = 4, kPool = 8192;
  const std::vector<float> lo(kDimension, 0.0f), hi(kDimension, 1.0f);
  common::MSwarm swarm(kDimension, kFunctions, lo, hi, nullptr,
                       {.search = {.particles = 10, .iterations = 10, .iterationsPerCall = 10, .w = 0.7f, .fiP = 1.5f,
                                   .fiG = 1.5f, .viol = 1, .maxValue = 1e5f, .maxTime = 1e9f, .resolution = kResolution},
                        .archiveSize = size});
  platform::Srand(7);
  std::vector<float> objectives(kPool * kFunctions), positions(kPool * kDimension);
  for (float& v : objectives) v = static_cast<float>(platform::Rand() % 100000) / 1000.0f;
  for (float& v : positions) v = static_cast<float>(platform::Rand() % 1000) / 1000.0f;
  int k = 0;
  for (auto _ : state) {
    const std::span<const float> x(positions.data() + k * kDimension, kDimension);
    const std::span<const float> f(objectives.data() + k * kFunctions, kFunctions);
    benchmark::DoNotOptimize(
        swarm.UpdatePareto(x, f, common::ParetoCompareCallback, RandomReplaced, RandomLeader, NoStore));
    k = (k + 1) % kPool;
  }
  state.SetItemsProcessed(state.iterations());
  state.counters["members"] = swarm.GetArchiveCount();
}

void SwarmArgs(benchmark::internal::Benchmark* b) {
  for (int integer : {0, 1}) {
    for (int dimension : {10, 50, 200}) {
      for (int particles : {10, 30, 100}) b->Args({dimension, particles, integer});
    }
  }
}

BENCHMARK(SwarmPerEvaluation)->Apply(SwarmArgs)->UseManualTime()->Unit(benchmark::kMicrosecond);
BENCHMARK(ArchiveOffers)->Arg(10)->Arg(100)->Arg(1000);

}  // namespace
