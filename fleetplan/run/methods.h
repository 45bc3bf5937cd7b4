#pragma once
#include <cstdint>
#include <memory>
#include <string>

namespace fleetplan {

class TProblem;
class TOuterRun;

// The methods that combine optimisations (methods.cpp) or read a plan back
// (solution_from_file.cpp), on an imported and checked problem.

// meth 5: one enumerating optimisation per seed from itn to itk - 1 over the seeded routes
// that fit the budgets, the plans merged into one set of result files. The number of plans
// collected.
int MultiStart(TProblem& problem, bool pareto);
void MultiStartRuns(TProblem& problem, bool pareto, TOuterRun& merged, int32_t firstSeed,
                    int32_t endSeed);
// meth 11 to 14: optimisations by search mode (flags 1 swarm, 2 random sampling, 4 random
// sampling per e-bus type), merged into one set of result files. The number of plans collected.
int SolveModes(TProblem& problem, bool pareto, int flags);
void RunModes(TProblem& problem, bool pareto, TOuterRun& merged, int flags);
// The outer iteration that only collects the plans of other runs (never run).
std::unique_ptr<TOuterRun> MergedRun(TProblem& problem, bool pareto);
// Copies the plans of a finished run into the merged ones (when it found any), takes its
// time from the time budget and deletes it.
void MergeResults(TProblem& problem, bool pareto, TOuterRun& merged,
                  std::unique_ptr<TOuterRun> finished, int count);
// meth 9: one single-iteration optimisation per route and eligible e-bus type, no result
// files. The number of plans that all of them found (0 when none ran).
int SolveRouteBus(TProblem& problem, bool pareto);
// meth 10: the plan of the existing e-buses into "solold.out" when it is feasible. 1 when
// feasible, else 0.
int SolveOld(TProblem& problem);
// meth 15 (whole plan) and 16 (`structureOnly`: the numbers searched again): the plan of the
// ".sol" file `path` reported into "solfile.out" / "solcalc_<gen_old>_<nov_sub>.out". The read
// result (1; 0 for a plan that is not feasible, with "The plan of <path> is not feasible" and the
// failing check in `message`, or for meth 16 when the search finds no numbers; or a negative
// code with its text in `message`).
int SolutionFromFile(TProblem& problem, const std::string& path, bool structureOnly,
                     std::string& message);

}  // namespace fleetplan
