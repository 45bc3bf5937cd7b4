#include <benchmark/benchmark.h>

#include <vector>

#include "common/optim/mswarm.h"
#include "common/optim/pareto.h"
#include "common/optim/swarm.h"
#include "common/optim/swarm_motion.h"
#include "platform/random.h"

// The engines' objectives cost far more than the swarm's own step; these measure that step
// with an objective that does nearly nothing, beside the random draws it cannot avoid.

namespace {

constexpr int kIterations = 50;
constexpr int kResolution = 1000;

float CheapObjective(void*, float* x, int, float) {
  benchmark::DoNotOptimize(x);
  return x[0];
}

// Args: coordinates, particles, whole-number flag (the engines' setting: a third draw per
// coordinate for the rounding).
void SwarmPerEvaluation(benchmark::State& state) {
  const int dimension = static_cast<int>(state.range(0));
  const int particles = static_cast<int>(state.range(1));
  const bool integer = state.range(2) != 0;
  const std::vector<float> lo(dimension, 0.0f), hi(dimension, 20.0f);
  common::Swarm swarm(dimension, particles, kIterations, kIterations, lo, hi, 0.7f, 1.5f, 1.5f, nullptr, 1000, 1,
                      1e30f, 0, 1e9f, 0, 1800.0f, false, kResolution, true);
  swarm.SetIntegerFlag(integer);
  for (auto _ : state) benchmark::DoNotOptimize(swarm.Run(CheapObjective));
  const double evaluations = static_cast<double>(state.iterations()) * particles * kIterations;
  state.SetItemsProcessed(static_cast<int64_t>(evaluations));
  state.counters["ns_per_eval"] = benchmark::Counter(evaluations * 1e-9,
                                                     benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

// The draws of one evaluation's velocity update: r1 and r2 per coordinate, and r3 for the
// rounding when the flag is set.
void RandomDrawsPerEvaluation(benchmark::State& state) {
  const int dimension = static_cast<int>(state.range(0));
  const int draws = dimension * (state.range(1) != 0 ? 3 : 2);
  const float rf = static_cast<float>(kResolution);
  platform::Srand(1);
  for (auto _ : state) {
    float sum = 0.0f;
    for (int k = 0; k < draws; ++k) sum += common::RandomFraction(kResolution, rf);
    benchmark::DoNotOptimize(sum);
  }
  state.SetItemsProcessed(state.iterations());
  state.counters["ns_per_eval"] = benchmark::Counter(static_cast<double>(state.iterations()) * 1e-9,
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
  common::MSwarm swarm(kDimension, kFunctions, 10, 10, 10, size, lo, hi, 0.7f, 1.5f, 1.5f, nullptr, 1000, 1, 1e5f, 0,
                       1e9f, 0, 1800.0f, false, kResolution, true);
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

BENCHMARK(SwarmPerEvaluation)->Apply(SwarmArgs)->Unit(benchmark::kMicrosecond);
BENCHMARK(RandomDrawsPerEvaluation)->ArgsProduct({{10, 50, 200}, {0, 1}});
BENCHMARK(ArchiveOffers)->Arg(10)->Arg(100)->Arg(1000);

}  // namespace
