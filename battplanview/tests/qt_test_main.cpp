// battplanview's Qt tests run with the program's string table.
#include "resources/battplanview_resources.h"
#include "shell/testing/qt_test_main.h"

int main(int argc, char** argv) { return shell::RunQtTests(argc, argv, resources::BattplanviewStrings()); }
