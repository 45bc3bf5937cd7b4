#pragma once
#include <functional>
#include <string>

#include "battplan/run/run_battplan.h"
#include "shell/draw_app.h"

namespace battplanview {

// The driver the run step calls: the battery driver, or a stand-in in tests. Like the battery
// driver it may change the directories and fills `outcome` with the report this run wrote and
// whether the list `batteries` could not be selected.
using Driver = std::function<int(std::string& dataDir, std::string& settingsDir, bool debug,
                                 battplan::RunOutcome& outcome)>;

inline constexpr const char* kFrameTitle = "Optimal charging process";
inline constexpr const char* kResultTitle = "Results of optimization";
// The debug log "debug_bpl.out" is written unless the command line says "0".
inline constexpr int kDebugDefault = 1;

// The run step: runs the driver once and opens the "solution.out" that this run wrote, or
// shows the message of its code under caption 1650: -100, -56 (a setting out of its range),
// -60 (a file not written whole) and a list `batteries` that could not be selected, whatever
// the code of that failure, string 1656 (1658 without a data directory), which points to
// "errors.out"; otherwise -50 string 1657, -55 string 1600 (1601 for a folder that cannot be
// written), and 1655 for every other code and for a run that wrote no report. A failure that
// escapes the driver goes to "errors.out" and counts as -900. The driver runs beside the
// event loop: the frame paints, its title says that the plan is being computed (string 1659),
// and a close is taken when the run ends (string 1660 says so meanwhile), without a box.
// Returns the driver's code.
int RunStep(shell::TTransClient& client, std::string& dataDir, std::string& settingsDir, bool debug,
            const Driver& driver);

// The program's hooks with the real driver.
shell::TProgramHooks Hooks();

}  // namespace battplanview
