// The plan search behind the run driver: the route check with the bound on e-buses, and one
// optimisation with its result files.
#include "fleetplan/plan_search_seam.h"

#include "fleetplan/problem.h"

namespace fleetplan {

bool PrepareSearch(TProblem& problem, std::FILE* log) {
  if (!problem.IsValidData(log)) return false;
  problem.FormMaxBuses();
  return true;
}

int RunPlanSearch(TProblem& problem, bool pareto, common::TOptGauge* gauge, std::string& /*message*/) {
  return problem.SolveOnce(pareto, gauge);
}

}  // namespace fleetplan
