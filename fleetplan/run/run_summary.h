#pragma once
#include <string>

#include "platform/files.h"

namespace fleetplan {

class TProblem;
struct RunSettings;

// The ".rez" summary of a run (prn_sol bit 16): probl_<gen_old>_<nov_sub>_<meth>.rez, or
// probl_<meth>.rez for meth 10 and 15 (a negative meth left out: probl_1_1_.rez), in the
// data directory: the settings echo, the best value (single objective), the iteration counts
// and the run's time in seconds.
void WriteRunSummary(TProblem& problem, const RunSettings& settings, double seconds);

// A result file that could not be created (no descriptor left, a directory in its place):
// "Cannot create file <%s>" is added to "errors.out" of the data directory, after what the
// run wrote there before, and the problem notes it, so that the run fails (kWriteFailed).
void ReportUncreatedFile(TProblem& problem, const std::string& path);

// A result file that was created but could not be written whole (a write or close error: a
// full disk): "Cannot write file <%s>" is added to "errors.out" of the data directory and the
// problem notes it, so that the run fails (kWriteFailed).
void ReportUnwrittenFile(TProblem& problem, const std::string& path);

// Closes a result file and checks that all of it was written; ReportUnwrittenFile when not.
bool CloseResultFile(TProblem& problem, platform::FilePtr& file, const std::string& path);

}  // namespace fleetplan
