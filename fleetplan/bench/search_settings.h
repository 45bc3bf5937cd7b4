#pragma once
// The search settings of the fleet benchmarks: a small swarm and subproblem search with
// the usual swarm constants, so that one evaluation and one generated plan cost what a
// planner's run pays for them.
#include "fleetplan/problem/problem.h"

namespace fleet_bench {

inline fleetplan::FleetSettings SearchSettings(int nit, int nitSub, int nptSub, int nithLink) {
  fleetplan::FleetSettings s;
  s.np = 20;
  s.nit = nit;
  s.nit_sub = nitSub;
  s.npt_sub = nptSub;
  s.nov_sub = 1;
  s.np_sub = 10;
  s.nit_non_sub = 100;
  s.nith_link = nithLink;
  s.gen_old = 1;
  s.mod_prob = 1;
  s.pr_ceil_pso = 0.5f;
  s.pr_ceil_rnd = 0.1f;
  s.max_time = 600;
  s.w = 0.729f;
  s.fiP = 1.49445f;
  s.fiG = 1.49445f;
  return s;
}

}  // namespace fleet_bench
