#pragma once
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
  kInternalError = -900,           // an unexpected failure caught at the entry
};

struct RunOptions {
  common::TOptGauge* gauge = nullptr;  // the window program's progress display, else null
  bool trace = false;                  // the library's "debug_dll.out" of every call
};

// One fleet-planning run: checks the directories, reads "probl.ini" (from `settingsDir`, else
// the current directory), converts JSON input, imports and checks the tables, resolves the
// route and e-bus settings, runs the method of `meth` and writes the ".rez" summary when
// asked. `debug` opens "debug_fpl.out" in the current directory. `dataDir` may receive the
// setting `dir` and a trailing '/', `settingsDir` a trailing '/': callers pass copies.
int RunFleetplan(std::string& dataDir, std::string& settingsDir, bool debug,
                 const RunOptions& options = {});

// RunFleetplan for the entries: nothing is thrown out of it. An exception's text goes to
// "errors.out" ("Internal error: %s") and gives kInternalError.
int RunFleetplanCatching(std::string dataDir, std::string settingsDir, bool debug,
                         const RunOptions& options = {});

}  // namespace fleetplan
