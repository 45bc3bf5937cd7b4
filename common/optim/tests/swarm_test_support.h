#pragma once
// Swarms for the swarm tests: constructor arguments with the defaults of an ordinary run,
// and the archive callbacks of the multi-objective swarm.
#include <memory>
#include <vector>

#include "common/optim/mswarm.h"
#include "common/optim/pareto.h"
#include "common/optim/swarm.h"

namespace swarm_test {

// The constructor arguments that Swarm and MSwarm share.
struct SwarmArgs {
  int dimension = 3;
  int particles = 20;
  int iterations = 100;
  int perCall = 100;
  std::vector<float> lo = {-5, -5, -5};
  std::vector<float> hi = {5, 5, 5};
  float w = 0.7f, fiP = 1.5f, fiG = 1.5f;
  int seed = 1000;
  int viol = 1;
  float maxValue = 1e30f;
  int novel = 0;
  float maxTime = 100.0f;
  int breakCount = 0;
  float interval = 1800.0f;
  bool srnd = false;
  int resolution = 1000;
  bool opt = true;
};

// MSwarm's own arguments; the shared ones default to a small run over one coordinate.
struct MSwarmArgs : SwarmArgs {
  int functions = 2;
  int archiveSize = 20;

  MSwarmArgs() {
    dimension = 1, particles = 10, iterations = 60, perCall = 60;
    lo = {-5}, hi = {5};
    w = 0.6f, fiP = 1.2f, fiG = 1.2f;
    maxValue = 100000.0f;
  }
  // The shared arguments of `shared`, with MSwarm's own defaults.
  explicit MSwarmArgs(const SwarmArgs& shared) : SwarmArgs(shared) {}
};

inline common::SwarmOptions OptionsOf(const SwarmArgs& a) {
  return {.particles = a.particles,
          .iterations = a.iterations,
          .iterationsPerCall = a.perCall,
          .w = a.w,
          .fiP = a.fiP,
          .fiG = a.fiG,
          .seed = a.seed,
          .viol = a.viol,
          .maxValue = a.maxValue,
          .novel = a.novel,
          .maxTime = a.maxTime,
          .breakCount = a.breakCount,
          .checkpointInterval = a.interval,
          .srnd = a.srnd,
          .resolution = a.resolution,
          .opt = a.opt};
}

inline std::unique_ptr<common::Swarm> MakeSwarm(const SwarmArgs& a, void* data) {
  return std::make_unique<common::Swarm>(a.dimension, a.lo, a.hi, data, OptionsOf(a));
}

inline std::unique_ptr<common::MSwarm> MakeMSwarm(const MSwarmArgs& a, void* data) {
  return std::make_unique<common::MSwarm>(a.dimension, a.functions, a.lo, a.hi, data,
                                          common::MSwarmOptions{.search = OptionsOf(a), .archiveSize = a.archiveSize});
}

// A random occupied slot, for the choose-replaced and choose-leader callbacks.
inline int RandomReplaced(void*, const float*, const float*, const float*, const int* occupied, int, int, int size,
                          int count) {
  return common::PickFlagged(occupied, size, count);
}

inline int RandomLeader(void*, const float*, const int* occupied, int, int, int size, int count) {
  return common::PickFlagged(occupied, size, count);
}

}  // namespace swarm_test
