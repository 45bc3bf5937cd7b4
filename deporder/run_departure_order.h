#pragma once
#include <string>

namespace deporder {

// Result codes of a departure-order run.
enum RunResult : int {
  kRunDone = 0,             // also when no order exists, or nothing was to be done
  kNoDataDirectory = 1,     // + kNoSettingsDirectory: both missing gives 3
  kNoSettingsDirectory = 2,
  kDataDirectoryUnusable = -55,  // the data directory after the settings (given or `dir`)
  kCallRefused = -57, // made in a child forked during a call, or within a call
  kWriteFailed = -60,       // a result file could not be created or written whole
  kInputError = -100,       // conversion or text input; the message is in "errors.out"
  kInternalError = -900,    // an unexpected failure caught at the library entry
};

// One run: checks the directories, reads "deporder.ini", converts "deporderin.json" when
// asked, reads "deporderin.txt" and writes "deporder.out" and "deporder.json" (meth 1) or
// "deporderin.json" (any other meth). `dataDir` may receive the setting `dir` and a trailing
// '/'; `settingsDir` may receive a trailing '/'. When `writtenReport` is given it receives the
// path of the "deporder.out" that this run wrote, and stays empty when the run wrote none
// (an error, no feasible order, meth other than 1, an empty input), so an older report in
// the directory is never taken for this run's result.
int RunDepartureOrder(std::string& dataDir, std::string& settingsDir, bool debug,
                      std::string* writtenReport = nullptr);

}  // namespace deporder
