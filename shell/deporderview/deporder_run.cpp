#include "shell/deporderview/deporder_run.h"

#include "deporder/run_departure_order.h"
#include "resources/deporderview_resources.h"
#include "resources/shell_resources.h"
#include "shell/core/string_table.h"
#include "shell/message_helpers.h"
#include "shell/run_step.h"
#include "shell/trans_client.h"

namespace deporderview {

int RunStep(shell::TTransClient& client, std::string& dataDir, std::string& settingsDir, bool debug,
            const Driver& driver) {
  std::string report;
  const int code =
      shell::RunDriverCaught([&] { return driver(dataDir, settingsDir, debug, &report); }, dataDir);
  using namespace resources;
  if (code == 0 && !report.empty()) {
    client.OpenFile(report, kResultTitle);
  } else if (code == deporder::kInputError && !dataDir.empty()) {
    shell::ShowMessage(shell::FormatId(kInputErrorInFileId, shell::WithoutTrailingSlash(dataDir).c_str(), '/', "errors.out"),
                       kProgramCaptionId, nullptr);
  } else if (code == deporder::kInputError) {
    shell::ShowMessageId(kInputErrorId, kProgramCaptionId, nullptr);
  } else if (code == deporder::kDataDirectoryUnusable) {
    shell::ShowMessage(shell::FormatId(kDirectoryMissingId, dataDir.c_str()), kProgramCaptionId, nullptr);
  } else {
    shell::ShowMessageId(kNoSolutionId, kProgramCaptionId, nullptr);
  }
  return code;
}

shell::TProgramHooks Hooks() {
  shell::TProgramHooks hooks;
  hooks.initMainWindow = [](shell::TDrawApp& app, const std::vector<std::string>& args) {
    shell::InitMainWindow(app, args, {kFrameTitle, 0});
  };
  hooks.runOptimization = [](shell::TTransClient& client, std::string& dataDir, std::string& settingsDir, bool debug) {
    return RunStep(client, dataDir, settingsDir, debug,
                   [](std::string& data, std::string& settings, bool flag, std::string* written) {
                     return deporder::RunDepartureOrder(data, settings, flag, written);
                   });
  };
  return hooks;
}

}  // namespace deporderview
