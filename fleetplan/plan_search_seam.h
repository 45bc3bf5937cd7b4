#pragma once
#include <cstdio>
#include <string>

namespace common {
class TOptGauge;
}

namespace fleetplan {

class TProblem;

// Where the run driver hands a method over to the plan search (candidate plans, their
// evaluation, Optimize and the result files). The search is not part of this build yet; these
// two functions are the only places that change when it is.

// Before any method, and again after meth 20 to 23 changed the routes' data: true when some
// route has a valid e-bus type, with "!!!! No bus is valid for route <%s>" in `log` for every
// route that has none. With the plan search this also forms the bound on e-buses of one type
// that its candidate schemes use (TProblem::IsValidData, then TProblem::FormMaxBuses).
bool PrepareSearch(TProblem& problem, std::FILE* log);

// One optimisation with its result files, on the problem as the dispatch left it (method,
// route and e-bus index, iterations). The number of plans found, or a negative code with its
// text in `message`.
int RunPlanSearch(TProblem& problem, bool pareto, common::TOptGauge* gauge, std::string& message);

}  // namespace fleetplan
