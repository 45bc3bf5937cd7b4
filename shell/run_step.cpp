/*
 * Runs a program's driver so that no exception escapes it, optionally on a worker thread while the
 * GUI event loop keeps running, and turns the driver's code into either an opened report or a
 * single message box. RunAndShowResult chains RunDriverCaught and then ShowRunResult. Both read
 * the data directory only after the driver has run, so any change the driver made to it decides
 * where errors.out is written and which path the message names. MakeProgramHooks bundles the
 * shared main-window step with a program's own optimisation hook.
 */
#include "shell/run_step.h"

#include <QEventLoop>
#include <algorithm>
#include <cstdio>
#include <exception>
#include <thread>

#include "common/text/file_names.h"
#include "platform/files.h"
#include "resources/shell_resources.h"
#include "shell/core/string_table.h"
#include "shell/dec_mdi_frame.h"
#include "shell/message_helpers.h"
#include "shell/trans_client.h"

namespace shell {
namespace {

// The directory is taken by value. When the file cannot be opened, the null handle skips the
// write, so the failure text is lost and no second error is raised from inside the catch handlers.
void ReportUnexpectedFailure(std::string dataDir, const char* what) {
  platform::FilePtr file = platform::OpenFile(common::MakeFileName(dataDir, "errors.out"), "w");
  if (file) std::fprintf(file.get(), "Internal error: %s\n", what);
}

}  // namespace

int RunDriverCaught(const std::function<int()>& driver, const std::string& dataDir) {
  // The std::exception handler comes first so that its what() text is kept; any other thrown type
  // is recorded as "unknown exception". Both handlers fall through to kUnexpectedFailure.
  try {
    return driver();
  } catch (const std::exception& e) {
    ReportUnexpectedFailure(dataDir, e.what());
  } catch (...) {
    ReportUnexpectedFailure(dataDir, "unknown exception");
  }
  return kUnexpectedFailure;
}

int RunBesideTheEventLoop(const std::function<int()>& work, TDecMDIFrame* frame, const std::string& notice,
                          const std::string& closeNotice) {
  if (frame) frame->BeginBusy(notice, closeNotice);
  // Preset so that the result is already the failure code if `work` never assigns it.
  int result = kUnexpectedFailure;
  {
    QEventLoop loop;
    // The lambda captures `result` and `loop` by reference. That is only valid because the jthread
    // is joined when the block closes, before `result` is read and before `loop` is destroyed.
    std::jthread worker([&] {
      try {
        // An exception leaving a thread function would call std::terminate, so every exception is
        // caught here and replaced by the failure code.
        result = work();
      } catch (...) {
        result = kUnexpectedFailure;
      }
      // Queued: the loop ends even when this comes before it has started.
      QMetaObject::invokeMethod(&loop, &QEventLoop::quit, Qt::QueuedConnection);
    });
    // Blocks in a nested loop, so windows keep painting until the worker's queued quit arrives.
    loop.exec();
  }  // the worker has been joined
  // Runs only after the join, so the frame leaves its busy state only once `work` has really
  // finished.
  if (frame) frame->EndBusy();
  return result;
}

// Examples: "data//" becomes "data". "//" is cut down to "/", because the loop keeps one
// character, and is then cleared to "". An empty input stays empty.
std::string WithoutTrailingSlash(const std::string& dir) {
  std::string trimmed = dir;
  while (trimmed.size() > 1 && trimmed.back() == '/') trimmed.pop_back();
  if (trimmed == "/") trimmed.clear();
  return trimmed;
}

void ShowRunResult(TTransClient& client, int code, const std::string& report, const std::string& dataDir,
                   const TRunTexts& texts) {
  using resources::kProgramCaptionId;
  // A report wins only with code 0. Code 0 without a report falls through the remaining cases and
  // ends at noSolutionId, unless 0 appears in errorsFileCodes or codeIds.
  if (code == 0 && !report.empty()) {
    client.OpenFile(report, texts.resultTitle);
    return;
  }
  // -100 always counts as an errors-file code, whatever errorsFileCodes holds.
  const bool inErrorsFile = code == kInputErrorCode || std::ranges::find(texts.errorsFileCodes, code) !=
                                                           texts.errorsFileCodes.end();
  if (inErrorsFile && !dataDir.empty()) {
    const std::string dir = WithoutTrailingSlash(dataDir);
    // With dataDir "/tmp/run/", the message gets "/tmp/run", then '/', then "errors.out". With
    // dataDir "/", dir is empty and the path reads "/errors.out".
    ShowMessage(FormatId(texts.inputErrorInFileId, dir.c_str(), '/', "errors.out"), kProgramCaptionId, nullptr);
    return;
  }
  if (inErrorsFile) {
    ShowMessageId(texts.inputErrorId, kProgramCaptionId, nullptr);
    return;
  }
  // Checked after the errors-file codes, so listing -55 in errorsFileCodes would send it to the
  // errors.out message instead.
  if (code == kDataDirectoryUnusableCode) {
    ShowMessage(DirectoryMessage(dataDir), kProgramCaptionId, nullptr);
    return;
  }
  // Pairs are searched in order, so the first entry for a code wins.
  for (const auto& [codeWithText, id] : texts.codeIds) {
    if (code == codeWithText) {
      ShowMessageId(id, kProgramCaptionId, nullptr);
      return;
    }
  }
  ShowMessageId(texts.noSolutionId, kProgramCaptionId, nullptr);
}

int RunAndShowResult(TTransClient& client, std::string& dataDir, std::string& settingsDir, bool debug,
                     const RunDriver& driver, const TRunTexts& texts) {
  std::string report;
  // dataDir is captured by reference, so both the failure report and ShowRunResult use the
  // directory as the driver left it.
  const int code = RunDriverCaught([&] { return driver(dataDir, settingsDir, debug, &report); }, dataDir);
  ShowRunResult(client, code, report, dataDir, texts);
  return code;
}

TProgramHooks MakeProgramHooks(TProgramSetup setup, RunOptimizationHook run) {
  TProgramHooks hooks;
  // `setup` is moved into the lambda, so the hook owns its own copy after MakeProgramHooks
  // returns.
  hooks.initMainWindow = [setup = std::move(setup)](TDrawApp& app, const std::vector<std::string>& args) {
    InitMainWindow(app, args, setup);
  };
  hooks.runOptimization = std::move(run);
  return hooks;
}

}  // namespace shell
