/*
 * Checks the element lookups by full name, short name and number over a list of owned pointers
 * that holds a null gap: full and short names are separate keys, the first match in list order
 * wins, and a miss gives -1 or null.
 */
#include "common/table/find_elem.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace {

struct Item : common::TElem {
  Item(const char* full, const char* shortName, int number) : common::TElem(full, shortName) {
    SetNum(number);
  }
};

// Positions 2 to 4 lie past the null at 1, so the expected indices count the gap; Alpha (0 and 3),
// A (0 and 4) and number 3 (2 and 3) each occur twice for the first-match checks.
std::vector<std::unique_ptr<Item>> List() {
  std::vector<std::unique_ptr<Item>> list;
  list.push_back(std::make_unique<Item>("Alpha", "A", 7));
  list.push_back(nullptr);  // a gap in the list is passed over
  list.push_back(std::make_unique<Item>("Beta", "B", 3));
  list.push_back(std::make_unique<Item>("Alpha", "C", 3));
  list.push_back(std::make_unique<Item>("Gamma", "A", 9));
  return list;
}

TEST(FindElem, FullAndShortNamesAreDifferentKeys) {
  const auto list = List();
  EXPECT_EQ(common::FindElemIndex(list, "Beta", true), 2);
  EXPECT_EQ(common::FindElemIndex(list, "Beta", false), -1);
  EXPECT_EQ(common::FindElemIndex(list, "B", false), 2);
  EXPECT_EQ(common::FindElemIndex(list, "B", true), -1);
  EXPECT_EQ(common::FindElem(list, "C", false), list[3].get());
}

TEST(FindElem, FirstMatchWins) {
  const auto list = List();
  EXPECT_EQ(common::FindElem(list, "Alpha", true), list[0].get());
  EXPECT_EQ(common::FindElem(list, "A", false), list[0].get());
  EXPECT_EQ(common::FindElemByNumber(list, 3), list[2].get());
}

TEST(FindElem, NothingFound) {
  const auto list = List();
  EXPECT_EQ(common::FindElem(list, "", true), nullptr);
  EXPECT_EQ(common::FindElem(list, "", false), nullptr);
  EXPECT_EQ(common::FindElemIndex(list, "Alph", true), -1);
  EXPECT_EQ(common::FindElem(list, "Alphabet", true), nullptr);
  EXPECT_EQ(common::FindElemByNumber(list, 0), nullptr);
  const std::vector<std::unique_ptr<Item>> empty;
  EXPECT_EQ(common::FindElemIndex(empty, "A", false), -1);
  EXPECT_EQ(common::FindElemByNumber(empty, 7), nullptr);
}

}  // namespace
