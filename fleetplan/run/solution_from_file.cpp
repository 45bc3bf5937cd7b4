// meth 15 and 16: a plan read from a ".sol" file of the data directory, reported as it stands
// or with its numbers searched again.
#include <memory>
#include <string>

#include "common/report/debug_log.h"
#include "common/text/sprintf.h"
#include "fleetplan/search/candidates.h"
#include "fleetplan/problem/problem.h"
#include "fleetplan/plan/solution.h"

namespace fleetplan {

namespace {

constexpr float kInitialValue = -100000.0f;

}  // namespace

void TProblem::WriteFilePlanReport(TSolution& plan, const std::string& source, const ResultNames& names) {
  const std::string path = ResultPath(names, true, false);
  platform::FilePtr file = OpenResultFile(path);
  if (!file) return;
  std::fprintf(file.get(), "Input data from <%s>\n", ShownDataDir().c_str());
  std::fprintf(file.get(), "Solution from <%s>\n", source.c_str());
  std::fprintf(file.get(), "\n%s=%-10.0f\n%s=%-10.0f\n", "Upper bound on the total capital cost",
               static_cast<double>(params_.ucc), "Upper bound on the total operating cost",
               static_cast<double>(params_.uoc));
  state_.bestValue = plan.Print(file.get(), nullptr, {}, false);
  NoteWrittenReport(path);
}

int TProblem::SolutionFromFile(const std::string& path, bool structureOnly, std::string& message) {
  auto plan = std::make_unique<TSolution>(this);
  const int read = structureOnly ? plan->GenFromFileName(path, &message) : plan->FromFileName(path, &message);
  if (read <= 0) {
    if (read == 0) message = common::Sprintf("The plan of <%s> is not feasible", path.c_str());
    return read;
  }
  ResultNames names{"solfile", "paperfile", -1};
  if (structureOnly) {
    float value = 0;
    int produced = 0;
    if (!SolveCandidate(plan.get(), false, &value, &produced)) {
      common::DebugPrintf("No solution is found\n");
      return read;
    }
    names = {common::Sprintf("solcalc_%d_%d", settings_.gen_old, settings_.nov_sub),
             common::Sprintf("papercalc_%d_%d", settings_.gen_old, settings_.nov_sub), -1};
  }
  WriteFilePlanReport(*plan, path, names);
  if (settings_.prn_sol & 8) {
    // The LaTeX rows take the path of every result file: one iteration that holds the plan.
    float objectives[3] = {0, 0, 0};
    plan->CalcObjectives(3, objectives);
    auto holder = std::make_unique<common::OptIter>(1, 1, 1, problPoint_.get(), kInitialValue, settings_.max_time,
                                                    DeleteCandidate, 1, settings_.max_time, true, nullptr);
    holder->SetMinimize(false);
    holder->AddPoint(plan.release(), PlanScore(objectives, params_.ucc, params_.uoc));
    const TOuterRun run(*problPoint_, std::move(holder));
    WriteResultFile(false, run, 1, false, false, false, &names);
  }
  return read;
}

}  // namespace fleetplan
