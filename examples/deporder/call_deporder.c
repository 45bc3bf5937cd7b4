/* Calls the departure-order library the way another application would:
 *   call_deporder DATA_DIR [SETTINGS_DIR]
 * prints the result code and exits with 0 only when it is 0, else with 1. */
#include <stdio.h>

#include <deporder.h>

int main(int argc, char** argv) {
  const char* data_dir = argc > 1 ? argv[1] : "";
  const char* settings_dir = argc > 2 ? argv[2] : "";
  int code = DEPORDER(data_dir, settings_dir);
  printf("DEPORDER returned %d\n", code);
  return code == 0 ? 0 : 1;
}
