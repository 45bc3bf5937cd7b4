/*
 * Builds the single Qt application and the string tables that every Qt test relies on, then hands
 * over to GoogleTest.
 */
#include "shell/testing/qt_test_main.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <clocale>

#include "resources/shell_resources.h"

namespace shell {

int RunQtTests(int argc, char** argv, std::span<const TStringEntry> programStrings) {
  // Only an unset or empty variable is replaced, so the caller's choice of platform wins.
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication application(argc, argv);
  std::setlocale(LC_NUMERIC, "C");
  SetStringTables(programStrings, resources::ShellStrings());
  ::testing::InitGoogleTest(&argc, argv);
  return RUN_ALL_TESTS();
}

}  // namespace shell
