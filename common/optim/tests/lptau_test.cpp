/*
 * Tests the LP-tau point set TLPTposl. LPTau values are checked three ways: against its numerator
 * table rows, against the radical inverse for the first coordinate, and against a slower
 * digit-by-digit construction for every coordinate. Point numbers or coordinates outside the table
 * must read as 0. The tests also cover generating, scaling, swapping and writing points, and the
 * return codes of ReadPoints, WritePoints and ReadBounds. The constructor that reads a bounds file
 * must throw runtime_error when the file is empty or missing.
 */
#include "common/optim/lptau.h"

#include <gtest/gtest.h>

#include <cmath>
#include <stdexcept>
#include <string>
#include <vector>

#include "common/testing/test_dir.h"
#include "common/text/decimal_comma.h"
#include "platform/files.h"

namespace {

using common::TLPTposl;

// The construction as the published algorithm states it, digit by digit in doubles.
double LpTauByDigits(int i, int j) {
  // m is the number of binary digits of i. For i = 5, log(5) / 0.69314718 ≈ 2.32 truncates to 2,
  // so m = 3 and digits 1 to 3 are combined below.
  const int m = static_cast<int>(std::log(static_cast<double>(i)) / 0.69314718) + 1;
  double result = 0.0;
  for (int k = 1; k <= m; ++k) {
    double s = 0.0;
    for (int l = k; l <= m; ++l) {
      // d is binary digit l of i, counted from the lowest. For i = 5, l = 1 gives FracPart(2.5) =
      // 0.5, so d = 1; l = 2 gives FracPart(1.25) = 0.25, so d = 0.
      const double d = static_cast<int>(2.0 * TLPTposl::FracPart(i / TLPTposl::Pow2(l)));
      // e is a binary digit of numerator l of row j, taken at position l - k + 1, so each digit of
      // i meets a digit shifted by its own place.
      const double e = static_cast<int>(2.0 * TLPTposl::FracPart(common::kLpTauNumerators[j][l] / TLPTposl::Pow2(l - k + 1)));
      s += d * e;
    }
    // Only the parity of s counts: FracPart(s * 0.5) is 0 or 0.5, and dividing by 2^(k-1) puts
    // that bit at binary place k of the result.
    result += TLPTposl::FracPart(s * 0.5) / TLPTposl::Pow2(k - 1);
  }
  return result;
}

// Mirrors the bits of i about the binary point. For example 6 = 110b gives 0.011b = 0.375, the
// value the first coordinate must match exactly.
double RadicalInverse(int i) {
  double x = 0.0, weight = 0.5;
  for (; i > 0; i >>= 1, weight *= 0.5) {
    if (i & 1) x += weight;
  }
  return x;
}

TEST(LpTau, PublishedRowsAndFirstPoints) {
  const std::vector<int> row2 = {1, 3, 5, 15, 17, 51, 85, 255, 257, 771, 1285, 3855, 4369, 13107, 21845, 65535};
  const std::vector<int> row3 = {1, 1, 7, 11, 13, 61, 67, 79, 465, 721, 823, 4091, 4125, 4141, 28723, 45311};
  for (int l = 1; l <= 16; ++l) {
    EXPECT_EQ(common::kLpTauNumerators[1][l], 1);
    EXPECT_EQ(common::kLpTauNumerators[2][l], row2[l - 1]);
    EXPECT_EQ(common::kLpTauNumerators[3][l], row3[l - 1]);
  }
  // Point 1 is 0.5 in every coordinate of the table.
  for (int j = 1; j <= 40; ++j) EXPECT_EQ(TLPTposl::LPTau(1, j), 0.5) << j;
  struct Case {
    int i, j;
    double expected;
  };
  // These values are short binary fractions, exact in double, so exact equality is the right
  // check.
  for (const Case& c : std::vector<Case>{{2, 1, 0.25}, {2, 2, 0.75}, {3, 1, 0.75}, {3, 2, 0.25}}) {
    EXPECT_EQ(TLPTposl::LPTau(c.i, c.j), c.expected) << c.i << "," << c.j;
  }
}

TEST(LpTau, FirstCoordinateIsTheRadicalInverse) {
  // ASSERT stops at the first mismatch, so a bad table reports one point instead of up to
  // kMaxPointNumber failures.
  for (int i = 1; i <= TLPTposl::kMaxPointNumber; ++i) ASSERT_EQ(TLPTposl::LPTau(i, 1), RadicalInverse(i)) << i;
}

TEST(LpTau, ExclusiveOrMatchesTheDigitConstructionForEveryCoordinate) {
  std::vector<int> points;
  for (int i = 1; i <= 1100; ++i) points.push_back(i);
  // Points 1 to 1100 are all checked, then every 331st up to the last. The extra points sit where
  // the binary digit count of i changes and at the top of the table.
  for (int i = 1101; i <= TLPTposl::kMaxPointNumber; i += 331) points.push_back(i);
  for (int i : {4095, 4096, 32767, 32768, 65534, 65535}) points.push_back(i);
  for (int j = 1; j <= TLPTposl::kMaxDimension; ++j) {
    for (int i : points) ASSERT_EQ(TLPTposl::LPTau(i, j), LpTauByDigits(i, j)) << "point " << i << " coordinate " << j;
  }
}

TEST(LpTau, NothingOutsideTheTableIsRead) {
  // Non-positive and too-large point numbers, and coordinates outside 1 to 40, must all give 0
  // instead of reading past the numerator table.
  for (auto [i, j] : std::vector<std::pair<int, int>>{{0, 1}, {-3, 1}, {65536, 1}, {1 << 30, 2}, {1, 0}, {1, 41}, {7, -1}}) {
    EXPECT_EQ(TLPTposl::LPTau(i, j), 0.0) << i << "," << j;
  }
  const float lo[] = {10, -1}, hi[] = {20, 1};
  // A set of zero points: a coordinate index past the dimension, a negative one, and any GetPoint
  // all read 0.
  TLPTposl set(0, 2, lo, hi);
  EXPECT_EQ(set.GetScaled(0, 2), 0.0f);
  EXPECT_EQ(set.GetScaled(0, -1), 0.0f);
  EXPECT_EQ(set.GetPoint(0, 0), 0.0f);  // no points held
}

TEST(LpTau, GeneratedPointsAreScaledAndSurviveWriteAndRead) {
  const float lo[] = {10, -1, 0}, hi[] = {20, 1, 0};
  // The third box has zero width, so every generated point sits at its minimum 0 there.
  TLPTposl set(5, 3, lo, hi);
  set.Generate();
  for (int i = 0; i < 5; ++i) {
    EXPECT_FLOAT_EQ(set.GetPoint(i, 0), 10.0f + 10.0f * static_cast<float>(TLPTposl::LPTau(i + 1, 1)));
    EXPECT_FLOAT_EQ(set.GetPoint(i, 1), -1.0f + 2.0f * static_cast<float>(TLPTposl::LPTau(i + 1, 2)));
    EXPECT_EQ(set.GetPoint(i, 2), 0.0f);
  }
  // Index 5 is one past the five points held, so it reads 0.
  EXPECT_EQ(set.GetPoint(5, 0), 0.0f);
  const float p0 = set.GetPoint(0, 0), p3 = set.GetPoint(3, 0);
  set.SwapPoints(0, 3);
  // Index 9 is past the set, so the swap leaves points 0 and 3 as the first swap left them.
  set.SwapPoints(0, 9);  // outside: ignored
  EXPECT_EQ(set.GetPoint(0, 0), p3);
  EXPECT_EQ(set.GetPoint(3, 0), p0);

  const testing_support::TempDir dir("lptau_points_round_trip");
  // WritePoints and ReadPoints return 0 on success. The copy is compared within 1e-6, not exactly.
  ASSERT_EQ(set.WritePoints(dir.File("points.txt")), 0);
  TLPTposl back(5, 3, lo, hi);
  ASSERT_EQ(back.ReadPoints(dir.File("points.txt")), 0);
  for (int i = 0; i < 5; ++i) {
    for (int j = 0; j < 3; ++j) EXPECT_NEAR(back.GetPoint(i, j), set.GetPoint(i, j), 1e-6) << i << "," << j;
  }
}

TEST(LpTau, ReadPointsCodes) {
  const testing_support::TempDir dir("lptau_read_points");
  // A line far longer than any fixed buffer, with Windows line ends.
  std::string wide;
  // 400 fields per line, each ending in .125 so the expected float is exact.
  for (int j = 0; j < 400; ++j) wide += std::to_string(j) + ".125 ";
  dir.Write("wide.txt", wide + "\r\n" + wide + "\r\n");
  std::vector<float> lo(400, 0.0f), hi(400, 1.0f);
  TLPTposl wideSet(2, 400, lo, hi);
  ASSERT_EQ(wideSet.ReadPoints(dir.File("wide.txt")), 0);
  // The last field of the second row shows the whole long line was read, and that the \r\n endings
  // did not break it.
  EXPECT_EQ(wideSet.GetPoint(1, 399), 399.125f);

  struct Case {
    std::string content;
    int expected;
  };
  // Code -3 means the file has fewer lines than points. Code -4 means a line has too few or too
  // many numbers, or a field that does not start as a number.
  const std::vector<Case> cases = {
      {"1 2\n3 4\n", 0},
      {"1 2\n", -3},       // ends early
      {"1 2\n3\n", -4},    // too few numbers
      {"1 2\n3 4 5\n", -4},  // too many
      {"1 x\n3 4\n", -4},
  };
  const float l2[] = {0, 0}, h2[] = {1, 1};
  for (const Case& c : cases) {
    dir.Write("p.txt", c.content);
    TLPTposl set(2, 2, l2, h2);
    EXPECT_EQ(set.ReadPoints(dir.File("p.txt")), c.expected) << c.content;
    if (c.expected != 0) {
      // A failed read leaves the points as constructed, all 0.
      EXPECT_EQ(set.GetPoint(0, 0), 0.0f) << "a broken file changes nothing";
    }
  }
  TLPTposl set(2, 2, l2, h2);
  // -1 for a file that cannot be opened; -2 from both ReadPoints and WritePoints for a set that
  // holds no points.
  EXPECT_EQ(set.ReadPoints(dir.File("missing.txt")), -1);
  TLPTposl empty(0, 2, l2, h2);
  EXPECT_EQ(empty.ReadPoints(dir.File("p.txt")), -2);
  EXPECT_EQ(empty.WritePoints(dir.File("out.txt")), -2);
}

// A point file's fields read as table fields do: a sign, an exponent and text after the
// number are taken, blank runs and a line's trailing blanks are no field, and under the
// decimal comma ',' reads as '.'.
TEST(LpTau, ReadPointsReadsFieldsAsTableFields) {
  const testing_support::TempDir dir("lptau_read_fields");
  const float l2[] = {0, 0}, h2[] = {1, 1};
  // "+1", the exponent in "-2.5e1", the trailing text in "0.5x", the run of three blanks and the
  // trailing blank before \n are each covered by this one file.
  dir.Write("p.txt", "+1   -2.5e1 \n0.5x 3\n");
  TLPTposl set(2, 2, l2, h2);
  ASSERT_EQ(set.ReadPoints(dir.File("p.txt")), 0);
  EXPECT_EQ(set.GetPoint(0, 0), 1.0f);
  EXPECT_EQ(set.GetPoint(0, 1), -25.0f);
  EXPECT_EQ(set.GetPoint(1, 0), 0.5f);
  EXPECT_EQ(set.GetPoint(1, 1), 3.0f);

  dir.Write("comma.txt", "1,5 2\n3 4,25\n");
  // The decimal comma is a global switch. It is turned off before the asserts, so a failure cannot
  // leave it on for later tests.
  common::SetDecimalComma(true);
  const int withComma = set.ReadPoints(dir.File("comma.txt"));
  common::SetDecimalComma(false);
  ASSERT_EQ(withComma, 0);
  EXPECT_EQ(set.GetPoint(0, 0), 1.5f);
  EXPECT_EQ(set.GetPoint(1, 1), 4.25f);
  ASSERT_EQ(set.ReadPoints(dir.File("comma.txt")), 0);
  // With the comma off, "1,5" reads as 1 followed by text, so point 0 becomes 1 rather than 1.5.
  EXPECT_EQ(set.GetPoint(0, 0), 1.0f) << "without the decimal comma \",5\" is text after the number";
}

TEST(LpTau, ReadBoundsCodes) {
  const testing_support::TempDir dir("lptau_read_bounds");
  struct Case {
    std::string content;
    int expected;
  };
  // ReadBounds codes: -2 header not two numbers, -3 point count outside 1 to 65534, -4 dimension
  // outside 1 to 40, -5 fewer bound lines than the dimension, -6 a bound line with one number or a
  // non-finite value.
  const std::vector<Case> cases = {
      {"2 3\n0 1\n-1 1\n5 6\n", 0},
      {"2 3\r\n0 1\r\n-1 1\r\n5 6\r\n", 0},
      {"", -2},  // an empty file is no point set
      {"two three\n", -2},
      {"2\n", -2},
      {"0 3\n", -3},
      {"65535 1\n0 1\n", -3},  // beyond the table's points
      {"2 0\n", -4},
      {"2 41\n", -4},  // beyond the table's coordinates
      {"2 3\n0 1\n-1 1\n", -5},
      {"2 3\n0 1\n-1\n5 6\n", -6},
      {"2 1\nnan 1\n", -6},
  };
  for (const Case& c : cases) {
    dir.Write("b.txt", c.content);
    platform::FilePtr file = platform::OpenFile(dir.File("b.txt"), "r");
    TLPTposl set(0, 0, {}, {});
    EXPECT_EQ(set.ReadBounds(file.get()), c.expected) << c.content;
    if (c.expected == 0) {
      EXPECT_EQ(set.GetNumber(), 2);
      ASSERT_EQ(set.GetDimension(), 3);
      EXPECT_EQ(set.GetMinVal()[1], -1.0f);
      EXPECT_EQ(set.GetMaxVal()[2], 6.0f);
    } else {
      // Every failed read leaves the point count at 0.
      EXPECT_EQ(set.GetNumber(), 0);
    }
  }
  TLPTposl set(0, 0, {}, {});
  // A null file gives -1.
  EXPECT_EQ(set.ReadBounds(nullptr), -1);

  dir.Write("good.txt", "2 1\n0 4\n");
  TLPTposl fromFile(dir.File("good.txt"));
  fromFile.Generate();
  // Point 2 has first coordinate LPTau 0.25, scaled into [0, 4] as 1.
  EXPECT_EQ(fromFile.GetPoint(1, 0), 4.0f * 0.25f);
  dir.Write("bad.txt", "");
  // The file constructor reports failures by throwing runtime_error. The messages, including their
  // leading blank, are compared exactly.
  try {
    TLPTposl broken(dir.File("bad.txt"));
    ADD_FAILURE() << "an empty bounds file must not make a point set";
  } catch (const std::runtime_error& e) {
    EXPECT_STREQ(e.what(), " Error in reading file");
  }
  try {
    TLPTposl missing(dir.File("missing.txt"));
    ADD_FAILURE() << "a missing bounds file must not make a point set";
  } catch (const std::runtime_error& e) {
    EXPECT_STREQ(e.what(), " Error File not found ");
  }
}

}  // namespace
