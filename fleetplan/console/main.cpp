// The console fleet planner: `fleetplan [DATA_DIR]`. Reads "probl.ini" from the current
// directory and writes "debug_fpl.out" there; the exit status is the run's result code (its
// low 8 bits, as the system keeps it).
#include <string>

#include "fleetplan/run/run_fleetplan.h"
#include "platform/c_locale.h"

int main(int argc, char** argv) {
  const platform::CLocaleScope cLocale;
  return fleetplan::RunFleetplanCatching(argc > 1 ? argv[1] : "", {}, true);
}
