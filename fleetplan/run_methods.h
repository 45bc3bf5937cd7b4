#pragma once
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
int RunMethod(TProblem& problem, const RunSettings& settings, common::TOptGauge* gauge,
              std::string& message);

}  // namespace fleetplan
