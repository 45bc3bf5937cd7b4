#pragma once
#include <functional>
#include <string>

namespace common {
class TOptGauge;
}

namespace fleetplan {

// Result codes of a fleet run (besides the negative codes of the JSON conversion and of the
// import, which are passed on as they are).
enum RunResult : int {
  kRunDone = 0,                    // data accepted; the method ran, or no route could
  kNoDataDirectory = 1,            // + kNoSettingsDirectory: both missing gives 3
  kNoSettingsDirectory = 2,
  kRunRouteNotFound = -30,         // `route` of meth 6, 7, 22, 23 names no route
  kRunRouteNotGiven = -31,         // ... is empty
  kRunBusNotFound = -32,           // `e-bus` of meth 7, 23 names no e-bus type
  kRunBusNotGivenOrInvalid = -33,  // ... is empty, or the type is not eligible for the route
  kDataDirectoryUnusable = -55,    // the data directory after the settings (given or `dir`)
  kSettingOutOfRange = -56,        // a count of "probl.ini" that the search cannot run with
  kCallRefused = -57,        // made in a child forked during a call, or within a call
  kWriteFailed = -60,              // a result file was created but could not be written whole
  kInternalError = -900,           // an unexpected failure caught at the entry
};

class TProblem;

// What the fleet window program adds to a run. Its run goes on after a failed directory
// check (the debug log opens and the settings are read; then the problem is skipped), and
// these steps run inside it.
struct RunWindowSteps {
  // Once the problem proved valid, before the method: the progress display that the methods
  // with a gauge get (it replaces RunOptions::gauge).
  std::function<common::TOptGauge*(TProblem& problem)> makeGauge;
  // After the method, its "errors.out" and the ".rez" summary, while the problem and the
  // debug log are still there: the method's result (0 when no method ran).
  std::function<void(TProblem& problem, int methodResult)> afterMethod;
};

struct RunOptions {
  common::TOptGauge* gauge = nullptr;  // the window program's progress display, else null
  bool trace = false;                  // the library's "debug_dll.out" of every call not refused
                                       // for its directories (1, 2, 3)
  // When given: the path of the text report that this run wrote ("solution.out",
  // "pareto_N.out", "solold.out"), left empty when it wrote none.
  std::string* writtenReport = nullptr;
  const RunWindowSteps* window = nullptr;  // the fleet window program's run, else null
};

// One fleet-planning run: checks the directories, reads "probl.ini" (from `settingsDir`, else
// the current directory), converts JSON input, imports and checks the tables, resolves the
// route and e-bus settings, runs the method of `meth` and writes the ".rez" summary when
// asked. `debug` opens "debug_fpl.out" in the current directory. `dataDir` may receive the
// setting `dir` and a trailing '/', `settingsDir` a trailing '/': callers pass copies.
int RunFleetplan(std::string& dataDir, std::string& settingsDir, bool debug,
                 const RunOptions& options = {});

// RunFleetplan for the entries: nothing is thrown out of it but the unwinding of a thread
// that its caller cancelled. An exception's text goes to "errors.out" ("Internal error: %s")
// and gives kInternalError.
int RunFleetplanCatching(std::string dataDir, std::string settingsDir, bool debug,
                         const RunOptions& options = {});

}  // namespace fleetplan
