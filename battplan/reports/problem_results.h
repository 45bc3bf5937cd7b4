#pragma once
// The result files of a solve: "solution.out" (also printed into the debug log) and
// "solution.json". They report the problem's best result on the battery choice, periods and
// trip times that stand in the problem while they run; TProblem::SolveAll puts the best
// result's in place around them.
#include <cstdio>
#include <string>

namespace battplan {

class TProblem;

// How writing a result file ended.
enum ResultFileCode : int {
  kResultWritten = 0,
  kResultNotCreated = -1,  // the file cannot be created (or there is no result to write)
  kResultNotWritten = -2,  // it was created but could not be written whole (a full disk)
};

// "solution.out": a ResultFileCode.
int WriteSolution(const TProblem& problem, const std::string& path);
// The text of "solution.out" into an open stream; nothing without a stream or a result.
void PrintSol(const TProblem& problem, std::FILE* file);
// "solution.json": a ResultFileCode; an e-bus that the JSON writer refuses leaves the file
// incomplete (kResultNotWritten).
int SolutionToJson(const TProblem& problem, const std::string& path);

// The message of a result file that was not written ("Cannot create file <%s>", "Cannot
// write file <%s>"), empty when it was.
std::string ResultFileError(int code, const std::string& path);

}  // namespace battplan
