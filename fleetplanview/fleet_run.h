#pragma once
#include <functional>
#include <memory>
#include <string>

#include "shell/draw_app.h"

namespace common {
class TOptGauge;
}

namespace fleetplanview {

class TBreakGaugeDialog;

inline constexpr const char* kFrameTitle = "Optimal planning process";
inline constexpr const char* kResultTitle = "Results of optimization";

// States of a run step besides the fleet driver's own codes (0, 2, -55, -900).
enum RunState : int {
  kInputError = -100,  // the JSON conversion, the import, or the route or e-bus setting failed
  kNoPlan = -50,       // the data were accepted but no plan came out
};

// The program's progress gauge: the run's progress dialog from its creation to its deletion,
// null otherwise.
common::TOptGauge* ProgramGauge();

// Owns the run's progress dialog and keeps the program's gauge pointing to it; however the
// run ends, the gauge is null again once the dialog is deleted.
class TGaugeHolder {
 public:
  TGaugeHolder() = default;
  TGaugeHolder(const TGaugeHolder&) = delete;
  TGaugeHolder& operator=(const TGaugeHolder&) = delete;
  ~TGaugeHolder();
  TBreakGaugeDialog* Make(std::unique_ptr<TBreakGaugeDialog> dialog);
  void Delete();

 private:
  std::unique_ptr<TBreakGaugeDialog> dialog_;
};

// Called with each progress dialog the run step makes, before any method runs (tests set the
// timer period or answer the dialog); null by default.
using DialogObserver = std::function<void(TBreakGaugeDialog& dialog)>;
void SetDialogObserver(DialogObserver observer);

// The run step: the fleet run driver with the progress dialog (shown by the methods with a
// gauge), the success box when plans were found (string 1700 or 1702, 1705 for a Pareto
// run), then the report that this run wrote in a result window, or the box of the run's
// state under caption 1650: -100 string 1751 (1753 without a data directory), -55
// DirectoryMessage (string 1600, or 1601 for a folder that cannot be written), any other 1750;
// state 0 without a report says so when prn_sol=0 asked for none (string 1707), else names
// the report it would have opened (string 3952). A failure that escapes the driver goes to "errors.out" and counts as -900.
// Returns the state: 0, -100, -50, -55, 2 or -900.
int RunStep(shell::TTransClient& client, std::string& dataDir, std::string& settingsDir, bool debug);

// The program's hooks: frame title "Optimal planning process", debug on by default.
shell::TProgramHooks Hooks();

}  // namespace fleetplanview
