// run_deporder_cpp DATA_DIR SETTINGS_DIR: the entry called from C++. The header declares it
// with C linkage, so this links against the library's unmangled DEPORDER.
#include <deporder.h>

#include <iostream>

int main(int argc, char** argv) {
  if (argc != 3) {
    std::cerr << "usage: run_deporder_cpp DATA_DIR SETTINGS_DIR\n";
    return 2;
  }
  const int code = DEPORDER(argv[1], argv[2]);
  std::cout << "DEPORDER returned " << code << "\n";
  return code == 0 ? 0 : 1;
}
