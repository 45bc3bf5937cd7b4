#pragma once
// Scratch lists of plan generation (solution_generate.cpp, solution_sites.cpp), held by the
// problem so that generating a candidate does not allocate them again and again. Each list
// belongs to one step; a step's list is only valid during the step.
#include <cstdint>
#include <vector>

namespace fleetplan {

struct GenerationScratch {
  std::vector<int32_t> chosenRoutes, otherRoutes;  // GenerateSeeded
  std::vector<int32_t> busCandidates;              // ChooseBusTypes
  std::vector<int32_t> stopCandidates;             // WalkChargeStops
  std::vector<int32_t> chargeStops;                // PlanCharging
  std::vector<float> weights, shares;              // one roulette draw
};

}  // namespace fleetplan
