/*
 * Tests CountEqual and its printing forms over arrays read through a one-letter type code. Capture
 * hands each call a file and returns the text written to it. The table checks only the returned
 * counts. The later cases check the exact text: a count line, a list of matching positions, or
 * both.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "common/report/count_equal.h"
#include "common/testing/printer_test_support.h"

namespace {

using printer_test::Capture;

// Each row gives the code, the array read through it, how many elements to read, the value sought
// and the count expected; the 'l' row reads the same int32 array and finds its single 4.
TEST(CountEqual, ToleranceAndCodes) {
  const std::vector<double> doubles = {1.0, 1.000001, 2.0, 0.99998};
  const std::vector<float> floats = {1.0f, 1.000005f, 3.0f};
  const std::vector<int16_t> shorts = {2, 2, -2};
  const std::vector<int32_t> ints = {5, 4, 5, 5};
  int x = 0;
  // Compared against 0.0, the two null entries match and the pointer to x does not.
  const std::vector<const void*> pointers = {nullptr, &x, nullptr};
  const std::string chars = "aaa";
  struct Case {
    char code;
    const void* array;
    int count;
    double value;
    int expected;
  };
  const std::vector<Case> cases = {
      {'d', doubles.data(), 3, 1.0, 2},  // 1.000001 lies within 0.00001
      {'d', doubles.data(), 4, 1.0, 2},  // 0.99998 does not
      {'f', floats.data(), 3, 1.0, 2},
      {'h', shorts.data(), 3, 2.0, 2},
      {'i', ints.data(), 4, 5.0, 3},
      {'l', ints.data(), 4, 4.0, 1},
      {'p', pointers.data(), 3, 0.0, 2},  // null pointers
      {'c', chars.data(), 3, 'a', 0},     // c and s are not counted
      {'i', nullptr, 4, 5.0, 0},
      {'i', ints.data(), 0, 5.0, 0},
  };
  for (const Case& c : cases) {
    // With a null file and an empty prefix only the returned count is checked; the code goes into
    // the failure message so a failing row can be told apart.
    EXPECT_EQ(common::CountEqual(nullptr, "", c.array, c.code, c.count, c.value, true), c.expected) << c.code;
  }
}

// CountEqualOnly writes the prefix and one count line. CountEqual with false writes the prefix,
// then every matching zero-based position followed by a space, then a line end.
TEST(CountEqual, CountLineAndPositionList) {
  const std::vector<double> values = {1.0, 1.000001, 2.0};
  EXPECT_EQ(Capture([&](std::FILE* f) { EXPECT_EQ(common::CountEqualOnly(f, "T: ", values.data(), 'd', 3, 1), 2); }),
            "T: Number of elements equal to <1>=2\n");
  EXPECT_EQ(Capture([&](std::FILE* f) { common::CountEqual(f, "T: ", values.data(), 'd', 3, 1, false); }), "T: 0 1 \n");
  // Seven matches nothing, so only the prefix appears, without a line end.
  EXPECT_EQ(Capture([&](std::FILE* f) { common::CountEqual(f, "T: ", values.data(), 'd', 3, 7, false); }), "T: ");

  // Eleven positions a line, and a line end after a part line.
  const std::vector<int32_t> sevens(12, 7);
  EXPECT_EQ(Capture([&](std::FILE* f) { common::CountEqual(f, "", sevens.data(), 'i', 11, 7, false); }),
            "0 1 2 3 4 5 6 7 8 9 10 \n");
  // The twelfth match, position 11, opens a second line, which gets its own line end.
  EXPECT_EQ(Capture([&](std::FILE* f) { common::CountEqual(f, "", sevens.data(), 'i', 12, 7, false); }),
            "0 1 2 3 4 5 6 7 8 9 10 \n11 \n");

  // CountEqualWithList writes the count line and then the position list; when nothing matches, as
  // below, the list line is left out.
  EXPECT_EQ(Capture([&](std::FILE* f) { EXPECT_EQ(common::CountEqualWithList(f, "L\n", values.data(), 'd', 3, 2), 1); }),
            "L\nNumber of elements equal to <2>=1\n2 \n");
  EXPECT_EQ(Capture([&](std::FILE* f) { common::CountEqualWithList(f, "L\n", values.data(), 'd', 3, 5); }),
            "L\nNumber of elements equal to <5>=0\n");
}

}  // namespace
