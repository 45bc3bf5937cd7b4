#include "common/table/name_index.h"
#include "common/text/sprintf.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

namespace {

// Positions i of names[i] added in order; a repeated name keeps its first position.
common::NameIndex IndexOf(const std::vector<std::string>& names) {
  common::NameIndex index;
  for (size_t i = 0; i < names.size(); ++i) index.Add(names[i], static_cast<int>(i));
  return index;
}

}  // namespace

TEST(NameIndex, FirstPositionWinsAndLookupsAreExact) {
  const std::vector<std::string> names = {"A1", "A10", "", "A1", "b"};
  common::NameIndex index = IndexOf(names);
  EXPECT_EQ(index.size(), 4u);
  EXPECT_EQ(index.Find("A1"), 0);
  EXPECT_EQ(index.Find("A10"), 1);
  EXPECT_EQ(index.Find(""), 2);
  EXPECT_EQ(index.Find("b"), 4);
  EXPECT_EQ(index.Find("A"), -1);
  EXPECT_EQ(index.Find("a1"), -1);
  EXPECT_EQ(index.FindOrAdd("A10", 7), 1);
  EXPECT_EQ(index.FindOrAdd("A100", 7), -1);
  EXPECT_EQ(index.Find("A100"), 7);
  EXPECT_EQ(index.size(), 5u);
}

TEST(NameIndex, EmptyNameIsANameLikeAnyOther) {
  common::NameIndex index;
  EXPECT_EQ(index.Find(""), -1);
  EXPECT_EQ(index.FindOrAdd(std::string_view{}, 3), -1);  // no bytes at all
  EXPECT_EQ(index.Find(""), 3);
  EXPECT_EQ(index.FindOrAdd("", 4), 3);
  EXPECT_EQ(index.size(), 1u);
}

TEST(NameIndex, NamesOfAnyBytes) {
  const std::vector<std::string> names = {std::string("a\0b", 3), std::string("a\0c", 3), std::string(1, '\0'),
                                          std::string(2, '\0'), "\xff\xfe", "\xd0\x90\xd0\x91", "a,b", " a",
                                          "a ", "a\r", "\xc0"};
  common::NameIndex index = IndexOf(names);
  ASSERT_EQ(index.size(), names.size());
  for (size_t i = 0; i < names.size(); ++i) EXPECT_EQ(index.Find(names[i]), static_cast<int>(i)) << i;
  EXPECT_EQ(index.Find("a"), -1);
  EXPECT_EQ(index.Find(std::string(3, '\0')), -1);
}

// Long shared prefixes and lengths around every step of the hash (4, 8, 16 bytes and
// beyond): names that differ in a single byte, anywhere, are told apart.
TEST(NameIndex, NamesWithCollidingPrefixes) {
  std::vector<std::string> names;
  for (size_t length = 1; length <= 40; ++length) {
    for (size_t at = 0; at < length; ++at) {
      std::string name(length, 'S');
      name[at] = 'T';
      names.push_back(name);
    }
    names.emplace_back(length, 'S');
  }
  for (int i = 0; i < 3000; ++i) names.push_back(common::Sprintf("Charging station of the depot number %d", i));
  common::NameIndex index = IndexOf(names);
  ASSERT_EQ(index.size(), names.size());
  for (size_t i = 0; i < names.size(); ++i) ASSERT_EQ(index.Find(names[i]), static_cast<int>(i)) << names[i];
  EXPECT_EQ(index.Find(std::string(41, 'S')), -1);
  EXPECT_EQ(index.Find("Charging station of the depot number 3000"), -1);
}

// Growth while adding keeps every name and its first position, with and without a reserve.
TEST(NameIndex, GrowsPastManyNames) {
  std::vector<std::string> names;
  for (int i = 0; i < 5000; ++i) names.push_back(common::Sprintf("N%d", i));
  for (size_t reserve : {size_t{0}, size_t{10}, names.size()}) {
    common::NameIndex index;
    index.Reserve(reserve);
    for (size_t i = 0; i < names.size(); ++i) {
      ASSERT_EQ(index.FindOrAdd(names[i], static_cast<int>(i)), -1);
      ASSERT_EQ(index.FindOrAdd(names[i / 2], -5), static_cast<int>(i / 2));  // no second entry
    }
    EXPECT_EQ(index.size(), names.size());
    for (size_t i = 0; i < names.size(); ++i) ASSERT_EQ(index.Find(names[i]), static_cast<int>(i));
    EXPECT_EQ(index.Find("N5000"), -1);
  }
}

TEST(NameIndex, ClearThenReuse) {
  const std::vector<std::string> first = {"A", "B", "C"};
  const std::vector<std::string> second = {"C", "D", "A", "C"};
  common::NameIndex index = IndexOf(first);
  index.Clear();
  EXPECT_EQ(index.size(), 0u);
  for (const std::string& name : first) EXPECT_EQ(index.Find(name), -1);
  for (size_t i = 0; i < second.size(); ++i) index.Add(second[i], static_cast<int>(i));
  EXPECT_EQ(index.size(), 3u);
  EXPECT_EQ(index.Find("C"), 0);
  EXPECT_EQ(index.Find("D"), 1);
  EXPECT_EQ(index.Find("A"), 2);
  EXPECT_EQ(index.Find("B"), -1);

  // A moved-from index is empty and takes names again.
  const common::NameIndex moved = std::move(index);
  EXPECT_EQ(moved.Find("D"), 1);
  EXPECT_EQ(index.Find("D"), -1);  // NOLINT(bugprone-use-after-move)
  index.Add("D", 9);
  EXPECT_EQ(index.Find("D"), 9);
}

// Two names whose hashes agree in their low 32 bits share a tag and a first slot in every
// table size: they are told apart by their bytes, before and after the table grows.
TEST(NameIndex, NamesWithTheSameTag) {
  std::unordered_map<uint32_t, std::string> seen;
  std::string first, second;
  for (int i = 0; i < 2000000 && second.empty(); ++i) {
    std::string name = common::Sprintf("Stop %d", i);
    auto [it, added] = seen.try_emplace(static_cast<uint32_t>(common::NameIndex::Hash(name)), name);
    if (!added) first = it->second, second = std::move(name);
  }
  ASSERT_FALSE(second.empty());
  ASSERT_NE(first, second);

  common::NameIndex index;
  index.Add(first, 0);
  EXPECT_EQ(index.Find(second), -1);
  EXPECT_EQ(index.FindOrAdd(second, 1), -1);
  EXPECT_EQ(index.FindOrAdd(first, 5), 0);
  EXPECT_EQ(index.FindOrAdd(second, 5), 1);
  std::vector<std::string> more;
  for (int i = 0; i < 1000; ++i) more.push_back(common::Sprintf("More %d", i));
  for (size_t i = 0; i < more.size(); ++i) index.Add(more[i], static_cast<int>(i) + 2);
  EXPECT_EQ(index.size(), more.size() + 2);
  EXPECT_EQ(index.Find(first), 0);
  EXPECT_EQ(index.Find(second), 1);
  for (size_t i = 0; i < more.size(); ++i) ASSERT_EQ(index.Find(more[i]), static_cast<int>(i) + 2);
}
