#pragma once
#include <string>

namespace battplan {

// Thrown by a solve that the solver library cut short because it was closed (its program is
// exiting): the plan without that model would be another plan than the run's, so the whole run
// ends, writing none.
struct SolverClosed {
  std::string text;  // the solver's status text
};

}  // namespace battplan
