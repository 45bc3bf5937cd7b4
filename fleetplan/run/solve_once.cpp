// One optimisation as most methods run it: timed, its results written, its iteration deleted.
#include <cmath>
#include <cstdint>

#include "common/report/debug_log.h"
#include "fleetplan/search/candidates.h"
#include "fleetplan/problem/problem.h"
#include "fleetplan/reports/result_files.h"
#include "platform/clock.h"

namespace fleetplan {

int TProblem::SolveOnce(bool pareto, common::TOptGauge* gauge) {
  settings_.pareto = pareto ? 1 : 0;
  // Candidate scheme 1 steps through every combination of the routes' e-bus choices.
  if (settings_.meth == 1) FormEnumeration({});
  int count = 0;
  const int64_t start = platform::NowMs();
  std::unique_ptr<TOuterRun> run = Optimize(pareto, count, gauge);
  state_.solutionTime = static_cast<float>(platform::NowMs() - start) * 0.001f;
  // The run's best value also when no report is written (the window program's box shows it).
  if (!pareto && count > 0) state_.bestValue = std::floor(run->Single()->BestValue());
  if (settings_.prn_sol != 0) OutputResults(*this, *run, pareto, count);
  common::DebugPrintf("\nNumber of real iterations=%d\n", run->IterationsRun());
  return count;
}

}  // namespace fleetplan
