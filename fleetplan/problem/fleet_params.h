#pragma once
#include <array>
#include <cstdint>

namespace fleetplan {

// Run settings that the driver copies into the problem (the keys of "probl.ini").
struct FleetSettings {
  int32_t np = 0;           // plans kept by the outer iteration
  int32_t nit = 0;          // outer iterations
  int32_t nit_non = 0;      // outer iterations without improvement before the search stops
  int32_t nit_sub = 0;      // swarm iterations of a subproblem
  int32_t npt_sub = 0;      // swarm particles of a subproblem
  int32_t nov_sub = 0;      // search mode of a subproblem; also numbers the Pareto result files
  int32_t np_sub = 0;       // result slots of a subproblem (its Pareto archive size)
  int32_t nit_non_sub = 0;  // subproblem iterations without improvement before it stops
  uint8_t heur_link = 0;    // only echoed with the settings
  int32_t nith_link = 0;    // rounds of the transformer assignment
  int32_t meth = 0;         // method of the run; also chooses the candidate scheme
  uint8_t one_st = 0;       // candidate-scheme option: one charging-station type per site
  int32_t n_add = 0;        // candidate-scheme parameter
  int32_t iter = 0;         // candidate-scheme parameter
  int32_t typ_calc = 0;     // 0 or 1: how route validity, traffic intervals and costs are reckoned
  float initialBest = -100000.0f;  // best value before any plan
  float pr_ceil_pso = 0;    // probability of rounding a swarm coordinate down
  float pr_ceil_rnd = 0;    // fraction above which a count of vehicles is rounded up
  int32_t itn = 0;          // first seed of the multi-start
  int32_t itk = 0;          // end (excluded) of the multi-start's seeds
  int32_t gen_old = 0;      // existing e-buses taken into candidates and costs (0: not)
  uint8_t only_term = 0;    // e-buses charge only at terminal stops and depots
  int32_t prn_sol = 0;      // bits of the result files to write (8: the LaTeX rows)
  float max_time = 0;       // seconds left to the optimisations
  float w = 0;              // swarm inertia factor
  float fiP = 0;            // swarm factor toward a particle's own best
  float fiG = 0;            // swarm factor toward the global best
  uint8_t pareto = 0;       // 1: Pareto optimisation, 0: one objective
  int32_t mod_prob = 0;     // order of the route/e-bus pairs when the numbers of e-buses are fitted
};

// The settings block that the problem's outer-iteration record (ProblPoint) is created with:
// four weights, carried with the record for the callbacks; no step of a run reads them.
inline constexpr std::array<float, 4> kProblPointSettings{0.2f, 0.3f, 0.3f, 0.2f};

// "probl.txt": the problem's own parameters.
struct ProblemParams {
  int32_t m = 0;        // links of a node station to transformers
  float ucc = 0;        // upper bound on capital cost (currency units)
  float uoc = 0;        // upper bound on operating cost (currency units)
  float dtp = 0;        // decision time period
  int32_t form_ind = 1; // 1 drive indicators computed, 0 read from "eroutes.txt"
};

}  // namespace fleetplan
