// The JSON twins of the whole table set come next; until then these operations do nothing
// and succeed.
#include "fleetplan/problem.h"

namespace fleetplan {

int TProblem::ToJsonFiles() { return 0; }
int TProblem::ToJsonOne() { return 0; }
int TProblem::FromJsonOne(char) { return 0; }
int TProblem::FromJson(char, bool) { return 0; }
int TProblem::FromJsonAll(char) { return 0; }

}  // namespace fleetplan
