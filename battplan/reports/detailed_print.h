#pragma once
// The detailed print of one solution of the charging model: the grids and periods it was
// formed on, every column block of every e-bus in hours and minutes, the cycle-cost piece
// each battery stands on, and the totals.
#include <cstdio>
#include <span>
#include <string>

namespace battplan {

class TProblem;
struct TChargingModel;

// A solution as the detailed print reads it: its model, the values of the model's columns,
// and the number of chargers it was solved for.
struct ModelSolution {
  const TChargingModel* model = nullptr;
  std::span<const double> x;
  int chargers = 0;
};

// The problem's last solve: its current model and solution at the chargers of the last
// SetChargers. No model when nothing was solved.
ModelSolution LastSolve(const TProblem& problem);
// The best result of the last SolveAll, at its k_opt chargers. Print it while the best result
// is in place (TProblem::WithBestInPlace): the print reads the e-buses' batteries and the
// periods from the problem.
ModelSolution BestSolution(const TProblem& problem);

// The detailed print into `file`; without a file, into a new file `fileName` (numbered with
// `number` when it is >= 0) in the current directory. 0; -1 without a model or a solution of
// its size, or when the file cannot be created.
int PrintX(const TProblem& problem, std::FILE* file, const std::string& fileName, const ModelSolution& solution,
           int number = -1);

}  // namespace battplan
