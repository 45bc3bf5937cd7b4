#pragma once
#include <string>

#include "shell/draw_app.h"
#include "shell/run_step.h"

namespace deporderview {

// The driver the run step calls: the departure-order driver, or a stand-in in tests.
using Driver = shell::RunDriver;

// Frame title and debug default of deporderview.
inline constexpr const char* kFrameTitle = "Balanced schedule";
inline constexpr const char* kResultTitle = "Results of optimization";

// The run step: runs the driver once and opens the report it wrote, or shows the message of
// its code under caption 1650: -100 string 1701 (or 1703 without a data directory), -55
// string 1600, 0 without a report and every other code string 1700. A failure that escapes
// the driver goes to "errors.out" and counts as -900. Returns the driver's code.
int RunStep(shell::TTransClient& client, std::string& dataDir, std::string& settingsDir, bool debug,
            const Driver& driver);

// The program's hooks with the real driver.
shell::TProgramHooks Hooks();

}  // namespace deporderview
