#include "battplanview/battplan_run.h"

#include "battplan/run_battplan.h"
#include "resources/battplanview_resources.h"
#include "resources/shell_resources.h"
#include "shell/core/string_table.h"
#include "shell/message_helpers.h"
#include "shell/run_step.h"
#include "shell/trans_client.h"

namespace battplanview {

int RunStep(shell::TTransClient& client, std::string& dataDir, std::string& settingsDir, bool debug,
            const Driver& driver) {
  std::string report;
  const int code =
      shell::RunDriverCaught([&] { return driver(dataDir, settingsDir, debug, &report); }, dataDir);
  using namespace resources;
  if (code == battplan::kRunDone && !report.empty()) {
    client.OpenFile(report, kResultTitle);
  } else if (code == battplan::kInputError && !dataDir.empty()) {
    const std::string dir = shell::WithoutTrailingSlash(dataDir);
    shell::ShowMessage(shell::FormatId(kBattInputErrorInFileId, dir.c_str(), '/', "errors.out"), kProgramCaptionId,
                       nullptr);
  } else if (code == battplan::kInputError) {
    shell::ShowMessageId(kBattInputErrorId, kProgramCaptionId, nullptr);
  } else if (code == battplan::kNoVariants) {
    shell::ShowMessageId(kBattNoVariantsId, kProgramCaptionId, nullptr);
  } else if (code == battplan::kDataDirectoryUnusable) {
    shell::ShowMessage(shell::FormatId(kDirectoryMissingId, dataDir.c_str()), kProgramCaptionId, nullptr);
  } else {
    shell::ShowMessageId(kBattNoSolutionId, kProgramCaptionId, nullptr);
  }
  return code;
}

shell::TProgramHooks Hooks() {
  shell::TProgramHooks hooks;
  hooks.initMainWindow = [](shell::TDrawApp& app, const std::vector<std::string>& args) {
    shell::InitMainWindow(app, args, {kFrameTitle, kDebugDefault});
  };
  hooks.runOptimization = [](shell::TTransClient& client, std::string& dataDir, std::string& settingsDir, bool debug) {
    return RunStep(client, dataDir, settingsDir, debug,
                   [](std::string& data, std::string& settings, bool flag, std::string* written) {
                     return battplan::RunBattplan(data, settings, flag, written);
                   });
  };
  return hooks;
}

}  // namespace battplanview
