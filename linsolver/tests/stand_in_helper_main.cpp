// A helper program that answers with the stand-in solver: started by the tests of the solver
// process in place of linsolver-helper, so that a solve can assert, crash or take its time.
#include "linsolver/tests/stand_in_solver.h"

int main() { linsolver::ServeRequests(linsolver::kHelperSocket, stand_in::StandIn); }
