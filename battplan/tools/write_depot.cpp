// Writes a generated depot (the benchmark's generator, depot_generator.h) as a data directory
// that BATTPLAN plans as it stands:
//   write_depot DIR N [battplan.ini lines ...]
// The tables of N e-buses go into DIR, with a "battplan.ini" of the given lines (each
// "key=value"; none: the settings' defaults).
#include <cstdio>
#include <cstdlib>
#include <string>

#include "battplan/bench/depot_generator.h"
#include "platform/files.h"

int main(int argc, char** argv) {
  if (argc < 3 || std::atoi(argv[2]) < 1) {
    std::fprintf(stderr, "usage: write_depot DIR N [key=value ...]\n");
    return 2;
  }
  const std::string dir = argv[1];
  battplan_bench::WriteDepot(dir, std::atoi(argv[2]));
  std::string ini;
  for (int i = 3; i < argc; ++i) ini += std::string(argv[i]) + "\n";
  auto file = platform::OpenFile(dir + "/battplan.ini", "w");
  if (!file || std::fwrite(ini.data(), 1, ini.size(), file.get()) != ini.size()) return 1;
  return 0;
}
