// The fleet run driver: settings, input, the route and e-bus settings, the method, the summary.
#include "fleetplan/run/run_fleetplan.h"

#include <cxxabi.h>

#include <exception>

#include "common/report/debug_log.h"
#include "common/report/run_reports.h"
#include "common/table/elem.h"
#include "common/text/file_names.h"
#include "common/text/sprintf.h"
#include "fleetplan/model/route.h"
#include "fleetplan/problem/fleet_lookup.h"
#include "fleetplan/problem/problem.h"
#include "fleetplan/run/run_methods.h"
#include "fleetplan/run/run_settings.h"
#include "fleetplan/run/run_summary.h"
#include "platform/clock.h"
#include "platform/directories.h"
#include "platform/files.h"

namespace fleetplan {
namespace {

// The library's trace of every call not refused for its directories, in the current
// directory: the data directory, the last settings line read (the settings path when none was
// read) and the debug log's handle.
void WriteTrace(const std::string& dataDir, const std::string& lastLine) {
  platform::FilePtr file = platform::OpenFile("debug_dll.out", "w");
  if (!file) return;
  std::fprintf(file.get(), "dir=<%s>\nbuf=<%s>\nferr=%p\n", dataDir.c_str(), lastLine.c_str(),
               static_cast<void*>(common::DebugLog()));
}

// JSON input into text tables (never for the export methods), then the import. 0 or the
// failing step's own code; its message is in "errors.out".
int ImportInput(TProblem& problem, const RunSettings& settings) {
  const int json = settings.fleet.meth > 49 ? 0 : settings.json;
  int code = 0;
  if (json == 2) code = problem.FromJsonAll(settings.razd);
  if (json == 1) code = problem.FromJson(settings.razd, true);
  if (code == 0) code = problem.Import(settings.razd);
  return code;
}

// The route of meth 6, 7, 22, 23 and the e-bus type of meth 7, 23 into the problem's state.
// 0 or a code of -30 to -33 with its message; a code of the e-bus checks replaces the
// route's.
int ResolveRouteAndBus(TProblem& problem, const RunSettings& settings, std::string& message) {
  const int meth = settings.fleet.meth;
  if (meth != 6 && meth != 7 && meth != 22 && meth != 23) return 0;
  int code = 0;
  const TRoute* route = nullptr;
  if (settings.route.empty()) {
    code = kRunRouteNotGiven;
    message = "Not given route";
  } else if (const int index = common::FindByShortName(problem.Routes(), settings.route); index < 0) {
    code = kRunRouteNotFound;
    message = common::Sprintf("Not found route <%s>", settings.route.c_str());
  } else {
    route = problem.Routes()[static_cast<size_t>(index)].get();
    problem.SetRouteIndex(index);
  }
  if (meth != 7 && meth != 23) return code;
  if (settings.bus.empty()) {
    code = kRunBusNotGivenOrInvalid;
    message = "Not given bus";
  } else if (const int bus = FindBusIndexByShortName(problem.Tables(), settings.bus); bus < 0) {
    code = kRunBusNotFound;
    message = common::Sprintf("Not found bus <%s>", settings.bus.c_str());
  } else {
    problem.SetBusIndex(bus);
    if (route && !route->IsBusValid(bus)) {
      code = kRunBusNotGivenOrInvalid;
      message = common::Sprintf("Not valid bus <%s> for route <%s>", settings.bus.c_str(),
                                settings.route.c_str());
    }
  }
  return code;
}

// From the problem on: input, settings checks, the method and the summary.
int RunProblem(const std::string& dataDir, RunSettings& settings, const RunOptions& options) {
  FleetSettings& fleet = settings.fleet;
  if (fleet.nit_non == 0) fleet.nit_non = fleet.nit;
  TProblem problem(dataDir, settings.m, fleet);
  problem.SetSeparator(settings.razd);
  const int64_t start = platform::NowMs();

  std::string message;
  int code = ImportInput(problem, settings);
  if (code == 0) code = ResolveRouteAndBus(problem, settings, message);
  if (code != 0 && !message.empty()) problem.WriteError(message);
  int methodResult = 0;
  bool resultMissing = false;  // a result or the message of a run that found none
  if (code == 0 && PrepareSearch(problem, common::DebugLog())) {
    common::TOptGauge* gauge = options.gauge;
    if (options.window && options.window->makeGauge) gauge = options.window->makeGauge(problem);
    methodResult = RunMethod(problem, settings, gauge, message);
    // A method that finds no plan writes no result: "errors.out" says so.
    if (methodResult == 0 && FindsPlans(fleet.meth)) message = NoPlanMessage(fleet.meth);
    if (methodResult <= 0 && !message.empty()) {
      common::DebugPrintf("%s\n", message.c_str());
      // The run is done only with its message there: without it, a run that found nothing
      // would look like one that succeeded.
      if (!common::ReportRunError(problem.DataDir(), message)) resultMissing = true;
    }
    // A table export (meth 50 to 54) fails only when its tables could not be written.
    if (!FindsPlans(fleet.meth) && methodResult < 0) resultMissing = true;
  }

  const double seconds = static_cast<double>(platform::NowMs() - start) * 0.001;
  common::DebugPrintf("Time solution=%g sec\n", seconds);
  if (fleet.prn_sol & 16) WriteRunSummary(problem, settings, seconds);
  // A result that could not be created or written whole fails the run; "errors.out" names it.
  if (code == 0 && (resultMissing || !problem.UnwrittenFile().empty())) code = kWriteFailed;
  if (options.writtenReport) *options.writtenReport = problem.WrittenReport();
  if (options.window && options.window->afterMethod) options.window->afterMethod(problem, methodResult);
  return code;
}

}  // namespace

int RunFleetplan(std::string& dataDir, std::string& settingsDir, bool debug, const RunOptions& options) {
  if (options.writtenReport) options.writtenReport->clear();
  const int directories = common::CheckRunDirectories(dataDir, settingsDir);
  if (directories != 0 && !options.window) return directories;
  const common::DebugLogScope debugLog(debug, "debug_fpl.out");

  RunSettings settings = DefaultRunSettings();
  const std::string path =
      settingsDir.empty() ? std::string("probl.ini") : common::MakeFileName(settingsDir, "probl.ini");
  common::DebugPrintf("Settings from=<%s>\n", path.c_str());
  // A data directory given by the caller takes precedence over the setting `dir`.
  settings.dir = dataDir;
  std::string lastLine = path;
  ReadRunSettings(path, dataDir.empty(), settings, &lastLine);
  dataDir = settings.dir;
  if (options.trace) WriteTrace(dataDir, lastLine);

  const bool usable = dataDir.empty() || platform::IsUsableDirectory(dataDir);
  common::DebugPrintf("%s dir=<%s>\n", common::EchoSettings(RunSettingKeys(), settings, {"meth", "json"}).c_str(),
                      dataDir.c_str());
  if (!settingsDir.empty()) common::DebugPrintf("dir_ini=<%s>\n", settingsDir.c_str());
  common::DebugPrintf("Current directory=<%s>\n", platform::CurrentDirectory().c_str());
  if (!usable) {
    common::DebugPrintf("No such adirectory <%s>\n", dataDir.c_str());
    common::ReportUnusableDataDirectory(dataDir);
    return kDataDirectoryUnusable;
  }
  // The window program's run ends here when only the settings directory failed.
  if (directories != 0) return directories;
  if (std::string message; common::IsRefusedSettingsFile(path, message) ||
                            !common::CheckSettingRanges(RunSettingKeys(), settings, path, message) ||
                            !CheckSearchShape(settings, path, message)) {
    common::DebugPrintf("%s\n", message.c_str());
    common::ReportRunError(dataDir, message);
    return kSettingOutOfRange;
  }
  return RunProblem(dataDir, settings, options);
}

// The cancellation's unwinding carries no object: the catch that lets it pass binds a reference
// to none, which the null check of the sanitizer build would take for a fault.
__attribute__((no_sanitize("null"))) int RunFleetplanCatching(std::string dataDir, std::string settingsDir,
                                                              bool debug, const RunOptions& options) {
  // The driver may add to the texts; the report names the directory as the caller gave it.
  const std::string givenDir = dataDir;
  try {
    return RunFleetplan(dataDir, settingsDir, debug, options);
  } catch (const abi::__forced_unwind&) {
    throw;  // the calling thread is cancelled: its unwinding must pass
  } catch (const std::exception& e) {
    common::ReportInternalError(dataDir.empty() ? givenDir : dataDir, e.what());
  } catch (...) {
    common::ReportInternalError(dataDir.empty() ? givenDir : dataDir, "unknown exception");
  }
  return kInternalError;
}

}  // namespace fleetplan
