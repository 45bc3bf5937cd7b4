/*
 * WriteRunSummary names the ".rez" file, opens it, and writes the settings echo, the best value,
 * the iteration counts and the run's time. It then closes the file through CloseResultFile. Each
 * failure goes through ReportResultFile. A file that cannot be opened is reported as uncreated and
 * nothing is written. A file that fails on close is reported as unwritten. Both kinds are noted on
 * the problem and appended to "errors.out".
 */
#include "fleetplan/run/run_summary.h"

#include <cmath>
#include <cstdio>

#include "common/report/debug_log.h"
#include "common/report/run_reports.h"
#include "common/text/file_names.h"
#include "common/text/sprintf.h"
#include "fleetplan/problem/problem.h"
#include "fleetplan/run/run_settings.h"
#include "platform/files.h"

namespace fleetplan {

void WriteRunSummary(TProblem& problem, const RunSettings& settings, double seconds) {
  const FleetSettings& s = settings.fleet;
  // Meth 10 and 15 run no search, so they get the plain file name and no iteration lines.
  const bool fromFile = s.meth == 10 || s.meth == 15;  // no search: no iterations
  // The method goes in front of the extension by the file-naming rule, which leaves a
  // negative number out.
  const std::string name =
      fromFile ? std::string("probl_.rez") : common::Sprintf("probl_%d_%d_.rez", s.gen_old, s.nov_sub);
  const std::string path = common::MakeFileName(problem.DataDir(), name, s.meth);
  platform::FilePtr file = platform::OpenFile(path, "w");
  if (!file) {
    ReportUncreatedFile(problem, path);
    return;
  }
  // Mode 255 (anything but 1) prints the full settings block; the `nmf` path is what meth 15 names
  // as its source.
  problem.PrintSettings(file.get(), s.pareto != 0, 255, common::MakeFileName(problem.DataDir(), settings.nmf));
  const SearchState& state = problem.State();
  // The best value is floored and shown only for a single-objective run, since a Pareto run has no
  // one value.
  if (s.pareto == 0) std::fprintf(file.get(), "Best value=%g\n", std::floor(static_cast<double>(state.bestValue)));
  if (!fromFile) {
    std::fprintf(file.get(), "Number of real iterations=%d\n", state.realIterations);
    std::fprintf(file.get(), "Number of real iterations of subproblems=%d\n", state.realSubIterations);
  }
  std::fprintf(file.get(), "Time solution=%g sec\n", seconds);
  // The result is not needed here: a failed close is already reported inside CloseResultFile.
  CloseResultFile(problem, file, path);
}

namespace {

// "errors.out" gets the line after what the run wrote there before; when it cannot, the code
// (kWriteFailed) alone tells.
void ReportResultFile(TProblem& problem, const char* what, const std::string& path) {
  // The path is noted first, so the run fails even when "errors.out" cannot be written.
  problem.NoteUnwrittenFile(path);
  common::DebugPrintf("%s <%s>\n", what, path.c_str());
  common::WriteErrorsFile(common::MakeFileName(problem.DataDir(), "errors.out"), {what, " <", path, ">\n"}, true);
}

}  // namespace

void ReportUncreatedFile(TProblem& problem, const std::string& path) {
  ReportResultFile(problem, "Cannot create file", path);
}

void ReportUnwrittenFile(TProblem& problem, const std::string& path) {
  ReportResultFile(problem, "Cannot write file", path);
}

bool CloseResultFile(TProblem& problem, platform::FilePtr& file, const std::string& path) {
  if (platform::CloseWrittenFile(file)) return true;
  ReportUnwrittenFile(problem, path);
  return false;
}

}  // namespace fleetplan
