#pragma once
// The result files of a solve: "solution.out" (also printed into the debug log) and
// "solution.json". They report the problem's best result on the battery choice, periods and
// trip times that stand in the problem while they run; TProblem::SolveAll puts the best
// result's in place around them.
#include <cstdio>
#include <string>

namespace battplan {

class TProblem;

// "solution.out": 0, or -1 when the file cannot be written.
int WriteSolution(const TProblem& problem, const std::string& path);
// The text of "solution.out" into an open stream; nothing without a stream or a result.
void PrintSol(const TProblem& problem, std::FILE* file);
// "solution.json": 0, -1 without a result or a file, or the writer's code of an e-bus.
int SolutionToJson(const TProblem& problem, const std::string& path);

}  // namespace battplan
