#pragma once
#include <cstdint>
#include <string>

namespace battplan {

// Result codes of a battery run.
enum RunResult : int {
  kRunDone = 0,
  kNoDataDirectory = 1,      // + kNoSettingsDirectory: both missing gives 3
  kNoSettingsDirectory = 2,
  kNoVariants = -50,         // the operation failed before any battery variant was formed
  kVariantsFailed = -51,     // the operation failed although variants were formed
  kDataDirectoryUnusable = -55,
  kWriteFailed = -60,        // "probl.out" or the JSON tables (typ_pr 3, 4) could not be written
  kInputError = -100,        // JSON conversion or import; the message is in "errors.out"
  kInternalError = -900,     // an unexpected failure caught at the library entry
};

// The settings of "battplan.ini".
struct BattSettings {
  int32_t meth = 1;
  int32_t wrt = 256;
  int32_t typ_cr = 24;
  int32_t calc = 0;
  int32_t typ_pr = 1;
  int32_t nit = 1000;
  int32_t npt = 100;
  int32_t novel = 0;
  int32_t m = 2;
  int32_t row = 0;
  int32_t hour = 0;
  int32_t exp = 0;
  int32_t del = 1;
  int32_t json = 2;
  int32_t nit_non = 100;
  int32_t n_max_var = 10000;
  int32_t prec = 2;
  float eps = 0.01f;
  float w = 0.729f;
  float fiP = 1.49445f;
  float fiG = 1.49445f;
  std::string batteries;
  std::string battery;
  std::string ebus;  // `e-bus`
  char razd = ',';
};

// Reads the settings file into the defaults (a missing file keeps them). `dir` receives the
// setting `dir` only when it is empty. Then the forcing rules: typ_pr > 2 sets json 0, and
// json > 0 sets exp, row and calc 0.
BattSettings ReadBattSettings(const std::string& path, std::string& dir);

// Deletes the outside solver's old output files from the current directory: exactly the nine
// names, never other files that merely look alike ("solution.out", "errors.out").
void DeleteSolverFiles();

// One run: checks the directories, reads "battplan.ini" (from `dirIni`, else the current
// directory), imports the tables (text or JSON), writes "probl.out" and runs the operation of
// `typ_pr`. `dir` may receive the setting `dir` and a trailing '/'. When `writtenReport` is
// given it receives the path of the "solution.out" that this run wrote, and stays empty when
// the run wrote none (a failure, an operation that solves nothing, a file that could not be
// created), so an older report in the directory is never taken for this run's result.
int RunBattplan(std::string& dir, std::string& dirIni, bool debug, std::string* writtenReport = nullptr);

}  // namespace battplan
