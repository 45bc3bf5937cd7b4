#pragma once
// The example data directories of the repository, copied into temporary directories, and
// the text tables that a problem writes back.
#include <filesystem>
#include <map>
#include <string>

#include "common/testing/test_dir.h"
#include "fleetplan/problem/problem.h"

namespace fleet_test {

inline std::filesystem::path ExamplesDir() {
  return std::filesystem::path(EBUS_SOURCE_DIR) / "examples";
}

// Copies every file of examples/<name> into the directory.
inline void CopyExample(const std::string& name, const testing_support::TempDir& dir) {
  for (const auto& entry : std::filesystem::directory_iterator(ExamplesDir() / name)) {
    if (entry.is_regular_file())
      std::filesystem::copy_file(entry.path(),
                                 std::filesystem::path(dir.str()) / entry.path().filename(),
                                 std::filesystem::copy_options::overwrite_existing);
  }
}

// An example, or one whose "kroutes.txt" repeats a route in a single cycle (the least
// number of cycles): "<example>-one-cycle".
inline void CopyCase(const std::string& name, const testing_support::TempDir& dir) {
  const std::string suffix = "-one-cycle";
  if (!name.ends_with(suffix)) return CopyExample(name, dir);
  const std::string example = name.substr(0, name.size() - suffix.size());
  CopyExample(example, dir);
  dir.Write("kroutes.txt", example == "city" ? "R1,1\n" : "R1,1\nR2,1\n");
}

// Every regular file of a directory by name, with its content.
inline std::map<std::string, std::string> FilesOf(const std::string& dir) {
  std::map<std::string, std::string> files;
  for (const auto& entry : std::filesystem::directory_iterator(dir)) {
    if (entry.is_regular_file())
      files[entry.path().filename().string()] = testing_support::ReadFile(entry.path());
  }
  return files;
}

// The text tables that the problem writes (ToTextFiles) into `dir`, by name.
inline std::map<std::string, std::string> WrittenTables(fleetplan::TProblem& problem,
                                                        const testing_support::TempDir& dir) {
  const std::string dataDir = problem.DataDir();
  problem.DataDir() = dir.str();
  const int rc = problem.ToTextFiles(',');
  problem.DataDir() = dataDir;
  EXPECT_EQ(rc, 0) << problem.ErrorMessage();
  return FilesOf(dir.str());
}

}  // namespace fleet_test
