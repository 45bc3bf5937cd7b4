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
  std::string data = dataDir, settings = settingsDir;
  battplan::RunOutcome outcome;
  const int code = shell::RunBesideTheEventLoop(
      [&] { return shell::RunDriverCaught([&] { return driver(data, settings, debug, outcome); }, data); },
      client.Frame(), shell::LoadString(kBattComputingId), shell::LoadString(kBattClosesAfterRunId));
  dataDir = data;
  settingsDir = settings;
  if (client.Frame() && client.Frame()->CloseKept()) {
    // The user closed the program during the run: it ends now, without a box.
    client.Frame()->close();
    return code;
  }
  // A failing selection's code is the complement of the unknown name's position and can be
  // any other code (-55 at position 55 would call the data directory missing): its box is
  // the one of an input error, whose message is in "errors.out" as well. An escaped failure
  // (-900) keeps its own box, whatever the driver had set.
  const bool selectionFailed = outcome.selectionFailed && code != shell::kUnexpectedFailure;
  shell::ShowRunResult(client, selectionFailed ? battplan::kInputError : code, outcome.writtenReport, dataDir, texts);
  return code;
}

shell::TProgramHooks Hooks() {
  return shell::MakeProgramHooks(
      {kFrameTitle, kDebugDefault},
      [](shell::TTransClient& client, std::string& dataDir, std::string& settingsDir, bool debug) {
        return RunStep(client, dataDir, settingsDir, debug,
                       [](std::string& data, std::string& settings, bool debugLog, battplan::RunOutcome& outcome) {
                         return battplan::RunBattplan(data, settings, debugLog, outcome);
                       });
      });
}

}  // namespace battplanview
