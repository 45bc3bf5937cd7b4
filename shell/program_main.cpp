#include "shell/program_main.h"

#include <QApplication>
#include <clocale>
#include <string>
#include <vector>

#include "resources/shell_resources.h"

namespace shell {

int RunWindowProgram(int argc, char** argv, std::span<const TStringEntry> programStrings, TProgramHooks (*hooks)()) {
  QApplication application(argc, argv);
  // QApplication takes the user's locale; numbers are read and written in the "C" locale.
  std::setlocale(LC_NUMERIC, "C");
  SetStringTables(programStrings, resources::ShellStrings());
  // Qt has removed its own options (-platform, -reverse, ...): what is left are ours, as bytes.
  const std::vector<std::string> args(argv, argv + argc);
  TDrawApp app(hooks());
  return app.Run(args);
}

}  // namespace shell
