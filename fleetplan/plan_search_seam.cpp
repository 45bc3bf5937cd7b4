// Until the plan search is built: the route check that the methods need, and a search that
// refuses with a message (the run keeps its code 0, and "errors.out" says why nothing was
// planned).
#include "fleetplan/plan_search_seam.h"

#include "common/text/sprintf.h"
#include "fleetplan/model/route.h"
#include "fleetplan/problem.h"

namespace fleetplan {

bool PrepareSearch(TProblem& problem, std::FILE* log) {
  bool any = false;
  for (const auto& route : problem.Routes()) {
    int status = 0;
    if (route->IsValidData(problem, status)) {
      any = true;
    } else if (log) {
      std::fprintf(log, "!!!! No bus is valid for route <%s>\n", route->GetName().c_str());
      std::fflush(log);
    }
  }
  return any;
}

int RunPlanSearch(TProblem& problem, bool /*pareto*/, common::TOptGauge* /*gauge*/,
                  std::string& message) {
  message = common::Sprintf("The plan search is not built yet: meth=%d found no plan",
                            problem.Settings().meth);
  return -1;
}

}  // namespace fleetplan
