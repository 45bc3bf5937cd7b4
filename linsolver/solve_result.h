#pragma once
#include <string>
#include <vector>

namespace linsolver {

struct SolveOptions {
  double timeLimit = 0;  // wall-clock seconds; <= 0: none
  double relGap = 0;     // CBC's relative gap; <= 0: prove optimality
  bool useCutoff = false;  // CBC: only solutions with an objective below `cutoff` are wanted
  double cutoff = 0;
  bool withoutPresolve = false;  // no presolve (CLP) or preprocessing (CBC): the retry of a solve
                                 // on which the solver ended its process
};

// What a solver reports: a result of lp_solve_probl.h, and with LP_SOLVED the four outputs.
struct SolveResult {
  int status = 0;
  std::vector<double> x;
  double objective = 0, bound = 0, gap = 0;
  std::string text;  // short status text for the caller's work buffer
  // The process that ran the solve ended during it (SolverProcess): `endedHow` says how,
  // `endSignal` is the signal that ended it (0: it exited, or its status was not to be had),
  // `late` that it was ended because it had not answered by the solve's deadline,
  // `solverFault` that the solver itself ended it (an assertion or a crash, not an end from
  // outside or for want of memory), judged from its status and, when a caller's handling of
  // SIGCHLD took that, from what it wrote.
  bool ended = false;
  bool late = false;
  bool solverFault = false;
  int endSignal = 0;
  std::string endedHow;
  // How the process that ran the solve came to be, when it was not the helper program: one
  // line for each fallback taken.
  std::vector<std::string> notes;
};

}  // namespace linsolver
