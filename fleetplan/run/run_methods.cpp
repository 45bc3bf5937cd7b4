// The dispatch on `meth`: the optimisation methods hand over to the plan search, the data
// methods prepare the problem first, and the export methods write tables.
#include "fleetplan/run/run_methods.h"

#include "common/report/debug_log.h"
#include "common/text/file_names.h"
#include "common/text/sprintf.h"
#include "fleetplan/problem/problem.h"
#include "fleetplan/run/methods.h"
#include "fleetplan/run/run_settings.h"
#include "platform/files.h"

namespace fleetplan {
namespace {

// A step that reports its own failure into "errors.out" (the special tables' readers, the
// JSON writers) failed: its message stands. Only when it left none is the failure named here.
int StepFailed(TProblem& problem, int rc, const char* step, std::string& message) {
  message.clear();
  if (!platform::FileExists(common::MakeFileName(problem.DataDir(), "errors.out")))
    message = common::Sprintf("%s failed with code %d", step, rc);
  return rc;
}

// One optimisation over the problem as it stands, with its result files.
int Optimise(TProblem& problem, const RunSettings& settings, common::TOptGauge* gauge,
             std::string& /*message*/) {
  return problem.SolveOnce(settings.fleet.pareto != 0, gauge);
}

// meth 20 to 23: the special table replaces data that the route check and the candidate
// schemes rest on, so both are formed again before the optimisation.
int WithSpecialTable(TProblem& problem, const RunSettings& settings, common::TOptGauge* gauge,
                     std::string& message) {
  const int meth = settings.fleet.meth;
  const bool ctDop = meth == 20;
  const int rc = ctDop ? problem.ImportCtDop() : problem.ImportDmDop();
  if (rc < 0) return StepFailed(problem, rc, ctDop ? "TProblem::ImportCtDop" : "TProblem::ImportDmDop", message);
  if (!PrepareSearch(problem, common::DebugLog())) {
    message = common::Sprintf("No route has a valid e-bus type after reading <%s>",
                              ctDop ? "ct_dop.txt" : "dm_dop.txt");
    return -1;
  }
  // The route (22, 23) and the e-bus type (23) stay as the settings resolved them.
  if (meth == 22) problem.SetMethod(6);
  if (meth == 23) problem.SetMethod(7);
  if (meth != 23) problem.SetBusIndex(-1);
  return Optimise(problem, settings, gauge, message);
}

// meth 24 to 26: the optimisation over the routes and e-bus types named in the settings.
int WithSelection(TProblem& problem, const RunSettings& settings, common::TOptGauge* gauge,
                  std::string& message) {
  const int meth = settings.fleet.meth;
  problem.SetMethod(0);
  if (meth != 26) {
    if (const int rc = problem.SelectRoutes(settings.routes, settings.razd, &message); rc != 0) return rc;
  }
  if (meth != 24) {
    if (const int rc = problem.SelectBuses(settings.buses, settings.razd, &message); rc != 0) return rc;
  }
  message.clear();
  return Optimise(problem, settings, gauge, message);
}

// meth 50 to 54: the tables written back as JSON, or the routes with their drive indicators
// as text tables ("routesi.txt", "eroutes.txt") that the next import reads with form_ind 0.
int ExportTables(TProblem& problem, const RunSettings& settings, std::string& message) {
  const int meth = settings.fleet.meth;
  if (meth >= 52) {
    if (problem.Params().form_ind != 1) return 0;
    ProblemParams params = problem.Params();
    params.form_ind = 0;
    problem.SetParams(params);
    const int rc = problem.WriteParamAndRoutes({}, "routesi.txt", "w", settings.razd, kTextForm,
                                               true, &message);
    if (rc < 0) {
      if (message.empty()) message = common::Sprintf("Cannot write <routesi.txt>, code %d", rc);
      return rc;
    }
    if (meth == 52) return 0;
  }
  const bool one = meth == 51 || meth == 54;
  const int rc = one ? problem.ToJsonOne() : problem.ToJsonFiles();
  if (rc < 0) return StepFailed(problem, rc, one ? "TProblem::ToJsonOne" : "TProblem::ToJsonFiles", message);
  return rc;
}

// meth 15 and 16: the plan of the ".sol" file that `nmf` names in the data directory.
int PlanFromFile(TProblem& problem, const RunSettings& settings, std::string& message) {
  const std::string& name = settings.nmf;
  if (name.empty() || name == "." || name == ".." || name.find_first_of("/\\") != std::string::npos) {
    message = common::Sprintf("Not a file name of the data directory <%s>", name.c_str());
    return -1;
  }
  const std::string path = common::MakeFileName(problem.DataDir(), name);
  const int rc = SolutionFromFile(problem, path, settings.fleet.meth == 16, message);
  // A plan whose numbers are not feasible is reported as a failure with its message.
  return rc == 0 && !message.empty() ? -1 : rc;
}

}  // namespace

bool FindsPlans(int meth) { return meth < 50 || meth > 54; }

std::string NoPlanMessage(int meth) { return common::Sprintf("No solution is found (meth=%d)", meth); }

bool PrepareSearch(TProblem& problem, std::FILE* log) {
  if (!problem.IsValidData(log)) return false;
  problem.FormMaxBuses();
  return true;
}

int RunMethod(TProblem& problem, const RunSettings& settings, common::TOptGauge* gauge,
              std::string& message) {
  const int meth = settings.fleet.meth;
  const bool pareto = settings.fleet.pareto != 0;
  switch (meth) {
    case 0: case 1: case 2: case 3: case 4:
      problem.SetBusIndex(-1);
      return Optimise(problem, settings, gauge, message);
    case 5:
      return MultiStart(problem, pareto);
    case 6: case 7: case 8:
      // One iteration on the route (6), the route and e-bus type (7), or the route order (8).
      problem.SetIterations(1);
      return Optimise(problem, settings, nullptr, message);
    case 9:
      return SolveRouteBus(problem, pareto);
    case 10:
      return SolveOld(problem);
    case 11:
      return SolveModes(problem, pareto, 1);
    case 12:
      return SolveModes(problem, pareto, 3);
    case 13:
      problem.SetMethod(0);
      return SolveModes(problem, pareto, 7);
    case 14:
      return SolveModes(problem, pareto, 4);
    case 15: case 16:
      return PlanFromFile(problem, settings, message);
    case 20: case 21: case 22: case 23:
      return WithSpecialTable(problem, settings, gauge, message);
    case 24: case 25: case 26:
      return WithSelection(problem, settings, gauge, message);
    case 50: case 51: case 52: case 53: case 54:
      return ExportTables(problem, settings, message);
    default:
      problem.SetBusIndex(-1);
      return Optimise(problem, settings, nullptr, message);
  }
}

}  // namespace fleetplan
