#pragma once
// What the programs' run steps share: the driver run without letting a failure escape, the
// report of the run or the box of its code, and the hooks of a program whose main-window step
// is the shared one.
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "shell/draw_app.h"

namespace shell {

// Codes that the drivers share.
inline constexpr int kInputErrorCode = -100;             // the message is in "errors.out"
inline constexpr int kDataDirectoryUnusableCode = -55;   // the data directory named by `dir`
// Result of a run step whose driver failed unexpectedly (its text is in "errors.out").
inline constexpr int kUnexpectedFailure = -900;

// Runs the driver and returns its code. A failure that escapes it goes to "errors.out" of the
// data directory as the driver left it (the current directory when it is empty) as
// "Internal error: <what>", and the code is kUnexpectedFailure.
int RunDriverCaught(const std::function<int()>& driver, const std::string& dataDir);

// Runs `work` on a thread of its own while this thread's event loop goes on (the windows paint
// and answer), and returns its result once it has ended; nothing else may touch what `work`
// uses meanwhile. A failure that escapes `work` ends there as kUnexpectedFailure. With a
// frame, the frame says `notice` during the run and keeps a close for its end (`closeNotice`).
int RunBesideTheEventLoop(const std::function<int()>& work, TDecMDIFrame* frame, const std::string& notice,
                          const std::string& closeNotice);

// The directory without its trailing '/', so that a message joins it to "errors.out" with
// one '/'; "/" alone gives an empty text.
std::string WithoutTrailingSlash(const std::string& dir);

// A program's texts for the end of its run step.
struct TRunTexts {
  std::string resultTitle;                    // title of the result window
  int inputErrorInFileId = 0;                 // -100 with a data directory: "%s%c%s" of it, '/', "errors.out"
  int inputErrorId = 0;                       // -100 without one
  int noSolutionId = 0;                       // any other code, and 0 without a report
  std::vector<int> errorsFileCodes;           // codes besides -100 that leave their message in "errors.out"
  std::vector<std::pair<int, int>> codeIds;   // codes with a text of their own: {code, id}
};

// The end of a run step: code 0 with a report opens it in a result window; else one box under
// caption 1650, with no owner: -100 (and each code of `texts.errorsFileCodes`) points to
// "errors.out" as `texts` says, -55 DirectoryMessage of the data directory,
// a code of `texts.codeIds` its string, anything else `texts.noSolutionId`.
void ShowRunResult(TTransClient& client, int code, const std::string& report, const std::string& dataDir,
                   const TRunTexts& texts);

// A driver as the run steps call it: the data and settings directories (which it may change),
// the debug flag, and the path of the report that this run wrote (left empty when none).
using RunDriver = std::function<int(std::string& dataDir, std::string& settingsDir, bool debug,
                                    std::string* writtenReport)>;

// The run step of a program with one report: RunDriverCaught, then ShowRunResult. Returns the
// driver's code.
int RunAndShowResult(TTransClient& client, std::string& dataDir, std::string& settingsDir, bool debug,
                     const RunDriver& driver, const TRunTexts& texts);

// The hooks of a program whose main-window step is InitMainWindow with `setup`.
using RunOptimizationHook = decltype(TProgramHooks::runOptimization);
TProgramHooks MakeProgramHooks(TProgramSetup setup, RunOptimizationHook run);

}  // namespace shell
