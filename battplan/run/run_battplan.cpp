#include "battplan/run/run_battplan.h"

#include "battplan/problem/problem.h"
#include "battplan/solve/solver_closed.h"
#include "common/report/debug_log.h"
#include "common/report/run_reports.h"
#include "common/text/file_names.h"
#include "platform/directories.h"
#include "platform/files.h"

namespace battplan {
namespace {

void ReportMissingDirectories(int code, const std::string& dir, const std::string& dirIni) {
  std::string text;
  if (code & kNoDataDirectory) text += "No directory <" + dir + ">\n";
  if (code & kNoSettingsDirectory) text += "No directory <" + dirIni + ">\n";
  common::WriteErrorsFile("errors.out", {text});
}

constexpr const char* kSolverClosedMessage =
    "The solver was closed while the plan ran (the program is exiting); no plan is written: ";

// "errors.out" of the data directory; when it cannot be written the code alone tells.
void WriteRunError(std::string& dir, const std::string& message) {
  common::DebugPrintf("%s\n", message.c_str());
  common::WriteErrorsFile(common::MakeFileName(dir, "errors.out"), {message, "\n"});
}

// The solves of the last SolveAll that the solver failed: the first one's message, and how
// many there were; empty when none.
std::string SolverFailures(const SolveState& solved) {
  if (solved.solverFailures == 0) return {};
  std::string text = solved.solverFailure;
  if (solved.solverFailures > 1)
    text += " (and on " + std::to_string(solved.solverFailures - 1) + " more models)";
  return text;
}

// The operation of typ_pr on the imported problem: the method result, or the code itself for
// a failing selection of typ_pr 5 and 8 (`code`, with `selectionFailed` set). A selection's
// code is the complement of the unknown name's position and may equal any other code of the
// run (-60 at position 60), so the caller goes by `selectionFailed`, never by the number.
int RunOperation(TProblem& problem, const BattSettings& s, int& code, bool& selectionFailed, std::string& message) {
  auto solve = [&] { return problem.SolveAll(); };
  auto select = [&] { return problem.SelectBatteries(s.batteries, s.razd, &message); };
  switch (s.typ_pr) {
    case 1: return solve();
    case 2: return problem.PlanChargingOrder(&message);
    case 3:
      if (problem.ToJsonFiles() != 0) code = kWriteFailed;
      return 0;
    case 4:
      if (problem.ToJsonOne() != 0) code = kWriteFailed;
      return 0;
    case 5:
      code = select();
      selectionFailed = code != 0;
      return code == 0 ? solve() : 0;
    case 6: {
      int result = select();
      if (result == 0) result = problem.SelectEBus(s.ebus, &message);
      if (result == 0) result = problem.SelectBattery(s.battery, &message);
      return result == 0 ? solve() : result;
    }
    case 7: {
      const int result = problem.ImportModFleet(s.razd, &message);
      return result == 0 ? solve() : result;
    }
    case 8: {
      code = select();
      selectionFailed = code != 0;
      if (code != 0) return 0;
      const int result = problem.ImportModFleet(s.razd, &message);
      return result == 0 ? solve() : result;
    }
    default: return 0;
  }
}

}  // namespace

void DeleteSolverFiles() {
  for (const char* name : {"sollp.out", "sol.out", "obj.out", "log.out", "mipcp.out", "mipcp.lp", "lpsolve.out",
                           "lp.lp", "err.out"}) {
    platform::RemoveFile(name);
  }
}

int RunBattplan(std::string& dir, std::string& dirIni, bool debug, RunOutcome& outcome) {
  outcome = {};
  int code = 0;
  if (!dir.empty() && !platform::IsUsableDirectory(dir)) code |= kNoDataDirectory;
  if (!dirIni.empty() && !platform::IsUsableDirectory(dirIni)) code |= kNoSettingsDirectory;
  if (code != 0) {
    ReportMissingDirectories(code, dir, dirIni);
    return code;
  }
  common::DebugLogScope debugLog(debug, "debug_bpl.out");
  const std::string path = dirIni.empty() ? std::string("battplan.ini") : common::MakeFileName(dirIni, "battplan.ini");
  common::DebugPrintf("Settings from=<%s>\n", path.c_str());
  const BattSettings s = ReadBattSettings(path, dir);
  if (s.del != 0) DeleteSolverFiles();
  const bool lp = s.meth != 1;
  if (!dir.empty() && !platform::IsUsableDirectory(dir)) code = kDataDirectoryUnusable;
  common::DebugPrintf("%s lp=%d dir=<%s>\n", common::EchoSettings(BattSettingKeys(), s, {"typ_pr", "json"}).c_str(),
                      lp, dir.c_str());
  if (!dirIni.empty()) common::DebugPrintf("dir_ini=<%s>\n", dirIni.c_str());
  common::DebugPrintf("Current directory=<%s>\n", platform::CurrentDirectory().c_str());
  if (code == kDataDirectoryUnusable) {
    common::DebugPrintf("No such adirectory <%s>\n", dir.c_str());
    common::ReportUnusableDataDirectory(dir);
    common::DebugPrintf("battplan ret=%d\n", code);
    return code;
  }
  if (std::string message; common::IsRefusedSettingsFile(path, message) ||
                            !common::CheckSettingRanges(BattSettingKeys(), s, path, message) ||
                            !CheckSearchShape(s.solve, path, message)) {
    WriteRunError(dir, message);
    common::DebugPrintf("battplan ret=%d\n", kSettingOutOfRange);
    return kSettingOutOfRange;
  }

  TProblem problem(dir);
  bool selectionFailed = false;
  SolveSettings& settings = problem.Settings();
  settings = s.solve;
  settings.lp = lp;
  if (s.typ_pr == 2) problem.SetTableMode(2);
  int rc = 0;
  if (s.json == 1) rc = problem.FromJson(s.razd);
  if (s.json == 2) rc = problem.FromJsonOne(s.razd);
  if (rc == 0) {
    ImportOptions options;
    options.expressions = s.exp == 1, options.separator = s.razd, options.typ_cr = s.solve.typ_cr;
    options.points = s.calc == 1, options.row = s.row == 1, options.hour = s.hour == 1, options.eps = s.eps;
    rc = problem.Import(options);
  }
  if (rc < 0) {
    code = kInputError;
  } else if (problem.PrintProblem("probl.out") != 0) {
    code = kWriteFailed;
    WriteRunError(problem.DataDir(), problem.ErrorMessage());
  } else {
    std::string message;
    int result = 0;
    try {
      result = RunOperation(problem, s, code, selectionFailed, message);
    } catch (const SolverClosed& closed) {
      // A solve cut short by the solver's close: no plan, whatever was found before it.
      WriteRunError(problem.DataDir(), kSolverClosedMessage + closed.text);
      common::DebugPrintf("battplan ret=%d\n", kSolverClosed);
      return kSolverClosed;
    }
    // Solves that the solver failed are named whatever the run's outcome: the plan (or its
    // absence) stands without them.
    const std::string solverText = SolverFailures(problem.Solved());
    if (selectionFailed) {
      // A failing selection of typ_pr 5 or 8 keeps its own code, and names its fault.
      WriteRunError(problem.DataDir(), message);
    } else if (result != 0) {
      code = problem.NoVariant() ? kNoVariants : kVariantsFailed;
      if (code == kNoVariants) common::DebugPrintf("No feasible variants\n");
      if (message.empty())
        message = code == kNoVariants ? "No feasible variants of batteries for e-buses" : "No solution is found";
      WriteRunError(problem.DataDir(), solverText.empty() ? message : message + "\n" + solverText);
    }
    // A result file that could not be created (no descriptor left, a directory in its
    // place) or written whole (a full disk) fails the run: the plan is not all there.
    std::string fileErrors = problem.Solved().resultFileErrors;
    if (code == kRunDone && !fileErrors.empty()) {
      code = kWriteFailed;
      fileErrors.pop_back();  // WriteRunError ends the text with its own line end
      WriteRunError(problem.DataDir(), solverText.empty() ? fileErrors : fileErrors + "\n" + solverText);
    } else if (code == kRunDone && !solverText.empty()) {
      WriteRunError(problem.DataDir(), solverText);
    }
  }
  if (code == kRunDone) outcome.writtenReport = problem.Solved().writtenReport;
  outcome.selectionFailed = selectionFailed;
  common::DebugPrintf("battplan ret=%d\n", code);
  return code;
}

int RunBattplan(std::string& dir, std::string& dirIni, bool debug, std::string* writtenReport) {
  if (writtenReport) writtenReport->clear();
  RunOutcome outcome;
  const int code = RunBattplan(dir, dirIni, debug, outcome);
  if (writtenReport) *writtenReport = outcome.writtenReport;
  return code;
}

}  // namespace battplan
