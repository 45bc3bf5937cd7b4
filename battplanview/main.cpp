// battplanview DATA_DIR [SETTINGS_DIR [DEBUG]]: plans the batteries and the charging of a
// depot and shows "solution.out" in a result window, or a message for the run's code.
#include "battplanview/battplan_run.h"
#include "resources/battplanview_resources.h"
#include "shell/program_main.h"

int main(int argc, char** argv) {
  return shell::RunWindowProgram(argc, argv, resources::BattplanviewStrings(), battplanview::Hooks);
}
