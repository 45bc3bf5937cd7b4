#pragma once
// The heap settings under which the solvers run.

namespace linsolver {

// Keeps the memory that a solve frees in the process's heap for the next solve (once per
// process; later calls do nothing).
void KeepSolverMemory();

}  // namespace linsolver
