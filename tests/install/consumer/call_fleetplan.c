/* Calls the fleet-planning library as another application would:
 *   call_fleetplan DATA_DIR [SETTINGS_DIR]
 * prints the result code and exits with 0 when it is 0. */
#include <stdio.h>

#include <fleetplan.h>

int main(int argc, char** argv) {
  const char* data_dir = argc > 1 ? argv[1] : "";
  const char* settings_dir = argc > 2 ? argv[2] : "";
  int code = FLEETPLAN(data_dir, settings_dir);
  printf("FLEETPLAN returned %d\n", code);
  return code == 0 ? 0 : 1;
}
