#include "fleetplanview/fleet_run.h"

#include <exception>

#include "common/report/run_reports.h"
#include "common/text/file_names.h"
#include "fleetplan/problem/problem.h"
#include "fleetplan/run/run_fleetplan.h"
#include "fleetplanview/break_gauge_dialog.h"
#include "fleetplanview/optimizer_steps.h"
#include "resources/fleetplanview_resources.h"
#include "resources/shell_resources.h"
#include "shell/core/string_table.h"
#include "shell/message_helpers.h"
#include "shell/trans_client.h"

namespace fleetplanview {
namespace {

common::TOptGauge* programGauge = nullptr;
DialogObserver dialogObserver;

// What the run step learns inside the run.
struct TRunOutcome {
  int methodResult = 0;
  std::string report;          // the text report this run wrote
  std::string expectedReport;  // the one it would have opened
  bool reportAsked = true;     // the settings ask for result files (prn_sol is not 0)
};

// The report a run of these settings opens: "solold.out" for meth 10, "pareto_N.out" for a
// Pareto run (N = nov_sub), else "solution.out".
std::string ExpectedReport(fleetplan::TProblem& problem) {
  const fleetplan::FleetSettings& settings = problem.Settings();
  std::string dir = problem.DataDir();
  if (settings.meth == 10) return common::MakeFileName(dir, "solold.out");
  if (settings.pareto != 0) return common::MakeFileName(dir, "pareto_.out", settings.nov_sub);
  return common::MakeFileName(dir, "solution.out");
}

// The success box of a run that found plans, shown before the problem is deleted.
void ShowSuccess(const fleetplan::TProblem& problem, int count) {
  using namespace resources;
  const double best = static_cast<double>(problem.State().bestValue);
  std::string text;
  if (problem.Settings().pareto != 0)
    text = shell::LoadString(kParetoFoundId);
  else if (count == 1)
    text = shell::FormatId(kFoundOneId, best);
  else
    text = shell::FormatId(kFoundManyId, count, best);
  shell::ShowMessage(text, kProgramCaptionId, nullptr);
}

// The driver with the progress dialog; exceptions end here as in the library entries.
int RunDriver(std::string& dataDir, std::string& settingsDir, bool debug, TRunOutcome& outcome) {
  TGaugeHolder gauge;
  // The dialog's texts, unchanged until it is deleted.
  const std::string notFound = shell::LoadString(resources::kNotFoundId);
  fleetplan::RunWindowSteps steps;
  steps.makeGauge = [&](fleetplan::TProblem& problem) -> common::TOptGauge* {
    const fleetplan::FleetSettings& settings = problem.Settings();
    const int format = settings.pareto != 0 ? resources::kParetoFoundFormatId : resources::kFoundOneId;
    TBreakGaugeDialog* dialog = gauge.Make(std::make_unique<TBreakGaugeDialog>(
        nullptr, &problem.Point(), StepOptimizer,
        TBreakGaugeOptions{.totIter = settings.nit,
                           .idMsg = kGaugeMessageId,
                           .idFnd = kGaugeFoundId,
                           .msgFnd = notFound,
                           .msgFndUpd = shell::LoadString(format),
                           // The found line shows the value that the success box and the
                           // report will show.
                           .fvalue = settings.pareto != 0 ? nullptr : RecordedValue}));
    if (dialogObserver) dialogObserver(*dialog);
    return dialog;
  };
  steps.afterMethod = [&](fleetplan::TProblem& problem, int methodResult) {
    gauge.Delete();
    outcome.methodResult = methodResult;
    outcome.expectedReport = ExpectedReport(problem);
    outcome.reportAsked = problem.Settings().prn_sol != 0;
    if (methodResult >= 1) ShowSuccess(problem, methodResult);
  };
  fleetplan::RunOptions options;
  options.window = &steps;
  options.writtenReport = &outcome.report;
  try {
    return fleetplan::RunFleetplan(dataDir, settingsDir, debug, options);
  } catch (const std::exception& e) {
    common::ReportInternalError(dataDir, e.what());
  } catch (...) {
    common::ReportInternalError(dataDir, "unknown exception");
  }
  outcome = {};
  return fleetplan::kInternalError;
}

// The run's state from the driver's code and the method's result.
int StateOf(int code, int methodResult) {
  if (code == fleetplan::kInternalError || code > 0 || code == fleetplan::kDataDirectoryUnusable) return code;
  if (code < 0) return kInputError;
  return methodResult < 1 ? kNoPlan : 0;
}

// The data directory for string 1751, which adds the '/' itself.
std::string WithoutTrailingSlash(std::string dir) {
  while (dir.size() > 1 && dir.back() == '/') dir.pop_back();
  return dir == "/" ? std::string() : dir;
}

}  // namespace

common::TOptGauge* ProgramGauge() { return programGauge; }

TGaugeHolder::~TGaugeHolder() { Delete(); }

TBreakGaugeDialog* TGaugeHolder::Make(std::unique_ptr<TBreakGaugeDialog> dialog) {
  Delete();
  dialog_ = std::move(dialog);
  programGauge = dialog_.get();
  return dialog_.get();
}

void TGaugeHolder::Delete() {
  if (programGauge == dialog_.get()) programGauge = nullptr;
  dialog_.reset();
}

void SetDialogObserver(DialogObserver observer) { dialogObserver = std::move(observer); }

int RunStep(shell::TTransClient& client, std::string& dataDir, std::string& settingsDir, bool debug) {
  using namespace resources;
  TRunOutcome outcome;
  const int code = RunDriver(dataDir, settingsDir, debug, outcome);
  const int state = StateOf(code, outcome.methodResult);
  if (state == 0 && !outcome.report.empty()) {
    client.OpenFile(outcome.report, kResultTitle);
  } else if (state == 0 && !outcome.reportAsked) {
    shell::ShowMessageId(kNoReportAskedId, kProgramCaptionId, nullptr);
  } else if (state == 0) {
    shell::ShowMessage(shell::FormatId(kCannotOpenFileId, outcome.expectedReport.c_str()), kProgramCaptionId,
                       nullptr);
  } else if (state == kInputError && !dataDir.empty()) {
    shell::ShowMessage(
        shell::FormatId(kFleetInputErrorInFileId, WithoutTrailingSlash(dataDir).c_str(), '/', "errors.out"),
        kProgramCaptionId, nullptr);
  } else if (state == kInputError) {
    shell::ShowMessageId(kFleetInputErrorId, kProgramCaptionId, nullptr);
  } else if (state == fleetplan::kDataDirectoryUnusable) {
    shell::ShowMessage(shell::DirectoryMessage(dataDir), kProgramCaptionId, nullptr);
  } else {
    shell::ShowMessageId(kFleetNoSolutionId, kProgramCaptionId, nullptr);
  }
  return state;
}

shell::TProgramHooks Hooks() {
  shell::TProgramHooks hooks;
  hooks.initMainWindow = [](shell::TDrawApp& app, const std::vector<std::string>& args) {
    shell::InitMainWindow(app, args, {kFrameTitle, 1});
  };
  hooks.runOptimization = [](shell::TTransClient& client, std::string& dataDir, std::string& settingsDir,
                             bool debug) { return RunStep(client, dataDir, settingsDir, debug); };
  return hooks;
}

}  // namespace fleetplanview
