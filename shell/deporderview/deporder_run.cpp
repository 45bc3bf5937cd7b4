#include "shell/deporderview/deporder_run.h"

#include <exception>

#include "common/text/file_names.h"
#include "deporder/run_departure_order.h"
#include "platform/files.h"
#include "resources/deporderview_resources.h"
#include "resources/shell_resources.h"
#include "shell/core/string_table.h"
#include "shell/message_helpers.h"
#include "shell/trans_client.h"

namespace deporderview {
namespace {

void ReportUnexpectedFailure(std::string dataDir, const char* what) {
  platform::FilePtr file = platform::OpenFile(common::MakeFileName(dataDir, "errors.out"), "w");
  if (file) std::fprintf(file.get(), "Internal error: %s\n", what);
}

int RunDriver(const Driver& driver, std::string& dataDir, std::string& settingsDir, bool debug, std::string& report) {
  try {
    return driver(dataDir, settingsDir, debug, &report);
  } catch (const std::exception& e) {
    ReportUnexpectedFailure(dataDir, e.what());
  } catch (...) {
    ReportUnexpectedFailure(dataDir, "unknown exception");
  }
  report.clear();
  return kUnexpectedFailure;
}

// The data directory without its trailing '/', so that string 1701 joins it with one '/'.
std::string WithoutTrailingSlash(const std::string& dir) {
  std::string trimmed = dir;
  while (trimmed.size() > 1 && trimmed.back() == '/') trimmed.pop_back();
  if (trimmed == "/") trimmed.clear();
  return trimmed;
}

}  // namespace

void RunStep(shell::TTransClient& client, std::string& dataDir, std::string& settingsDir, bool debug,
             const Driver& driver) {
  std::string report;
  const int code = RunDriver(driver, dataDir, settingsDir, debug, report);
  using namespace resources;
  if (code == 0 && !report.empty()) {
    client.OpenFile(report, kResultTitle);
  } else if (code == deporder::kInputError && !dataDir.empty()) {
    shell::ShowMessage(shell::FormatId(kInputErrorInFileId, WithoutTrailingSlash(dataDir).c_str(), '/', "errors.out"),
                       kProgramCaptionId, nullptr);
  } else if (code == deporder::kInputError) {
    shell::ShowMessageId(kInputErrorId, kProgramCaptionId, nullptr);
  } else if (code == deporder::kDataDirectoryUnusable) {
    shell::ShowMessage(shell::FormatId(kDirectoryMissingId, dataDir.c_str()), kProgramCaptionId, nullptr);
  } else {
    shell::ShowMessageId(kNoSolutionId, kProgramCaptionId, nullptr);
  }
}

shell::TProgramHooks Hooks() {
  shell::TProgramHooks hooks;
  hooks.initMainWindow = [](shell::TDrawApp& app, const std::vector<std::string>& args) {
    shell::InitMainWindow(app, args, {kFrameTitle, 0});
  };
  hooks.runOptimization = [](shell::TTransClient& client, std::string& dataDir, std::string& settingsDir, bool debug) {
    RunStep(client, dataDir, settingsDir, debug,
            [](std::string& data, std::string& settings, bool flag, std::string* written) {
              return deporder::RunDepartureOrder(data, settings, flag, written);
            });
  };
  return hooks;
}

}  // namespace deporderview
