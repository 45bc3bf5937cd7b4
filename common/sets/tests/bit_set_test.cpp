/*
 * Checks TMyBitSet's observable behaviour case by case against hand-computed bytes, member lists
 * and exact text. Most sets are built from member lists through the zero-based int32 index
 * constructor, so each case is written as element numbers. File output goes to a fresh directory
 * under the system temp path, is read back whole, compared and then removed. Table rows are tagged
 * through SCOPED_TRACE or a streamed message so a failing row can be told apart.
 */
#include "common/sets/bit_set.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <stdexcept>
#include <string>
#include <vector>

#include "platform/files.h"

namespace {

using common::TMyBitSet;
using Members = std::vector<int>;

TMyBitSet Make(int n, const Members& members) {
  return TMyBitSet(n, std::span<const int32_t>(members));
}

// Removing first gives each test an empty directory even when an earlier run left files behind.
std::filesystem::path FreshDir(const std::string& name) {
  auto dir = std::filesystem::temp_directory_path() / ("ebus_bit_set_" + name);
  std::filesystem::remove_all(dir);
  std::filesystem::create_directories(dir);
  return dir;
}

std::string ReadAll(const std::filesystem::path& path) {
  std::string text;
  EXPECT_TRUE(platform::ReadWholeFile(path.string(), text));
  return text;
}

TEST(TMyBitSet, ByteLayout) {
  struct Case {
    int n;
    int element;
    int size;
    int position;
    uint8_t value;
  };
  // Each row follows byte size - 1 - k / 8 and bit k % 8: for N 17 and k 3 the byte is 3 - 1 - 0 =
  // 2 and the value 1 << 3 = 8.
  const std::vector<Case> cases = {
      {10, 9, 2, 0, 2},     // highest elements live in byte 0
      {10, 0, 2, 1, 1},     // element 0 in the last byte in use
      {10, 8, 2, 0, 1},
      {8, 7, 1, 0, 128},
      {1, 0, 1, 0, 1},
      {9, 8, 2, 0, 1},
      {17, 16, 3, 0, 1},
      {17, 3, 3, 2, 8},
      {256, 255, 32, 0, 128},
      {256, 0, 32, 31, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "N=" << c.n << " k=" << c.element);
    TMyBitSet set(c.n);
    EXPECT_EQ(set.Size(), c.size);
    ASSERT_TRUE(set.Add(c.element));
    for (int pos = 0; pos < c.size; ++pos) {
      EXPECT_EQ(set.Byte(pos), pos == c.position ? c.value : 0) << "byte " << pos;
    }
    EXPECT_EQ(set.Byte(c.size), 0);  // outside the bytes in use
  }
  TMyBitSet eight(8);
  EXPECT_FALSE(eight.Has(8));
  EXPECT_FALSE(eight.Add(8));
  EXPECT_FALSE(eight.Add(-1));
  EXPECT_FALSE(eight.Remove(8));
  EXPECT_TRUE(eight.IsEmpty());
  TMyBitSet none(0);  // no possible elements at all
  // N 0 still takes one byte, since (0 - 1) / 8 truncates to 0 and 0 + 1 = 1.
  EXPECT_EQ(none.Size(), 1);
  EXPECT_FALSE(none.Add(0));
  EXPECT_EQ(TMyBitSet().N(), TMyBitSet::kMaxElements);
  EXPECT_EQ(TMyBitSet().Size(), 32);
}

TEST(TMyBitSet, ConstructorsRefuseBadInputWithStandardExceptions) {
  const std::vector<uint8_t> oneBased = {1, 2, 10};
  // Subtracting one maps 1, 2, 10 to 0, 1, 9, all inside 0 .. 9; read zero-based, 10 lies outside
  // and the constructor throws.
  EXPECT_EQ(TMyBitSet(10, std::span<const uint8_t>(oneBased), true).ToArray(), (Members{0, 1, 9}));
  try {
    TMyBitSet(10, std::span<const uint8_t>(oneBased), false);
    FAIL() << "index 10 accepted";
  } catch (const std::out_of_range& e) {
    EXPECT_STREQ(e.what(), " Error in mas");
  }
  try {
    TMyBitSet(TMyBitSet::kMaxElements + 1);
    FAIL() << "257 elements accepted";
  } catch (const std::length_error& e) {
    EXPECT_STREQ(e.what(), "Too long string");
  }
  // Four indices for N 3 fail the count check although every value lies in 0 .. 2.
  const std::vector<int32_t> four = {0, 1, 2, 0};
  try {
    TMyBitSet(3, std::span<const int32_t>(four));
    FAIL() << "more indices than elements accepted";
  } catch (const std::invalid_argument& e) {
    EXPECT_STREQ(e.what(), "m > n");
  }
  EXPECT_THROW(TMyBitSet(-1), std::invalid_argument);
  const std::vector<int16_t> shorts = {0, -1};
  EXPECT_THROW(TMyBitSet(5, std::span<const int16_t>(shorts)), std::out_of_range);
  const std::vector<uint8_t> zero = {0};
  // A one-based 0 becomes -1, outside the range.
  EXPECT_THROW(TMyBitSet(5, std::span<const uint8_t>(zero), true), std::out_of_range);
  const std::vector<int16_t> ok16 = {4, 255, 4};  // repeats are allowed here
  EXPECT_EQ(TMyBitSet(256, std::span<const int16_t>(ok16)).ToArray(), (Members{4, 255}));
  // With oneBased, 4 and 255 become 3 and 254, and the repeated 4 still gives one member.
  EXPECT_EQ(TMyBitSet(256, std::span<const int16_t>(ok16), true).ToArray(), (Members{3, 254}));
}

TEST(TMyBitSet, MapAndMaskConstructors) {
  const TMyBitSet from = Make(6, {0, 2, 3, 5});
  const std::vector<uint8_t> map = {4, 9, 1, 200, 7};  // 5 lies beyond the map
  // Members 0, 2 and 3 map through map[0], map[2] and map[3] to 4, 1 and 200; 200 is dropped and
  // member 5 has no map entry.
  const TMyBitSet mapped(from, 10, map);
  EXPECT_EQ(mapped.N(), 10);
  EXPECT_EQ(mapped.ToArray(), (Members{1, 4}));  // 200 is outside 0 .. 9
  EXPECT_THROW(TMyBitSet(from, 300, map), std::length_error);

  // 0x80000005 has bits 0, 2 and 31; with N 32 and 4 bytes, bit 31 lands in byte 0 as 0x80 and
  // bits 0 and 2 in byte 3 as 0x05.
  const TMyBitSet mask = TMyBitSet::FromMask(0x80000005u);
  EXPECT_EQ(mask.N(), 32);
  EXPECT_EQ(mask.Size(), 4);
  EXPECT_EQ(mask.ToArray(), (Members{0, 2, 31}));
  EXPECT_EQ(mask.Byte(0), 0x80);
  EXPECT_EQ(mask.Byte(3), 0x05);
}

TEST(TMyBitSet, SetNClearsSoNoMemberMoves) {
  TMyBitSet set = Make(10, {0, 9});
  // Growing to 20 elements moves to 3 bytes, where the old members would sit at other positions,
  // so SetN clears the set.
  ASSERT_TRUE(set.SetN(20));
  EXPECT_EQ(set.N(), 20);
  EXPECT_EQ(set.Size(), 3);
  EXPECT_TRUE(set.IsEmpty());
  EXPECT_EQ(set.Count(), 0);
  EXPECT_TRUE(set.Add(19));
  // Element 19 in 3 bytes: byte 3 - 1 - 2 = 0, bit 19 % 8 = 3, value 8.
  EXPECT_EQ(set.Byte(0), 8);

  TMyBitSet kept = Make(10, {3});
  EXPECT_FALSE(kept.SetN(257));
  EXPECT_FALSE(kept.SetN(-1));
  EXPECT_EQ(kept.N(), 10);
  EXPECT_EQ(kept.ToArray(), (Members{3}));
}

TEST(TMyBitSet, AddMasAndRemoveMasStopAtFirstBadValue) {
  struct Case {
    bool add;
    Members initial;
    Members values;
    bool ok;
    int position;
    Members after;
  };
  // The position is the bad value's index or, on success, the array length; values before the bad
  // one stay applied, as 3 in the first row shows.
  const std::vector<Case> cases = {
      {true, {}, {3, 12, 4}, false, 1, {3}},
      {true, {}, {-1, 2}, false, 0, {}},
      {true, {1}, {3, 9, 3}, true, 3, {1, 3, 9}},
      {true, {1}, {}, true, 0, {1}},
      {false, {1, 2, 5}, {1, 10, 2}, false, 1, {2, 5}},
      {false, {1, 2, 5}, {5, 0, 2}, true, 3, {1}},
  };
  for (const Case& c : cases) {
    TMyBitSet set = Make(10, c.initial);
    const auto result = c.add ? set.AddMas(c.values) : set.RemoveMas(c.values);
    EXPECT_EQ(result.ok, c.ok);
    EXPECT_EQ(result.position, c.position);
    EXPECT_EQ(set.ToArray(), c.after);
  }
}

TEST(TMyBitSet, CountLastAndComplement) {
  TMyBitSet all;
  all.Invert();
  EXPECT_EQ(all.Count(), 256);
  EXPECT_EQ(all.Last(), 255);

  TMyBitSet ten(10);
  EXPECT_EQ(ten.Last(), -1);
  const TMyBitSet full = ~ten;
  EXPECT_EQ(full.Count(), 10);
  EXPECT_EQ(full.Byte(0), 0x03);  // no bits above element 9
  EXPECT_EQ(full.Last(), 9);
  const TMyBitSet empty = ~full;
  EXPECT_TRUE(empty.IsEmpty());
  EXPECT_EQ(empty.N(), 10);

  EXPECT_EQ((~Make(10, {0, 9})).ToArray(), (Members{1, 2, 3, 4, 5, 6, 7, 8}));
  EXPECT_EQ(Make(100, {7, 64, 99}).Last(), 99);
  // N 100 uses 13 bytes; without 99, bytes 0 to 3 are empty and Last must find 64 in byte 13 - 1 -
  // 8 = 4, bit 0.
  EXPECT_EQ(Make(100, {7, 64}).Last(), 64);
  EXPECT_EQ(Make(100, {7, 64}).Count(), 2);
  EXPECT_TRUE((~TMyBitSet(0)).IsEmpty());
}

TEST(TMyBitSet, SetOperationsOnEqualSizes) {
  const TMyBitSet a = Make(20, {0, 3, 9, 19});
  const TMyBitSet b = Make(20, {3, 4, 19});
  TMyBitSet u = a;
  EXPECT_TRUE(u |= b);
  EXPECT_EQ(u.ToArray(), (Members{0, 3, 4, 9, 19}));
  TMyBitSet d = a;
  EXPECT_TRUE(d -= b);
  EXPECT_EQ(d.ToArray(), (Members{0, 9}));
  TMyBitSet i = a;
  i &= b;
  EXPECT_EQ(i.ToArray(), (Members{3, 19}));
  TMyBitSet x = a;
  x ^= b;
  EXPECT_EQ(x.ToArray(), (Members{0, 4, 9}));
  EXPECT_EQ((a & b).ToArray(), (Members{3, 19}));
  EXPECT_EQ((a | b).ToArray(), (Members{0, 3, 4, 9, 19}));
  EXPECT_EQ(a.ToArray(), (Members{0, 3, 9, 19}));  // operands untouched
}

TEST(TMyBitSet, SetOperationsOnSizeMismatches) {
  const TMyBitSet ten = Make(10, {0, 1, 9});  // 2 bytes
  const TMyBitSet eight = Make(8, {0, 1, 2, 5});  // 1 byte

  TMyBitSet u = ten;
  // ten needs 2 bytes and eight 1, so union and difference refuse and leave the set as it was, and
  // operator| returns its left copy.
  EXPECT_FALSE(u |= eight);
  EXPECT_EQ(u.ToArray(), ten.ToArray());
  EXPECT_EQ((ten | eight).ToArray(), ten.ToArray());
  TMyBitSet d = ten;
  EXPECT_FALSE(d -= eight);
  EXPECT_EQ(d.ToArray(), ten.ToArray());

  // Intersection and symmetric difference pair elements, not byte positions.
  EXPECT_EQ((ten & eight).ToArray(), (Members{0, 1}));
  EXPECT_EQ((eight & ten).ToArray(), (Members{0, 1}));
  TMyBitSet x = ten;
  x ^= eight;
  // 0 and 1 lie in both and cancel; 2 and 5 come from eight and 9 from ten.
  EXPECT_EQ(x.ToArray(), (Members{2, 5, 9}));
  TMyBitSet y = eight;
  y ^= ten;
  EXPECT_EQ(y.ToArray(), (Members{2, 5}));  // 9 does not fit into 8 elements
  EXPECT_EQ(y.N(), 8);

  // Same byte size, different N: members beyond this set's N are not taken over.
  const TMyBitSet sixteen = Make(16, {2, 12, 15});
  TMyBitSet v = ten;
  // Both sets use 2 bytes, so |= succeeds; 12 and 15 lie at or above N 10 and are dropped, while 2
  // is taken over.
  EXPECT_TRUE(v |= sixteen);
  EXPECT_EQ(v.ToArray(), (Members{0, 1, 2, 9}));
  EXPECT_EQ(v.Count(), 4);
  EXPECT_EQ(v.Last(), 9);
  TMyBitSet w = ten;
  w ^= sixteen;
  EXPECT_EQ(w.ToArray(), (Members{0, 1, 2, 9}));
  EXPECT_EQ(w.Count(), 4);
}

TEST(TMyBitSet, ComparisonsAndInclusion) {
  // Equality compares bytes in use, not N.
  EXPECT_TRUE(Make(10, {1, 9}) == Make(16, {1, 9}));
  EXPECT_FALSE(Make(10, {1}) == Make(8, {1}));
  EXPECT_FALSE(Make(10, {1}) == Make(10, {2}));

  const TMyBitSet small = Make(10, {1, 9});
  const TMyBitSet big = Make(10, {1, 2, 9});
  EXPECT_TRUE(small.IsSubsetOf(big));
  EXPECT_FALSE(big.IsSubsetOf(small));
  EXPECT_FALSE(small.IsSubsetOf(Make(16, {1, 2, 9})));  // N differs
  EXPECT_TRUE(big.Includes(small));
  EXPECT_FALSE(small.Includes(big));
  EXPECT_TRUE(big.Includes(TMyBitSet(10)));
  // Different byte sizes: nothing is known to be included.
  EXPECT_FALSE(Make(10, {0, 1, 2}).Includes(Make(8, {1})));
  EXPECT_FALSE(Make(8, {1}).Includes(Make(10, {1})));
  // Same byte size, but a member this set cannot hold.
  EXPECT_FALSE(Make(10, {0, 1, 9}).Includes(Make(16, {12})));
  // Member 1 of the 16-element set fits below N 10, so it counts as included.
  EXPECT_TRUE(Make(10, {0, 1, 9}).Includes(Make(16, {1})));

  EXPECT_TRUE(small.Intersects(big));
  EXPECT_FALSE(small.Intersects(Make(10, {0, 3})));
  EXPECT_FALSE(small.Intersects(Make(16, {1})));  // N differs

  const std::vector<uint8_t> bytes = {5, 9};
  const std::vector<int32_t> ints = {0, 3};
  // The byte values 5 and 9 meet small at 9; the int values 0 and 3 meet nothing.
  EXPECT_TRUE(small.IntersectsMas(std::span<const uint8_t>(bytes)));
  EXPECT_FALSE(small.IntersectsMas(std::span<const int32_t>(ints)));
  const std::vector<int32_t> bad = {10};
  // Index 10 lies outside N 10, so the set built inside IntersectsMas throws as the constructor
  // would.
  EXPECT_THROW(small.IntersectsMas(std::span<const int32_t>(bad)), std::out_of_range);

  const std::vector<uint8_t> present = {1, 9};
  EXPECT_TRUE(big.HasAll(std::span<const uint8_t>(present)));
  EXPECT_FALSE(small.HasAll(std::span<const uint8_t>(bytes)));
  const std::vector<int32_t> partly = {9, 4, 7, -3};
  int missing = -100;
  // firstMissing receives 4, the first value that is not a member, not the later 7 or -3.
  EXPECT_FALSE(big.HasAll(std::span<const int32_t>(partly), &missing));
  EXPECT_EQ(missing, 4);
  const std::vector<int32_t> all_in = {2, 9};
  // Resetting the sentinel shows that a successful HasAll leaves firstMissing untouched.
  missing = -100;
  EXPECT_TRUE(big.HasAll(std::span<const int32_t>(all_in), &missing));
  EXPECT_EQ(missing, -100);
}

TEST(TMyBitSet, ToArrayChecksCapacity) {
  const TMyBitSet set = Make(256, {0, 17, 255});
  std::vector<uint8_t> bytes(3);
  EXPECT_EQ(set.ToArray(std::span<uint8_t>(bytes)), 3);
  EXPECT_EQ(bytes, (std::vector<uint8_t>{0, 17, 255}));
  std::vector<int16_t> shorts(2, -7);
  // Three members do not fit two slots, so -1 comes back and nothing is written.
  EXPECT_EQ(set.ToArray(std::span<int16_t>(shorts)), -1);
  EXPECT_EQ(shorts, (std::vector<int16_t>{-7, -7}));  // untouched
  std::vector<int32_t> ints(5, -1);
  EXPECT_EQ(set.ToArray(std::span<int32_t>(ints)), 3);
  EXPECT_EQ(ints, (std::vector<int32_t>{0, 17, 255, -1, -1}));
  EXPECT_EQ(TMyBitSet(4).ToArray(std::span<int32_t>()), 0);

  const auto dir = FreshDir("to_array_trace");
  const auto path = dir / "trace.txt";
  {
    auto file = platform::OpenFile(path.string(), "w");
    ASSERT_TRUE(file);
    std::vector<uint8_t> out(2);
    // The trace gives capacity 2, then one line for every element 0 .. N-1, member or not, then
    // the count.
    EXPECT_EQ(Make(3, {0, 2}).ToArray(std::span<uint8_t>(out), file.get()), 2);
    EXPECT_EQ(out, (std::vector<uint8_t>{0, 2}));
  }
  EXPECT_EQ(ReadAll(path),
            " sz= 2 \n item = 0 Has = 1 \n item = 1 Has = 0 \n item = 2 Has = 1 \n ct= 2 \n");
  std::filesystem::remove_all(dir);
}

TEST(TMyBitSet, PrintLayouts) {
  struct Case {
    std::string title;
    int level;
    bool eol;
    std::string expected;
  };
  // Members 0 and 2 print one-based as 1 and 3; the Bit row starts at element 0, giving 1010.
  const TMyBitSet set = Make(4, {0, 2});
  // At level 0 a title takes the place of the "Set=" prefix.
  const std::vector<Case> cases = {
      {"", 0, false, "Set=1 3 "},
      {"", 0, true, "Set=1 3 \n"},
      {"Title", 0, true, "Title\n1 3 \n"},
      {"Title", 1, true, "N=4 Size=1 Number of elements=2\n Bit = 1010\nSet=1 3 \n"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(set.Format(c.title, c.level, c.eol), c.expected) << c.title << c.level;
  }
  EXPECT_EQ(TMyBitSet(3).Format("", 0, true), "Set=\n");
  const std::string deep = set.Format("", 2, false);
  // Level 2 adds the pointer header, whose addresses vary, so only its start and the text after it
  // are checked.
  EXPECT_EQ(deep.rfind("Bits=", 0), 0u);
  EXPECT_NE(deep.find(" N=4 Size=1 Number of elements=2\n Bit = 1010\nSet=1 3 "), std::string::npos);

  const auto dir = FreshDir("print");
  const auto path = dir / "set.txt";
  {
    auto file = platform::OpenFile(path.string(), "w");
    ASSERT_TRUE(file);
    set.Print(file.get(), "Stations", 0, true);
    set.PrintTitled(file.get(), "Routes", 1, true);
    // At level 0 PrintTitled adds no line of its own; the Buses line comes from the level-0 title
    // form of Format.
    set.PrintTitled(file.get(), "Buses", 0, false);
    set.Print(nullptr, "", 0, true);  // no file: nothing, no crash
  }
  EXPECT_EQ(ReadAll(path),
            "Stations\n1 3 \n"
            "Routes\nN=4 Size=1 Number of elements=2\n Bit = 1010\nSet=1 3 \n"
            "Buses\n1 3 ");
  std::filesystem::remove_all(dir);
}

}  // namespace
