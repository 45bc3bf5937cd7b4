/*
 * Tests the path helpers of file_names.h: numbered names placed before the extension, paths split
 * at either separator, and files renamed or moved on disk inside a temporary directory. The table
 * tests also check what happens to arguments passed by reference. For example, a directory gains
 * its trailing '/', and outputs are overwritten even when nothing is found.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "common/text/file_names.h"
#include "common/testing/test_dir.h"

namespace {

namespace fs = std::filesystem;
using testing_support::ReadFile;
using testing_support::WriteFile;






TEST(FileNames, MakeFileNameNumbersBeforeTheExtension) {
  struct Case {
    std::string dir, name;
    int number;
    std::string path, dirAfter;
  };
  // Each case gives the expected path and the directory as MakeFileName leaves it. A number of -1
  // adds nothing, while 0 is still written, as in a0.txt.
  const std::vector<Case> cases = {
      {"data", "routes.txt", 3, "data/routes3.txt", "data/"},
      {"data", "routes.txt", -1, "data/routes.txt", "data/"},
      {"", "routes.txt", 3, "routes3.txt", ""},
      {"dir/", "a.txt", 0, "dir/a0.txt", "dir/"},  // no doubled '/'
      {"dir", "a", 5, "dir/a5", "dir/"},
      {"d", "a.b.txt", 2, "d/a.b2.txt", "d/"},  // the last dot starts the extension
      {"../x.y", "sol", 1, "../x.y/sol1", "../x.y/"},  // dots in the directory do not count
      {"d", "buses.txt", 1, "d/buses1.txt", "d/"},
  };
  for (const Case& c : cases) {
    std::string dir = c.dir;
    EXPECT_EQ(common::MakeFileName(dir, c.name, c.number), c.path) << c.dir << " " << c.name;
    // MakeFileName takes the directory by reference and appends '/' to a non-empty one only, so an
    // empty directory stays empty.
    EXPECT_EQ(dir, c.dirAfter) << "the caller's directory keeps its '/'";
  }
  // Calling AddSlash twice checks that it appends '/' only when it is missing: "x" becomes "x/"
  // and then stays "x/".
  std::string dir = "x";
  EXPECT_EQ(common::AddSlash(dir), "x/");
  EXPECT_EQ(common::AddSlash(dir), "x/");
}

TEST(FileNames, NumberedAndExtensionVariants) {
  struct NumsCase {
    std::string name;
    std::vector<int> numbers;
    std::string path;
  };
  // With two or more numbers, each is written after a '_' before the extension, so sol.txt with
  // {4,0,7} gives sol_4_0_7.txt. A single number or none leaves the name as given.
  for (const NumsCase& c : std::vector<NumsCase>{
           {"sol.txt", {1, 2}, "d/sol_1_2.txt"},
           {"sol.txt", {4, 0, 7}, "d/sol_4_0_7.txt"},
           {"sol", {1, 2}, "d/sol_1_2"},
           {"sol.txt", {9}, "d/sol.txt"},  // fewer than two numbers: name unchanged
           {"sol.txt", {}, "d/sol.txt"},
       }) {
    std::string dir = "d";
    EXPECT_EQ(common::MakeFileNameNums(dir, c.name, c.numbers), c.path) << c.name;
  }
  struct ExtCase {
    std::string name;
    int number;
    std::string ext, path;
  };
  // MakeFileNameExt replaces only what follows the last dot with the new extension, so "a.b.c"
  // keeps "a.b". A number of -1 again adds no number.
  for (const ExtCase& c : std::vector<ExtCase>{
           {"plan.sol", 3, "tex", "d/plan3.tex"},
           {"plan.sol", -1, "json", "d/plan.json"},
           {"plan", 2, "out", "d/plan2.out"},
           {"a.b.c", -1, "x", "d/a.b.x"},
       }) {
    std::string dir = "d";
    EXPECT_EQ(common::MakeFileNameExt(dir, c.name, c.number, c.ext), c.path) << c.name;
  }
}

TEST(FileNames, TakingPathsApartAcceptsBothSeparators) {
  struct Case {
    std::string path;
    int slash;
    std::string dir;
    int dot;
    std::string base;
  };
  // slash is the index of the last '/' or '\\', and dot is the index of the extension's dot in the
  // whole path, with -1 for none. In a/b/c.txt these are 3 and 5.
  const std::vector<Case> cases = {
      {"a/b/c.txt", 3, "a/b/", 5, "a/b/c"},
      {"a\\b\\c.txt", 3, "a\\b\\", 5, "a\\b\\c"},
      {"a\\b/c", 3, "a\\b/", -1, "a\\b/c"},
      {"c.txt", -1, "", 1, "c"},
      {"../data/sol", 7, "../data/", -1, "../data/sol"},  // not cut at the ".." of the directory
      {"", -1, "", -1, ""},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(common::LastSlashPos(c.path), c.slash) << c.path;
    // The outputs start as "old" so the test sees that every call overwrites them, with "" for a
    // missing directory and the whole path for a missing extension.
    std::string dir = "old";
    EXPECT_EQ(common::ExtractDir(c.path, dir), c.slash) << c.path;
    EXPECT_EQ(dir, c.dir) << c.path;
    std::string base = "old";
    EXPECT_EQ(common::CutExtension(base, c.path), c.dot) << c.path;
    EXPECT_EQ(base, c.base) << c.path;
  }
}

TEST(FileNames, RenameWithNumberReplacesAnOldFileOfTheNewName) {
  const testing_support::TempDir tmp("file_names");
  const fs::path dir = tmp.path();
  WriteFile(dir / "solution.out", "new");
  WriteFile(dir / "solution_2.bak", "old");
  std::string path = (dir / "solution.out").string();
  std::string newName;
  // The number follows a '_' and the old extension is replaced by ".bak". The existing
  // solution_2.bak is overwritten with the new content, and path is moved on to the new name.
  common::RenameWithNumber(dir.string(), newName, path, "solution.out", ".bak", 2);
  EXPECT_EQ(newName, (dir / "solution_2.bak").string());
  EXPECT_EQ(path, newName);
  EXPECT_FALSE(fs::exists(dir / "solution.out"));
  EXPECT_EQ(ReadFile(dir / "solution_2.bak"), "new");

  // Number 0 adds no "_0"; a missing source leaves things as they are, silently.
  WriteFile(dir / "x.txt", "x");
  path = (dir / "x.txt").string();
  common::RenameWithNumber(dir.string(), newName, path, "x.txt", ".old", 0);
  EXPECT_EQ(newName, (dir / "x.old").string());
  EXPECT_TRUE(fs::exists(dir / "x.old"));
  // Even when the source does not exist, path is still set to the new name.
  path = (dir / "missing.txt").string();
  common::RenameWithNumber(dir.string(), newName, path, "missing.txt", ".old", 0);
  EXPECT_EQ(path, (dir / "missing.old").string());
}

TEST(FileNames, MoveAsideNamesTheFileAfterTheReference) {
  const testing_support::TempDir tmp("file_names");
  const fs::path dir = tmp.path();
  WriteFile(dir / "tmp.out", "body");
  // The target's extension is kept. The number and then '_' plus the reference's base name, with
  // no directory or extension, go before it: solution.txt, 3 and probl.ini give
  // solution3_probl.txt.
  const std::string moved = common::MoveAside((dir / "tmp.out").string(), dir.string(), "/some/where/probl.ini",
                                              "solution.txt", 3);
  EXPECT_EQ(moved, (dir / "solution3_probl.txt").string());
  EXPECT_EQ(ReadFile(moved), "body");
  EXPECT_FALSE(fs::exists(dir / "tmp.out"));

  WriteFile(dir / "tmp2.out", "2");
  EXPECT_EQ(common::MoveAside((dir / "tmp2.out").string(), dir.string(), "ref", "report", -1),
            (dir / "report_ref").string());  // no extension, no trailing dot
  EXPECT_TRUE(fs::exists(dir / "report_ref"));
}

}  // namespace
