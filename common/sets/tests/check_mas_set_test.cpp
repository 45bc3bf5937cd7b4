/*
 * Tests CheckMasSet, which judges whether an array of indices holds distinct positions inside
 * 0..n-1, after subtracting 1 from each entry when the array is one-based. A table of cases checks
 * the verdict with no log file. A fixture runs the check against a real file to compare the exact
 * text it writes, and each test gets its own temporary directory, made in SetUp and removed in
 * TearDown.
 */
#include "common/sets/check_mas_set.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <stdexcept>
#include <string>
#include <vector>

#include "platform/files.h"

namespace {

class CheckMasSetTest : public testing::Test {
 protected:
  void SetUp() override {
    // The directory is named after the running test, so two tests never share a log file.
    dir_ = std::filesystem::temp_directory_path() /
           ("ebus_check_mas_set_" + std::string(testing::UnitTest::GetInstance()->current_test_info()->name()));
    std::filesystem::remove_all(dir_);
    std::filesystem::create_directories(dir_);
  }
  void TearDown() override { std::filesystem::remove_all(dir_); }

  // Runs the check with a log file and returns what it wrote.
  template <typename T>
  std::string Logged(bool& result, int n, const std::vector<T>& indices, bool oneBased,
                     std::string_view title) {
    const auto path = (dir_ / "log.txt").string();
    {
      // The handle lives only in this inner block, so it is released before ReadWholeFile reads
      // the text back.
      auto file = platform::OpenFile(path, "w");
      EXPECT_TRUE(file);
      result = common::CheckMasSet(file.get(), n, std::span<const T>(indices), oneBased, title);
    }
    std::string text;
    EXPECT_TRUE(platform::ReadWholeFile(path, text));
    return text;
  }

  std::filesystem::path dir_;
};

TEST_F(CheckMasSetTest, AcceptsDistinctIndicesInRangeOnly) {
  struct Case {
    int n;
    std::vector<int32_t> indices;
    bool oneBased;
    bool expected;
  };
  // With oneBased each index is read as its value minus 1, so {3, 1, 2} checks as {2, 0, 1}; an
  // empty array with n of 0 passes.
  const std::vector<Case> cases = {
      {3, {2, 0, 1}, false, true},
      {3, {2, 0, 2}, false, false},  // repeated
      {3, {3, 1, 2}, true, true},
      {3, {0, 1}, true, false},     // 0 - 1 is below range
      {3, {3}, false, false},       // above range
      {3, {-1}, false, false},
      {2, {0, 1, 0}, false, false},  // more indices than elements
      {0, {}, false, true},
      {256, {255, 0}, false, true},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(common::CheckMasSet(nullptr, c.n, std::span<const int32_t>(c.indices), c.oneBased),
              c.expected)
        << "n=" << c.n << " first=" << (c.indices.empty() ? -99 : c.indices[0]);
  }
  // 256 elements is the largest n these cases accept; 257 throws std::length_error instead of
  // returning false.
  EXPECT_THROW(common::CheckMasSet(nullptr, 257, std::span<const int32_t>(), false), std::length_error);
}

TEST_F(CheckMasSetTest, ReportsTheFirstFailureWithTheArray) {
  bool result = true;
  // The title line comes first, then the first failure: i is its position, m the array length, k
  // the value after subtracting subtr, followed by the whole array under mas.
  EXPECT_EQ(Logged(result, 3, std::vector<int32_t>{2, 0, 2}, false, "routes"),
            "routes\nError in CheckMasSet i=2 m=3 k=2 n=3 subtr=0\nmas\n2 0 2 \n");
  EXPECT_FALSE(result);

  EXPECT_EQ(Logged(result, 2, std::vector<int16_t>{1, 2, 1}, true, ""),
            "Error in CheckMasSet n=2 m=3\n");
  EXPECT_FALSE(result);

  EXPECT_EQ(Logged(result, 4, std::vector<uint8_t>{1, 0, 5}, true, "t"),
            "t\nError in CheckMasSet i=1 m=3 k=-1 n=4 subtr=1\nmas\n1 0 5 \n");
  EXPECT_FALSE(result);

  // A passing array writes nothing, not even its title.
  EXPECT_EQ(Logged(result, 4, std::vector<uint8_t>{4, 1}, true, "fine"), "");
  EXPECT_TRUE(result);
}

TEST_F(CheckMasSetTest, PrintsTwentyValuesPerRow) {
  std::vector<int32_t> indices;
  for (int i = 0; i < 24; ++i) indices.push_back(i);
  indices.push_back(3);
  std::string expected = "Error in CheckMasSet i=24 m=25 k=3 n=30 subtr=0\nmas\n";
  for (int i = 0; i < 20; ++i) expected += std::to_string(i) + " ";
  // Twenty values to a row, each followed by a space, with a newline ending every row; position 24
  // is the first repeat.
  expected += "\n20 21 22 23 3 \n";
  bool result = true;
  EXPECT_EQ(Logged(result, 30, indices, false, ""), expected);
  EXPECT_FALSE(result);
}

}  // namespace
