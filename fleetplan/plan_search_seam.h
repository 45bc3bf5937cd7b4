#pragma once
#include <cstdio>
#include <string>

namespace common {
class TOptGauge;
}

namespace fleetplan {

class TProblem;

// Where the run driver hands a method over to the plan search (candidate plans, their
// evaluation, Optimize and the result files).

// Before any method, and again after meth 20 to 23 changed the routes' data: true when some
// route has a valid e-bus type, with "!!!! No bus is valid for route <%s>" in `log` for every
// route that has none; then the bound on e-buses of one type that the candidate schemes use
// (TProblem::IsValidData, then TProblem::FormMaxBuses).
bool PrepareSearch(TProblem& problem, std::FILE* log);

// One optimisation with its result files, on the problem as the dispatch left it (method,
// route and e-bus index, iterations): TProblem::SolveOnce. The number of plans found (0 when
// none: the debug log says so and no result file is written).
int RunPlanSearch(TProblem& problem, bool pareto, common::TOptGauge* gauge, std::string& message);

}  // namespace fleetplan
