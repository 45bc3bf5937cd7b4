// The shell's Qt tests run with deporderview's string table.
#include "resources/deporderview_resources.h"
#include "shell/testing/qt_test_main.h"

int main(int argc, char** argv) { return shell::RunQtTests(argc, argv, resources::DeporderviewStrings()); }
