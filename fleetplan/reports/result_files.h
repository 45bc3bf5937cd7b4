#pragma once
#include <cstdio>
#include <string>

#include "platform/files.h"

namespace fleetplan {

class TProblem;
class TOuterRun;

// Base names of one set of result files: the text report "<report>.out" (JSON
// "<report>.json") and the LaTeX rows "<paper>.out", `number` put before the extension
// (none when negative).
struct ResultNames {
  std::string report;
  std::string paper;
  int number = -1;
};

// "solution" and "paper"; Pareto: "pareto_" and "paper_" numbered with nov_sub.
ResultNames DefaultResultNames(const TProblem& problem, bool pareto);
// The path in the data directory: the text report (text), its JSON twin (text and json) or
// the LaTeX rows.
std::string ResultPath(TProblem& problem, const ResultNames& names, bool text, bool json);
// The file opened for writing; when it cannot be created "errors.out" names it and the run
// fails (ReportUncreatedFile).
platform::FilePtr OpenResultFile(TProblem& problem, const std::string& path);
// The data directory as the reports show it: every '\' written as '/'.
std::string ShownDataDir(const TProblem& problem);

// With a count below 1 only "No solution is found" in the debug log; otherwise the text
// report, the JSON file, the LaTeX rows (prn_sol bit 8) and the text report into the debug
// log. A file that cannot be created is named in "errors.out" and fails the run.
void OutputResults(TProblem& problem, const TOuterRun& run, bool pareto, int count);
// "solution.out" / "solution.json" / "paper.out" (Pareto: pareto_N.out, pareto_N.json,
// paper_N.out, N = nov_sub), or with `debug` the debug log; `text` false: the LaTeX rows.
// Nothing when the iteration holds no plan. The problem keeps the iterations run and the best
// value written, and notes the text report.
void WriteResultFile(TProblem& problem, bool pareto, const TOuterRun& run, int count, bool text,
                     bool json, bool debug, const ResultNames* names = nullptr);
// "Input data from <%s>", "Best value=%g", the settings echo.
void PrintBestValue(const TProblem& problem, std::FILE* file, const std::string& dir, float best);
// The numbers of real iterations and the solve time.
void PrintIterations(const TProblem& problem, std::FILE* file);

}  // namespace fleetplan
