#include "battplanview/battplan_run.h"

#include "battplan/run/run_battplan.h"
#include "resources/battplanview_resources.h"
#include "shell/run_step.h"

namespace battplanview {

static_assert(battplan::kInputError == shell::kInputErrorCode &&
              battplan::kDataDirectoryUnusable == shell::kDataDirectoryUnusableCode);

int RunStep(shell::TTransClient& client, std::string& dataDir, std::string& settingsDir, bool debug,
            const Driver& driver) {
  using namespace resources;
  shell::TRunTexts texts{kResultTitle, kBattInputErrorInFileId, kBattInputErrorId, kBattNoSolutionId, {}, {}};
  texts.codeIds = {{battplan::kNoVariants, kBattNoVariantsId}};
  texts.errorsFileCodes = {battplan::kSettingOutOfRange, battplan::kWriteFailed};
  return shell::RunAndShowResult(client, dataDir, settingsDir, debug, driver, texts);
}

shell::TProgramHooks Hooks() {
  return shell::MakeProgramHooks(
      {kFrameTitle, kDebugDefault},
      [](shell::TTransClient& client, std::string& dataDir, std::string& settingsDir, bool debug) {
        return RunStep(client, dataDir, settingsDir, debug, battplan::RunBattplan);
      });
}

}  // namespace battplanview
