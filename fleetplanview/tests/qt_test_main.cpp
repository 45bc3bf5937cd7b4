// The Qt tests' main: one QApplication for the whole program, on the offscreen platform unless
// the caller chose another, numbers in the "C" locale and fleetplanview's string table, as in
// the program.
#include <gtest/gtest.h>

#include <QApplication>
#include <clocale>

#include "resources/fleetplanview_resources.h"
#include "resources/shell_resources.h"
#include "shell/core/string_table.h"

int main(int argc, char** argv) {
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication application(argc, argv);
  std::setlocale(LC_NUMERIC, "C");
  shell::SetStringTables(resources::FleetplanviewStrings(), resources::ShellStrings());
  ::testing::InitGoogleTest(&argc, argv);
  return RUN_ALL_TESTS();
}
