#pragma once
// The battery example copied into temporary directories, imported, and the tables written back.
#include <filesystem>
#include <map>
#include <string>

#include "battplan/problem/problem.h"
#include "common/testing/test_dir.h"

namespace batt_test {

inline std::filesystem::path ExampleDir() {
  return std::filesystem::path(EBUS_SOURCE_DIR) / "examples" / "battery";
}

inline void CopyExample(const testing_support::TempDir& dir) {
  for (const auto& entry : std::filesystem::directory_iterator(ExampleDir())) {
    if (entry.is_regular_file())
      std::filesystem::copy_file(entry.path(), std::filesystem::path(dir.str()) / entry.path().filename(),
                                 std::filesystem::copy_options::overwrite_existing);
  }
}

inline std::map<std::string, std::string> FilesOf(const std::string& dir) {
  std::map<std::string, std::string> files;
  for (const auto& entry : std::filesystem::directory_iterator(dir)) {
    if (entry.is_regular_file()) files[entry.path().filename().string()] = testing_support::ReadFile(entry.path());
  }
  return files;
}

// The text tables that the problem writes (ToTextFiles) into a fresh directory, by name.
inline std::map<std::string, std::string> WrittenTables(battplan::TProblem& problem, char separator = ',') {
  testing_support::TempDir out("written");
  const std::string dataDir = problem.DataDir();
  problem.DataDir() = out.str();
  const int rc = problem.ToTextFiles(separator);
  problem.DataDir() = dataDir;
  EXPECT_EQ(rc, 0) << problem.ErrorMessage();
  return FilesOf(out.str());
}

}  // namespace batt_test
