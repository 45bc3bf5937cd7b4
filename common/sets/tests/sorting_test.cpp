/*
 * Tests the sorting and set helpers: byte-order string comparison, index sorts over a sub-range
 * with a tolerance, a total order for floats that puts NaN last, insertion into a fixed-capacity
 * array without duplicates, and an odometer-style step through index combinations. Each test
 * drives its function through a table of cases and compares the whole result.
 */
#include "common/sets/sorting.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "common/sets/add_unique.h"
#include "common/sets/next_index_vector.h"

namespace {

using Ints = std::vector<int32_t>;
constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();
constexpr float kInf = std::numeric_limits<float>::infinity();

// StrCmp compares bytes as unsigned values over the full string length, so embedded zero bytes
// count and a prefix sorts first.
TEST(StrCmp, ByteOrder) {
  EXPECT_LT(common::StrCmp("Alpha", "alpha"), 0);  // case-sensitive
  EXPECT_GT(common::StrCmp("b", "a"), 0);
  EXPECT_EQ(common::StrCmp("route 7", "route 7"), 0);
  EXPECT_LT(common::StrCmp("ab", "abc"), 0);
  EXPECT_GT(common::StrCmp("\xE0", "z"), 0);  // high bytes after ASCII
  EXPECT_LT(common::StrCmp(std::string("a\0b", 3), std::string("a\0c", 3)), 0);
}

TEST(SortIndex, IntKeys) {
  struct Case {
    Ints keys;
    Ints index;
    int start;
    int length;
    bool ascending;
    double tolerance;
    Ints expected;
  };
  // SortIndexInt reorders index[start..start+length) by keys[index[i]] and leaves other entries
  // alone: in the fourth case positions 1..3 hold keys 4, 3, 2 and end as indices 3, 2, 1.
  const std::vector<Case> cases = {
      {{3, 1, 2}, {0, 1, 2}, 0, 3, true, 0.0, {1, 2, 0}},
      {{3, 1, 2}, {0, 1, 2}, 0, 3, false, 0.0, {0, 2, 1}},
      {{3, 1, 2}, {2, 0, 1}, 0, 1, true, 0.0, {2, 0, 1}},  // a single entry stays
      {{5, 4, 3, 2, 1}, {0, 1, 2, 3, 4}, 1, 3, true, 0.0, {0, 3, 2, 1, 4}},
      // Keys within the tolerance count as equal: none replaces the other as the best,
      // though the swap that brings 5 forward moves 10 behind 11.
      {{10, 11, 5}, {0, 1, 2}, 0, 3, true, 1.5, {2, 1, 0}},
      {{10, 11, 5}, {1, 0, 2}, 0, 3, true, 1.5, {2, 0, 1}},
      {{10, 11, 5}, {1, 0, 2}, 0, 3, false, 1.5, {1, 0, 2}},
      {{2147483647, -2147483647 - 1}, {0, 1}, 0, 2, true, 0.0001, {1, 0}},  // no overflow
  };
  for (const Case& c : cases) {
    Ints index = c.index;
    // Trace of keys {10, 11, 5} with tolerance 1.5: position 0 picks key 5 and swaps it with the
    // front entry; at position 1 key 10 is only 1 below 11, within tolerance, so no swap follows.
    EXPECT_TRUE(common::SortIndexInt(c.keys, index, c.start, c.length, c.ascending, c.tolerance));
    EXPECT_EQ(index, c.expected);
  }
}

TEST(SortIndex, FloatKeysAndTolerance) {
  struct Case {
    std::vector<float> keys;
    bool ascending;
    double tolerance;
    Ints expected;
  };
  // Within tolerance 0.5 the keys 1.0 and 1.2 count as equal in either direction; only tolerance
  // 0.1 lets descending order swap them.
  const std::vector<Case> cases = {
      {{1.0f, 1.2f}, true, 0.5, {0, 1}},
      {{1.0f, 1.2f}, false, 0.5, {0, 1}},
      {{1.0f, 1.2f}, false, 0.1, {1, 0}},
      {{0.5f, -2.0f, 7.25f, 0.0f}, true, 0.0001, {1, 3, 0, 2}},
      {{0.5f, -2.0f, 7.25f, 0.0f}, false, 0.0001, {2, 0, 3, 1}},
      // Selection sort: a swap may carry an equal key past its twin.
      {{2.0f, 2.0f, 1.0f}, true, 0.0001, {2, 1, 0}},
  };
  for (const Case& c : cases) {
    Ints index(c.keys.size());
    for (size_t i = 0; i < index.size(); ++i) index[i] = static_cast<int32_t>(i);
    EXPECT_TRUE(common::SortIndexFloat(c.keys, index, 0, static_cast<int>(index.size()), c.ascending,
                                       c.tolerance));
    EXPECT_EQ(index, c.expected);
  }
}

// A refused range returns false and leaves index exactly as given; an entry that is not a valid
// key position is refused too.
TEST(SortIndex, RefusesRangesOutsideTheArrays) {
  const Ints keys = {3, 1, 2};
  struct Case {
    Ints index;
    int start;
    int length;
  };
  const std::vector<Case> cases = {
      {{0, 1, 2}, 2, 2},   // runs past the end
      {{0, 1, 2}, -1, 2},
      {{0, 1, 2}, 0, -1},
      {{0, 1, 2}, 4, 0},
      {{0, 3, 2}, 0, 3},   // index 3 has no key
      {{0, -1, 2}, 0, 3},
  };
  for (const Case& c : cases) {
    Ints index = c.index;
    EXPECT_FALSE(common::SortIndexInt(keys, index, c.start, c.length, true, 0.0));
    EXPECT_EQ(index, c.index);
  }
  Ints index = {0, 1, 2};
  // start equal to the key count with length 0 is accepted, unlike start 4.
  EXPECT_TRUE(common::SortIndexInt(keys, index, 3, 0, true, 0.0));  // empty range at the end
}

TEST(CompareFloats, StrictWeakOrderWithNaNLast) {
  struct Case {
    float a;
    float b;
    int expected;
  };
  // CompareFloats returns -1, 0 or 1; -0 and 0 compare equal, and NaN ranks above every number,
  // infinity included, and equal to itself.
  const std::vector<Case> cases = {
      {1.0f, 2.0f, -1},   {2.0f, 1.0f, 1},    {1.5f, 1.5f, 0},  {-0.0f, 0.0f, 0},
      {kNaN, 1.0f, 1},    {1.0f, kNaN, -1},   {kNaN, kNaN, 0},  {kNaN, kInf, 1},
      {-kInf, kNaN, -1},  {kInf, 1e30f, 1},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(common::CompareFloats(c.a, c.b), c.expected) << c.a << " vs " << c.b;
    EXPECT_EQ(common::FloatLess(c.a, c.b), c.expected < 0);
  }

  std::vector<float> values;
  // i % 7 == 0 holds for 0, 7, ..., 196 among 0..199, which is the 29 NaNs counted below.
  for (int i = 0; i < 200; ++i) values.push_back(i % 7 == 0 ? kNaN : static_cast<float>((i * 37) % 101) - 50.0f);
  std::sort(values.begin(), values.end(), common::FloatLess);
  const auto firstNan = std::find_if(values.begin(), values.end(), [](float v) { return std::isnan(v); });
  EXPECT_EQ(values.end() - firstNan, 29);  // every NaN at the end
  EXPECT_TRUE(std::all_of(firstNan, values.end(), [](float v) { return std::isnan(v); }));
  EXPECT_TRUE(std::is_sorted(values.begin(), firstNan));
}

TEST(AddUnique, FoundFullOrStored) {
  struct Case {
    int value;
    Ints values;
    int count;
    int expected;
    Ints after;
  };
  // Only a stored value returns 0; a found value or a full array returns a negative number and
  // leaves the array unchanged. Slots from count onward are not searched, so a 0 there is written
  // over rather than found.
  const std::vector<Case> cases = {
      {7, {5, 7}, 2, -2, {5, 7}},    // found at position 1: ~1
      {5, {5, 7}, 2, -1, {5, 7}},    // found at position 0: ~0
      {9, {5, 7}, 2, -2, {5, 7}},    // full, capacity 2
      {9, {5, 0}, 1, 0, {5, 9}},     // stored at position 1
      {0, {5, 0}, 1, 0, {5, 0}},     // unused slot is not searched
      {9, {}, 0, -1, {}},            // capacity 0 is full, never "stored"
      {9, {1, 2, 3}, 7, -3, {1, 2, 3}},
  };
  for (const Case& c : cases) {
    Ints values = c.values;
    EXPECT_EQ(common::AddUnique(c.value, values, c.count), c.expected) << c.value;
    EXPECT_EQ(values, c.after);
  }
}

TEST(NextIndexVector, StepsLikeAnOdometerAndWraps) {
  const Ints limits = {2, 3};
  // Starting the last coordinate at -1 makes the first step land on all zeros; the last coordinate
  // counts fastest and carries into the one before, and after {1, 2} it wraps to {0, 0} while
  // still returning true.
  Ints v = {0, -1};
  const std::vector<Ints> expected = {{0, 0}, {0, 1}, {0, 2}, {1, 0}, {1, 1}, {1, 2}, {0, 0}};
  for (const Ints& step : expected) {
    EXPECT_TRUE(common::NextIndexVector(v, limits));
    EXPECT_EQ(v, step);
  }

  // The callers' loop: product-of-limits steps visit every combination once.
  const Ints limits3 = {3, 1, 4};
  Ints w = {0, 0, -1};
  std::vector<Ints> seen;
  // 3 * 1 * 4 = 12 steps from the starting vector cover all 12 combinations without a repeat.
  for (int i = 0; i < 12; ++i) {
    common::NextIndexVector(w, limits3);
    seen.push_back(w);
  }
  std::sort(seen.begin(), seen.end());
  EXPECT_EQ(std::unique(seen.begin(), seen.end()), seen.end());
  EXPECT_EQ(seen.back(), (Ints{2, 0, 3}));

  Ints zeroLimit = {0, 0};
  // A limit of 0 still yields 0 in that coordinate and a value above its limit wraps to 0; a
  // length mismatch returns false and leaves the vector alone.
  EXPECT_TRUE(common::NextIndexVector(zeroLimit, Ints{1, 0}));  // carries, never runs away
  EXPECT_EQ(zeroLimit, (Ints{0, 0}));
  Ints big = {2147483647};
  EXPECT_TRUE(common::NextIndexVector(big, Ints{5}));
  EXPECT_EQ(big, Ints{0});
  Ints mismatch = {0, 0};
  EXPECT_FALSE(common::NextIndexVector(mismatch, Ints{2}));
  EXPECT_EQ(mismatch, (Ints{0, 0}));
  Ints empty;
  EXPECT_TRUE(common::NextIndexVector(empty, Ints{}));
}

}  // namespace
