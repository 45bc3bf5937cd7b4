#pragma once
#include <algorithm>
#include <cfloat>
#include <climits>
#include <cstdint>

namespace common {

// The settings of a swarm search (Swarm, MSwarm). The box, its dimension and the objective's
// data pointer are the constructor's own arguments. The swarm copies these once, when it is
// built. The defaults are the fleet engine's search settings and a minimising search.
struct SwarmOptions {
  int particles = 10;  // numberParticles
  int iterations = 20;  // numberIterations
  int iterationsPerCall = INT_MAX;  // at most this many iterations per Iterate call
  float w = 0.729f;  // inertia: share of the old velocity kept
  float fiP = 1.49445f;  // pull towards the particle's own best position
  float fiG = 1.49445f;  // pull towards the global best (the guide)
  int seed = 1000;  // Seed: the generator is seeded with it at each Run
  // 0: a position outside the box is not evaluated (mode 0); > 0: positions are clamped
  // into the box; < 0: neither.
  int viol = 0;
  float maxValue = FLT_MAX;  // max_val: the value of an unevaluated or rejected point
  int novel = 0;  // search mode: 0 swarm, 1 random, 2 LP-tau, 3 diagonal sweep
  float maxTime = 30.0f;  // max_time, seconds from construction
  int breakCount = 0;  // iterations without improvement that end the run; 0: iterations
  float checkpointInterval = 1800.0f;  // seconds (a checkpoint needs max_time > 600 and this >= 600)
  bool srnd = false;  // mode 1: seed the generator by iteration number
  int resolution = 1000;  // R: random fractions are (rand % R) / R
  bool opt = true;  // false: the run ends at the first improvement
};

// A count formed as the product of two counts of the settings (the iterations of a sampling
// run: one point for iterations x particles), computed in 64 bits and held in the int range.
// The settings checks refuse a product beyond it before a search is built.
inline int CountProduct(int a, int b) {
  const int64_t product = static_cast<int64_t>(a) * static_cast<int64_t>(b);
  return static_cast<int>(std::clamp<int64_t>(product, INT_MIN, INT_MAX));
}

// MSwarm's settings: the search, and the size of its Pareto archive.
struct MSwarmOptions {
  SwarmOptions search;
  int archiveSize = 10;  // slots of the Pareto archive
};

}  // namespace common
