#include "battplanview/battplan_run.h"

#include "battplan/run/run_battplan.h"
#include "resources/battplanview_resources.h"
#include "shell/core/string_table.h"
#include "shell/dec_mdi_frame.h"
#include "shell/run_step.h"
#include "shell/trans_client.h"

namespace battplanview {

static_assert(battplan::kInputError == shell::kInputErrorCode &&
              battplan::kDataDirectoryUnusable == shell::kDataDirectoryUnusableCode);

int RunStep(shell::TTransClient& client, std::string& dataDir, std::string& settingsDir, bool debug,
            const Driver& driver) {
  using namespace resources;
  shell::TRunTexts texts{kResultTitle, kBattInputErrorInFileId, kBattInputErrorId, kBattNoSolutionId, {}, {}};
  texts.codeIds = {{battplan::kNoVariants, kBattNoVariantsId}};
  texts.errorsFileCodes = {battplan::kSettingOutOfRange, battplan::kWriteFailed};
  // The driver runs on a thread of its own with copies of the directories, so that the
  // window paints and answers meanwhile; the engine's files, its random generator and its
  // debug log are touched by nothing else during the run.
  std::string data = dataDir, settings = settingsDir, report;
  const int code = shell::RunBesideTheEventLoop(
      [&] { return shell::RunDriverCaught([&] { return driver(data, settings, debug, &report); }, data); },
      client.Frame(), shell::LoadString(kBattComputingId), shell::LoadString(kBattClosesAfterRunId));
  dataDir = data;
  settingsDir = settings;
  if (client.Frame() && client.Frame()->CloseKept()) {
    // The user closed the program during the run: it ends now, without a box.
    client.Frame()->close();
    return code;
  }
  shell::ShowRunResult(client, code, report, dataDir, texts);
  return code;
}

shell::TProgramHooks Hooks() {
  return shell::MakeProgramHooks(
      {kFrameTitle, kDebugDefault},
      [](shell::TTransClient& client, std::string& dataDir, std::string& settingsDir, bool debug) {
        return RunStep(client, dataDir, settingsDir, debug, battplan::RunBattplan);
      });
}

}  // namespace battplanview
