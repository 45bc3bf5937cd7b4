// deporderview DATA_DIR [SETTINGS_DIR [DEBUG]]: computes the departure order and shows
// "deporder.out" in a result window.
#include "resources/deporderview_resources.h"
#include "shell/deporderview/deporder_run.h"
#include "shell/program_main.h"

int main(int argc, char** argv) {
  return shell::RunWindowProgram(argc, argv, resources::DeporderviewStrings(), deporderview::Hooks);
}
