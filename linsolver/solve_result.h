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
                                 // that ended its process
};

// What a solver reports: a result of lp_solve_probl.h, and with LP_SOLVED the four outputs.
struct SolveResult {
  int status = 0;
  std::vector<double> x;
  double objective = 0, bound = 0, gap = 0;
  std::string text;  // short status text for the caller's work buffer
  bool ended = false;  // the solve ended its process (SolveInChild)
};

}  // namespace linsolver
