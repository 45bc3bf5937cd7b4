// fleetplanview DATA_DIR [SETTINGS_DIR [DEBUG]]: plans the fleet under a progress dialog,
// reports the plans found and shows this run's report in a result window.
#include "fleetplanview/fleet_run.h"
#include "resources/fleetplanview_resources.h"
#include "shell/program_main.h"

int main(int argc, char** argv) {
  return shell::RunWindowProgram(argc, argv, resources::FleetplanviewStrings(), fleetplanview::Hooks);
}
