#pragma once
// A copy of examples/city in the benchmark's scratch folder, so that the runs write their
// results beside the copy and never into the checkout.
#include <filesystem>
#include <string>

#include "common/testing/bench_support.h"

namespace fleet_bench {

inline std::string CopyExampleCity(const char* name) {
  const auto dir = std::filesystem::path(bench_support::ScratchDir()) / name;
  std::filesystem::create_directories(dir);
  const auto source = std::filesystem::path(EBUS_SOURCE_DIR) / "examples/city";
  for (const auto& entry : std::filesystem::directory_iterator(source))
    std::filesystem::copy_file(entry.path(), dir / entry.path().filename(),
                               std::filesystem::copy_options::overwrite_existing);
  return dir.string();
}

}  // namespace fleet_bench
