// meth 15 and 16: a plan read from a ".sol" file of the data directory, reported as it stands
// or with its numbers searched again.
#include <memory>
#include <string>

#include "fleetplan/run/methods.h"

#include "common/report/debug_log.h"
#include "common/text/sprintf.h"
#include "fleetplan/search/candidates.h"
#include "fleetplan/problem/problem.h"
#include "fleetplan/reports/result_files.h"
#include "fleetplan/run/run_summary.h"
#include "fleetplan/plan/solution.h"

namespace fleetplan {

namespace {

// The report of a plan read from a file.
void WriteFilePlanReport(TProblem& problem, TSolution& plan, const std::string& source,
                         const ResultNames& names) {
  const std::string path = ResultPath(problem, names, true, false);
  platform::FilePtr file = OpenResultFile(problem, path);
  if (!file) return;
  std::fprintf(file.get(), "Input data from <%s>\n", ShownDataDir(problem).c_str());
  std::fprintf(file.get(), "Solution from <%s>\n", source.c_str());
  std::fprintf(file.get(), "\n%s=%-10.0f\n%s=%-10.0f\n", "Upper bound on the total capital cost",
               static_cast<double>(problem.Params().ucc), "Upper bound on the total operating cost",
               static_cast<double>(problem.Params().uoc));
  problem.SetBestValue(plan.Print(file.get(), nullptr, {}, false));
  if (CloseResultFile(problem, file, path)) problem.NoteWrittenReport(path);
}

}  // namespace

int SolutionFromFile(TProblem& problem, const std::string& path, bool structureOnly, std::string& message) {
  const FleetSettings& settings = problem.Settings();
  message.clear();
  auto plan = std::make_unique<TSolution>(&problem);
  const int read = structureOnly ? plan->GenFromFileName(path, &message) : plan->FromFileName(path, &message);
  if (read <= 0) {
    // A whole plan names the check that it fails; one evaluated from its numbers has none.
    if (read == 0)
      message = common::Sprintf("The plan of <%s> is not feasible", path.c_str()) + (message.empty() ? "" : ": " + message);
    return read;
  }
  ResultNames names{"solfile", "paperfile", -1};
  if (structureOnly) {
    float value = 0;
    int produced = 0;
    if (!SolveCandidate(plan.get(), false, &value, &produced)) {
      common::DebugPrintf("No solution is found\n");
      return 0;
    }
    names = {common::Sprintf("solcalc_%d_%d", settings.gen_old, settings.nov_sub),
             common::Sprintf("papercalc_%d_%d", settings.gen_old, settings.nov_sub), -1};
  }
  WriteFilePlanReport(problem, *plan, path, names);
  if (settings.prn_sol & 8) {
    // The plan's LaTeX rows alone: no header of a run, no iteration counts.
    const std::string paper = ResultPath(problem, names, false, false);
    platform::FilePtr file = OpenResultFile(problem, paper);
    if (file) {
      plan->LatexCosts(file.get(), ',');
      plan->PrintLatex(file.get(), ',');
      CloseResultFile(problem, file, paper);
    }
  }
  return read;
}

}  // namespace fleetplan
