// The result files of one optimisation: the text report, the JSON file and the paper rows of
// the best plans (or of the Pareto plans), framed with the input directory, the best value,
// the settings and the iteration counts; the same text report once more into the debug log.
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

TSolution* Plan(void* candidate) { return static_cast<TSolution*>(candidate); }

// Into the debug log, when it is open and is not the file being written.
std::FILE* OtherLog(std::FILE* file) {
  std::FILE* log = common::DebugLog();
  return log && log != file ? log : nullptr;
}

}  // namespace

std::string TProblem::ShownDataDir() const {
  std::string shown = DataDir();
  for (char& c : shown)
    if (c == '\\') c = '/';
  return shown;
}

TProblem::ResultNames TProblem::DefaultResultNames(bool pareto) const {
  if (pareto) return {"pareto_", "paper_", settings_.nov_sub};
  return {"solution", "paper", -1};
}

std::string TProblem::ResultPath(const ResultNames& names, bool text, bool json) {
  const std::string name = (text ? names.report : names.paper) + (json ? ".json" : ".out");
  return common::MakeFileName(DataDir(), name, names.number);
}

platform::FilePtr TProblem::OpenResultFile(const std::string& path) {
  platform::FilePtr file = platform::OpenFile(path, "w");
  if (!file) ReportUncreatedFile(*this, path);
  return file;
}

void TProblem::PrintBestValue(std::FILE* file, const std::string& dir, float best) {
  if (!file) return;
  std::fprintf(file, "Input data from <%s>\n", dir.c_str());
  std::fprintf(file, "Best value=%g\n", static_cast<double>(best));
  std::fflush(file);
  std::fputs("\n", file);
  PrintSettings(file, settings_.pareto != 0, 255, {});
  std::fputs("\n", file);
}

void TProblem::PrintIterations(std::FILE* file) const {
  if (!file) return;
  std::fprintf(file, "\nNumber of real iterations=%d\n", state_.realIterations);
  std::fprintf(file, "Time solution=%g sec\n", static_cast<double>(state_.solutionTime));
  std::fflush(file);
}

void TProblem::PrintSettingsToFile(const std::string& path, bool pareto, int mode, const std::string& fileName) const {
  platform::FilePtr file = platform::OpenFile(path, "w");
  PrintSettings(file.get(), pareto, mode, fileName);
}

void TProblem::OutputResults(const TOuterRun& run, bool pareto, int count) {
  if (count < 1) {
    common::DebugPrintf("No solution is found\n");
    return;
  }
  WriteResultFile(pareto, run, count, true, false, false);
  WriteResultFile(pareto, run, count, true, true, false);
  if (settings_.prn_sol & 8) WriteResultFile(pareto, run, count, false, false, false);
  WriteResultFile(pareto, run, count, true, false, true);
}

void TProblem::WriteResultFile(bool pareto, const TOuterRun& run, int /*count*/, bool text, bool json, bool debug,
                               const ResultNames* names) {
  const common::OptIter* single = pareto ? nullptr : run.Single();
  const common::MOptIter* set = pareto ? run.Pareto() : nullptr;
  if (single ? single->PointCount() < 1 : !set || set->SetCount() < 1) return;

  const std::string path = ResultPath(names ? *names : DefaultResultNames(pareto), text, json);
  platform::FilePtr owned;
  if (!debug) {
    owned = OpenResultFile(path);
    if (!owned) return;
  }
  std::FILE* file = debug ? common::DebugLog() : owned.get();
  if (!file) return;
  // A merged run counts the iterations of the runs it collected.
  state_.realIterations = run.IterationsRun();
  const std::string* resultName = debug ? nullptr : &path;
  if (!text) {
    if (single)
      WriteOptimalPointsLatex(file, *single);
    else
      WriteParetoPointsLatex(file, *set);
  } else if (single) {
    WriteOptimalPoints(file, *single, resultName, json);
  } else {
    WriteParetoPoints(file, *set, resultName, json);
  }
  if (text && !json && !debug) NoteWrittenReport(path);
}

void TProblem::WriteOptimalPoints(std::FILE* file, const common::OptIter& iteration, const std::string* resultName,
                                  bool json) {
  const auto plans = iteration.Points();
  const int n = static_cast<int>(plans.size());
  if (json) {
    std::fputs("{\n\"Solutions\": [{\n", file);
    for (int i = 0; i < n; ++i) {
      if (i > 0) std::fputs("},\n{", file);
      Plan(plans[static_cast<size_t>(i)])->Print(file, nullptr, {}, true);
    }
    std::fputs("}]\n}\n", file);
    std::fflush(file);
    return;
  }
  const float best = std::floor(iteration.BestValue());
  PrintBestValue(file, ShownDataDir(), best);
  state_.bestValue = best;
  if (n > 1) std::fprintf(file, "Number of optimal points=%d\n", n);
  std::fflush(file);
  if (std::FILE* log = OtherLog(file)) {
    std::fprintf(log, "Best value=%g\nNumber of optimal points=%d\n", static_cast<double>(best), n);
    if (resultName) std::fprintf(log, "Solutions are in <%s>\n", resultName->c_str());
    std::fflush(log);
  }
  PrintSettings(file, settings_.pareto != 0, 1, {});
  std::fprintf(file, "\n%s=%-10.0f\n%s=%-10.0f\n", "Upper bound on the total capital cost",
               static_cast<double>(params_.ucc), "Upper bound on the total operating cost",
               static_cast<double>(params_.uoc));
  for (int i = 0; i < n; ++i) {
    if (n > 1)
      std::fprintf(file, "\nSolution %d\n", i + 1);
    else
      std::fputs("\nSolution \n", file);
    const std::string solFile = resultName ? common::MakeFileName(DataDir(), "sol_.sol", i) : std::string();
    Plan(plans[static_cast<size_t>(i)])->Print(file, nullptr, solFile, false);
  }
  PrintIterations(file);
}

void TProblem::WriteParetoPoints(std::FILE* file, const common::MOptIter& set, const std::string* resultName,
                                 bool json) {
  const int k = set.SetCount();
  if (json) {
    std::fputs("{\n\"Solutions\": [\n", file);
    int written = 0;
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
  std::fprintf(file, "Input data from <%s>\n", ShownDataDir().c_str());
  if (k > 1) std::fprintf(file, "%d Number of Pareto points\n", k);
  if (std::FILE* log = OtherLog(file)) {
    std::fprintf(log, "%d Number of Pareto points\n", k);
    if (resultName) std::fprintf(log, "Solutions are in <%s>\n", resultName->c_str());
    std::fflush(log);
  }
  PrintSettings(file, settings_.pareto != 0, 1, {});
  int written = 0;
  for (int slot = 0; slot < set.SetSize(); ++slot) {
    if (!set.Occupied(slot)) continue;
    if (k > 1)
      std::fprintf(file, "\nSolution %d\n", ++written);
    else
      std::fputs("\nSolution\n", file);
    const std::string solFile = resultName ? common::MakeFileName(DataDir(), "sol_.sol", slot) : std::string();
    Plan(set.Candidate(slot))->Print(file, nullptr, solFile, false);
  }
  std::fflush(file);
}

void TProblem::WriteOptimalPointsLatex(std::FILE* file, const common::OptIter& iteration) {
  PrintBestValue(file, DataDir(), state_.bestValue);
  for (void* plan : iteration.Points()) Plan(plan)->LatexCosts(file, ',');
  for (void* plan : iteration.Points()) Plan(plan)->PrintLatex(file, ',');
  PrintIterations(file);
}

void TProblem::WriteParetoPointsLatex(std::FILE* file, const common::MOptIter& set) {
  for (int slot = 0; slot < set.SetSize(); ++slot) {
    if (!set.Occupied(slot)) continue;
    // The objectives as the set holds them: the value negated.
    std::string row;
    Plan(set.Candidate(slot))->LatexRouteList(row, ',');
    for (const float objective : set.Objectives(slot)) row += " & " + TrimmedNumber("%14.0f", static_cast<double>(objective));
    std::fprintf(file, "%s%s\n", row.c_str(), kPaperRowEnd);
  }
  for (int slot = 0; slot < set.SetSize(); ++slot)
    if (set.Occupied(slot)) Plan(set.Candidate(slot))->PrintLatex(file, ',');
  std::fflush(file);
}

}  // namespace fleetplan
