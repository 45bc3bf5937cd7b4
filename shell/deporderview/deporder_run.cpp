/*
 * Connects the departure-order driver to the shell's window program. RunStep passes the driver,
 * this program's titles and message ids to shell::RunAndShowResult. Hooks wraps that step with the
 * frame title and a debug default of 0.
 */
#include "shell/deporderview/deporder_run.h"

#include "deporder/run_departure_order.h"
#include "resources/deporderview_resources.h"
#include "shell/run_step.h"

namespace deporderview {

// Compilation stops unless the driver's input-error and unusable-directory codes equal the shell's
// constants of the same meaning, so the driver's returned codes can be read with the shell's
// values.
static_assert(deporder::kInputError == shell::kInputErrorCode &&
              deporder::kDataDirectoryUnusable == shell::kDataDirectoryUnusableCode);

int RunStep(shell::TTransClient& client, std::string& dataDir, std::string& settingsDir, bool debug,
            const Driver& driver) {
  using namespace resources;
  // A result file not written (-60) is named in "errors.out", as an input error is.
  return shell::RunAndShowResult(client, dataDir, settingsDir, debug, driver,
                                 {kResultTitle, kInputErrorInFileId, kInputErrorId, kNoSolutionId,
                                  {deporder::kWriteFailed}, {}});
}

shell::TProgramHooks Hooks() {
  return shell::MakeProgramHooks(
      {kFrameTitle, 0}, [](shell::TTransClient& client, std::string& dataDir, std::string& settingsDir, bool debug) {
        // The lambda binds the real driver; tests can call RunStep directly with another Driver.
        return RunStep(client, dataDir, settingsDir, debug, deporder::RunDepartureOrder);
      });
}

}  // namespace deporderview
