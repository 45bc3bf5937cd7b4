// fleetplanview DATA_DIR [SETTINGS_DIR [DEBUG]]: plans the fleet under a progress dialog,
// reports the plans found and shows this run's report in a result window.
#include <QApplication>
#include <clocale>
#include <string>
#include <vector>

#include "fleetplanview/fleet_run.h"
#include "resources/fleetplanview_resources.h"
#include "resources/shell_resources.h"
#include "shell/core/string_table.h"

int main(int argc, char** argv) {
  QApplication application(argc, argv);
  // QApplication takes the user's locale; numbers are read and written in the "C" locale.
  std::setlocale(LC_NUMERIC, "C");
  shell::SetStringTables(resources::FleetplanviewStrings(), resources::ShellStrings());
  // Qt has removed its own options (-platform, -reverse, ...): what is left are ours, as bytes.
  const std::vector<std::string> args(argv, argv + argc);
  shell::TDrawApp app(fleetplanview::Hooks());
  return app.Run(args);
}
