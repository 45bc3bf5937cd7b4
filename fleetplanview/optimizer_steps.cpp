/*
 * Provides the fleet program's dialog step and its value callbacks. The step reads the ProblPoint
 * passed as data and advances one iteration, single-objective or Pareto, according to the
 * problem's pareto setting.
 */
#include "fleetplanview/optimizer_steps.h"

#include <cmath>

#include "common/optim/pareto.h"
#include "fleetplan/search/candidates.h"
#include "fleetplan/problem/problem.h"

namespace fleetplanview {

bool StepOptimizer(TBreakGaugeDialog* /*dialog*/, void* data) {
  const auto* point = static_cast<const fleetplan::ProblPoint*>(data);
  // A missing point or problem counts as finished, so the dialog accepts at this tick instead of
  // ticking forever.
  if (!point || !point->problem) return true;
  if (point->problem->Settings().pareto == 0)
    return !point->optIter || point->optIter->Iterate(fleetplan::GenCandidate);
  return !point->mOptIter || point->mOptIter->Iterate(nullptr, fleetplan::GenCandidatesPareto,
                                                      common::ParetoCompareCallback, common::ParetoCompareRnd,
                                                      common::RandomPickFlagged);
}

float PassValue(void* /*data*/, float value) { return value; }

// Rounds down: 10.7 gives 10, and -2.5 gives -3.
float RecordedValue(void* /*data*/, float value) { return std::floor(value); }

}  // namespace fleetplanview
