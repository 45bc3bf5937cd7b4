#pragma once
#include <cstdio>
#include <string>

namespace common {
class TOptGauge;
}

namespace fleetplan {

class TProblem;
struct RunSettings;

// Runs the method that the setting `meth` names on an imported and checked problem, after
// the route and e-bus settings were resolved into the problem's state. Rewrites the
// problem's `meth`, `nit`, e-bus index and `form_ind` where the method asks for it. Returns the
// method's result: negative when it failed, with its text in `message` (left empty when the
// failing step wrote "errors.out" itself).
// Before any method, and again after meth 20 to 23 changed the routes' data: true when some
// route has a valid e-bus type, with "!!!! No bus is valid for route <%s>" in `log` for every
// route that has none; then the bound on e-buses of one type that the candidate schemes use.
bool PrepareSearch(TProblem& problem, std::FILE* log);

int RunMethod(TProblem& problem, const RunSettings& settings, common::TOptGauge* gauge,
              std::string& message);

// Whether the method looks for plans (every method but the table exports 50 to 54); its
// result is then the number of plans found, and 0 means none.
bool FindsPlans(int meth);
// "No solution is found (meth=%d)": the message of a method that found no plan.
std::string NoPlanMessage(int meth);

}  // namespace fleetplan
