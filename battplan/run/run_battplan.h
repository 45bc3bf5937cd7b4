#pragma once
#include <cstdint>
#include <string>

#include "battplan/run/battplan_settings.h"

namespace battplan {

// Result codes of a battery run.
enum RunResult : int {
  kRunDone = 0,
  kNoDataDirectory = 1,      // + kNoSettingsDirectory: both missing gives 3
  kNoSettingsDirectory = 2,
  kNoVariants = -50,         // the operation failed before any battery variant was formed
  kVariantsFailed = -51,     // the operation failed although variants were formed
  kSolverClosed = -52,       // the solver library was closed during a solve (exit, unload): no plan
  kDataDirectoryUnusable = -55,
  kSettingOutOfRange = -56,  // a count of "battplan.ini" that the search cannot run with
  kCallRefused = -57,  // made in a child forked during a call, or within a call
  kWriteFailed = -60,        // "probl.out", the JSON tables (typ_pr 3, 4) or a result file could not be written
  kInputError = -100,        // JSON conversion or import; the message is in "errors.out"
  kInternalError = -900,     // an unexpected failure caught at the library entry
};

// Deletes the outside solver's old output files from the current directory: exactly the nine
// names, never other files that merely look alike ("solution.out", "errors.out").
void DeleteSolverFiles();

// What a run tells its caller besides its code.
struct RunOutcome {
  // The path of the "solution.out" that this run wrote; empty when it wrote none (a failure,
  // an operation that solves nothing, a file that could not be created), so an older report
  // in the directory is never taken for this run's result.
  std::string writtenReport;
  // The list `batteries` of typ_pr 5 or 8 could not be selected; its message is in
  // "errors.out". The code is then the selection's own, which may equal any other code of the
  // run (-55 for an unknown name at position 55), so a caller that tells failures apart goes
  // by this flag.
  bool selectionFailed = false;
};

// One run: checks the directories, reads "battplan.ini" (from `dirIni`, else the current
// directory), imports the tables (text or JSON), writes "probl.out" and runs the operation of
// `typ_pr`. `dir` may receive the setting `dir` and a trailing '/'. `outcome` is set afresh by
// every run.
int RunBattplan(std::string& dir, std::string& dirIni, bool debug, RunOutcome& outcome);
// The same run for a caller that wants at most the report: `writtenReport`, when given,
// receives RunOutcome::writtenReport.
int RunBattplan(std::string& dir, std::string& dirIni, bool debug, std::string* writtenReport = nullptr);

}  // namespace battplan
