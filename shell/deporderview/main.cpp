// deporderview DATA_DIR [SETTINGS_DIR [DEBUG]]: computes the departure order and shows
// "deporder.out" in a result window.
#include <QApplication>
#include <clocale>
#include <string>
#include <vector>

#include "resources/deporderview_resources.h"
#include "resources/shell_resources.h"
#include "shell/core/string_table.h"
#include "shell/deporderview/deporder_run.h"

int main(int argc, char** argv) {
  QApplication application(argc, argv);
  // QApplication takes the user's locale; numbers are read and written in the "C" locale.
  std::setlocale(LC_NUMERIC, "C");
  shell::SetStringTables(resources::DeporderviewStrings(), resources::ShellStrings());
  // Qt has removed its own options (-platform, -reverse, ...): what is left are ours, as bytes.
  const std::vector<std::string> args(argv, argv + argc);
  shell::TDrawApp app(deporderview::Hooks());
  return app.Run(args);
}
