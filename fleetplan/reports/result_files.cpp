// The result files of one optimisation: the text report, the JSON file and the paper rows of
// the best plans (or of the Pareto plans), framed with the input directory, the best value,
// the settings and the iteration counts; the same text report once more into the debug log.
#include "fleetplan/reports/result_files.h"

#include <cmath>
#include <string>

#include "common/report/debug_log.h"
#include "common/text/file_names.h"
#include "fleetplan/search/candidates.h"
#include "fleetplan/problem/problem.h"
#include "fleetplan/reports/report_text.h"
#include "fleetplan/run/run_summary.h"
#include "fleetplan/plan/solution.h"
#include "platform/files.h"

namespace fleetplan {

namespace {

// Candidates are held as untyped pointers; this cast treats each one as a TSolution.
TSolution* Plan(void* candidate) { return static_cast<TSolution*>(candidate); }

// Into the debug log, when it is open and is not the file being written.
std::FILE* OtherLog(std::FILE* file) {
  // In debug mode the report is itself written into the debug log, and this returns null then, so
  // the summary lines are not written there twice.
  std::FILE* log = common::DebugLog();
  return log && log != file ? log : nullptr;
}

// The writers below; `resultName` null when writing into the debug log (no ".sol" files then).
void WriteOptimalPoints(TProblem& problem, std::FILE* file, const common::OptIter& iteration,
                        const std::string* resultName, bool json);
void WriteParetoPoints(TProblem& problem, std::FILE* file, const common::MOptIter& set,
                       const std::string* resultName, bool json);
// The ".sol" files of the plans (prn_sol bit 16), which the text report writes beside itself,
// when the report itself cannot be created.
void WriteSolFilesAlone(TProblem& problem, const common::OptIter* single, const common::MOptIter* set);
// The paper rows of the plans ("paper.out", "paper_N.out").
void WriteOptimalPointsLatex(const TProblem& problem, std::FILE* file, const common::OptIter& iteration);
void WriteParetoPointsLatex(std::FILE* file, const common::MOptIter& set);

}  // namespace

// Backslashes become forward slashes, so "data\city" is shown as "data/city".
std::string ShownDataDir(const TProblem& problem) {
  std::string shown = problem.DataDir();
  for (char& c : shown)
    if (c == '\\') c = '/';
  return shown;
}

// A Pareto run uses the "pareto_" and "paper_" prefixes, numbered by nov_sub. A single run uses
// "solution" and "paper" with the number -1.
ResultNames DefaultResultNames(const TProblem& problem, bool pareto) {
  if (pareto) return {"pareto_", "paper_", problem.Settings().nov_sub};
  return {"solution", "paper", -1};
}

// text chooses between the report name and the paper name, and json chooses the extension. For
// example, the report with json set gives "solution.json", and the paper gives "paper.out".
std::string ResultPath(TProblem& problem, const ResultNames& names, bool text, bool json) {
  const std::string name = (text ? names.report : names.paper) + (json ? ".json" : ".out");
  return common::MakeFileName(problem.DataDir(), name, names.number);
}

// On failure ReportUncreatedFile is called and the empty pointer is still returned, so callers
// must test it.
platform::FilePtr OpenResultFile(TProblem& problem, const std::string& path) {
  platform::FilePtr file = platform::OpenFile(path, "w");
  if (!file) ReportUncreatedFile(problem, path);
  return file;
}

// Writes the input directory and the best value with %g, then the settings with mode 255 and no
// file name, followed by a blank line.
void PrintBestValue(const TProblem& problem, std::FILE* file, const std::string& dir, float best) {
  if (!file) return;
  std::fprintf(file, "Input data from <%s>\n", dir.c_str());
  std::fprintf(file, "Best value=%g\n", static_cast<double>(best));
  std::fflush(file);
  std::fputs("\n", file);
  problem.PrintSettings(file, problem.Settings().pareto != 0, 255, {});
  std::fputs("\n", file);
}

void PrintIterations(const TProblem& problem, std::FILE* file) {
  if (!file) return;
  std::fprintf(file, "\nNumber of real iterations=%d\n", problem.State().realIterations);
  std::fprintf(file, "Time solution=%g sec\n", static_cast<double>(problem.State().solutionTime));
  std::fflush(file);
}

void TProblem::PrintSettingsToFile(const std::string& path, bool pareto, int mode, const std::string& fileName) const {
  platform::FilePtr file = platform::OpenFile(path, "w");
  PrintSettings(file.get(), pareto, mode, fileName);
}

// With no solution, only a debug message is written. Otherwise the order is: the text report, the
// JSON file, the paper rows (only when prn_sol has bit 8, as in 24), and finally the text report
// again into the debug log.
void OutputResults(TProblem& problem, const TOuterRun& run, bool pareto, int count) {
  if (count < 1) {
    common::DebugPrintf("No solution is found\n");
    return;
  }
  WriteResultFile(problem, pareto, run, count, true, false, false);
  WriteResultFile(problem, pareto, run, count, true, true, false);
  if (problem.Settings().prn_sol & 8) WriteResultFile(problem, pareto, run, count, false, false, false);
  WriteResultFile(problem, pareto, run, count, true, false, true);
}

void WriteResultFile(TProblem& problem, bool pareto, const TOuterRun& run, int /*count*/, bool text, bool json,
                     bool debug, const ResultNames* names) {
  // Exactly one of single and set is chosen, depending on pareto.
  const common::OptIter* single = pareto ? nullptr : run.Single();
  const common::MOptIter* set = pareto ? run.Pareto() : nullptr;
  // A result with no points, or a Pareto set that is missing or empty, writes nothing at all.
  if (single ? single->PointCount() < 1 : !set || set->SetCount() < 1) return;

  const std::string path = ResultPath(problem, names ? *names : DefaultResultNames(problem, pareto), text, json);
  platform::FilePtr owned;
  if (!debug) {
    owned = OpenResultFile(problem, path);
    // If the text report cannot be created, its ".sol" files are still written on their own; the
    // JSON and paper files have no such fallback.
    if (!owned) {
      if (text && !json) WriteSolFilesAlone(problem, single, set);
      return;
    }
  }
  std::FILE* file = debug ? common::DebugLog() : owned.get();
  // In debug mode there is nothing to write into when the debug log is not open.
  if (!file) return;
  // A merged run counts the iterations of the runs it collected.
  problem.SetRealIterations(run.IterationsRun());
  // A null resultName tells the writers not to write ".sol" files or a "Solutions are in" line.
  const std::string* resultName = debug ? nullptr : &path;
  if (!text) {
    if (single)
      WriteOptimalPointsLatex(problem, file, *single);
    else
      WriteParetoPointsLatex(file, *set);
  } else if (single) {
    WriteOptimalPoints(problem, file, *single, resultName, json);
  } else {
    WriteParetoPoints(problem, file, *set, resultName, json);
  }
  // The debug log is not closed here. A report that fails to close is not recorded through
  // NoteWrittenReport.
  if (debug || !CloseResultFile(problem, owned, path)) return;
  if (text && !json) problem.NoteWrittenReport(path);
}

namespace {

void WriteOptimalPoints(TProblem& problem, std::FILE* file, const common::OptIter& iteration,
                        const std::string* resultName, bool json) {
  const auto plans = iteration.Points();
  const int n = static_cast<int>(plans.size());
  if (json) {
    // The JSON form has no summary. For example, two plans give "[{" plan1 "},\n{" plan2 "}]".
    std::fputs("{\n\"Solutions\": [{\n", file);
    for (int i = 0; i < n; ++i) {
      if (i > 0) std::fputs("},\n{", file);
      Plan(plans[static_cast<size_t>(i)])->Print(file, nullptr, {}, true);
    }
    std::fputs("}]\n}\n", file);
    std::fflush(file);
    return;
  }
  // The best value is floored, so 1234.7 becomes 1234. This floored value is the one printed,
  // logged and stored through SetBestValue.
  const float best = std::floor(iteration.BestValue());
  PrintBestValue(problem, file, ShownDataDir(problem), best);
  problem.SetBestValue(best);
  if (n > 1) std::fprintf(file, "Number of optimal points=%d\n", n);
  std::fflush(file);
  if (std::FILE* log = OtherLog(file)) {
    std::fprintf(log, "Best value=%g\nNumber of optimal points=%d\n", static_cast<double>(best), n);
    if (resultName) std::fprintf(log, "Solutions are in <%s>\n", resultName->c_str());
    std::fflush(log);
  }
  problem.PrintSettings(file, problem.Settings().pareto != 0, 1, {});
  std::fprintf(file, "\n%s=%-10.0f\n%s=%-10.0f\n", "Upper bound on the total capital cost",
               static_cast<double>(problem.Params().ucc), "Upper bound on the total operating cost",
               static_cast<double>(problem.Params().uoc));
  for (int i = 0; i < n; ++i) {
    if (n > 1)
      std::fprintf(file, "\nSolution %d\n", i + 1);
    else
      std::fputs("\nSolution \n", file);
    // Each plan's ".sol" file is numbered by its index from 0. It is written only for a real
    // result file, never in debug mode.
    const std::string solFile = resultName ? common::MakeFileName(problem.DataDir(), "sol_.sol", i) : std::string();
    Plan(plans[static_cast<size_t>(i)])->Print(file, nullptr, solFile, false);
  }
  PrintIterations(problem, file);
}

void WriteSolFilesAlone(TProblem& problem, const common::OptIter* single, const common::MOptIter* set) {
  // This runs only when prn_sol has bit 16. Single-run plans are numbered by index, and Pareto
  // plans by their slot.
  if (!(problem.Settings().prn_sol & 16)) return;
  auto write = [&](void* plan, int number) {
    Plan(plan)->WriteReportedSolFile(common::MakeFileName(problem.DataDir(), "sol_.sol", number));
  };
  if (single) {
    const auto plans = single->Points();
    for (size_t i = 0; i < plans.size(); ++i) write(plans[i], static_cast<int>(i));
    return;
  }
  for (int slot = 0; slot < set->SetSize(); ++slot) {
    if (set->Occupied(slot)) write(set->Candidate(slot), slot);
  }
}

void WriteParetoPoints(TProblem& problem, std::FILE* file, const common::MOptIter& set,
                       const std::string* resultName, bool json) {
  const int k = set.SetCount();
  if (json) {
    std::fputs("{\n\"Solutions\": [\n", file);
    int written = 0;
    // Slots can have gaps, so the separator depends on how many entries were already written, not
    // on the slot number.
    for (int slot = 0; slot < set.SetSize(); ++slot) {
      if (!set.Occupied(slot)) continue;
      std::fputs(written++ > 0 ? ",\n{" : "{", file);
      Plan(set.Candidate(slot))->Print(file, nullptr, {}, true);
      std::fputs("}", file);
    }
    std::fputs("]\n}\n", file);
    std::fflush(file);
    return;
  }
  std::fprintf(file, "Input data from <%s>\n", ShownDataDir(problem).c_str());
  if (k > 1) std::fprintf(file, "%d Number of Pareto points\n", k);
  if (std::FILE* log = OtherLog(file)) {
    std::fprintf(log, "%d Number of Pareto points\n", k);
    if (resultName) std::fprintf(log, "Solutions are in <%s>\n", resultName->c_str());
    std::fflush(log);
  }
  problem.PrintSettings(file, problem.Settings().pareto != 0, 1, {});
  int written = 0;
  for (int slot = 0; slot < set.SetSize(); ++slot) {
    if (!set.Occupied(slot)) continue;
    // Headings count only occupied slots, while the ".sol" file takes the slot number. With slots
    // 1 and 3 occupied, the headings are 1 and 2, and the files are numbered 1 and 3.
    if (k > 1)
      std::fprintf(file, "\nSolution %d\n", ++written);
    else
      std::fputs("\nSolution\n", file);
    const std::string solFile = resultName ? common::MakeFileName(problem.DataDir(), "sol_.sol", slot) : std::string();
    Plan(set.Candidate(slot))->Print(file, nullptr, solFile, false);
  }
  std::fflush(file);
}

// The header uses the stored State().bestValue, not the iteration's value. The cost rows of all
// plans are written first, and the plans' paper rows after them.
void WriteOptimalPointsLatex(const TProblem& problem, std::FILE* file, const common::OptIter& iteration) {
  PrintBestValue(problem, file, problem.DataDir(), problem.State().bestValue);
  for (void* plan : iteration.Points()) Plan(plan)->LatexCosts(file, ',');
  for (void* plan : iteration.Points()) Plan(plan)->PrintLatex(file, ',');
  PrintIterations(problem, file);
}

void WriteParetoPointsLatex(std::FILE* file, const common::MOptIter& set) {
  for (int slot = 0; slot < set.SetSize(); ++slot) {
    if (!set.Occupied(slot)) continue;
    // The objectives as the set holds them: the value negated.
    std::string row;
    Plan(set.Candidate(slot))->LatexRouteList(row, ',');
    // Each objective is printed as a whole number with %14.0f and then trimmed, and the objectives
    // are joined to the route list with " & ".
    for (const float objective : set.Objectives(slot)) row += " & " + TrimmedNumber("%14.0f", static_cast<double>(objective));
    std::fprintf(file, "%s%s\n", row.c_str(), kPaperRowEnd);
  }
  // The plan rows follow all the objective rows, in the same slot order.
  for (int slot = 0; slot < set.SetSize(); ++slot)
    if (set.Occupied(slot)) Plan(set.Candidate(slot))->PrintLatex(file, ',');
  std::fflush(file);
}

}  // namespace

}  // namespace fleetplan
