// linsolver-helper: the solver process that liblinsolver.so starts beside its caller. It answers
// the solve requests that arrive on descriptor 3 until the library closes it.
#include "linsolver/solve_model.h"
#include "linsolver/solve_process.h"

int main() { linsolver::ServeRequests(linsolver::kHelperSocket, linsolver::SolveModel); }
