// battplanview DATA_DIR [SETTINGS_DIR [DEBUG]]: plans the batteries and the charging of a
// depot and shows "solution.out" in a result window, or a message for the run's code.
#include <QApplication>
#include <clocale>
#include <string>
#include <vector>

#include "battplanview/battplan_run.h"
#include "resources/battplanview_resources.h"
#include "resources/shell_resources.h"
#include "shell/core/string_table.h"

int main(int argc, char** argv) {
  QApplication application(argc, argv);
  // QApplication takes the user's locale; numbers are read and written in the "C" locale.
  std::setlocale(LC_NUMERIC, "C");
  shell::SetStringTables(resources::BattplanviewStrings(), resources::ShellStrings());
  // Qt has removed its own options (-platform, -reverse, ...): what is left are ours, as bytes.
  const std::vector<std::string> args(argv, argv + argc);
  shell::TDrawApp app(battplanview::Hooks());
  return app.Run(args);
}
