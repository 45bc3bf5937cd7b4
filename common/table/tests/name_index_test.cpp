#include "common/table/name_index.h"
#include "common/text/sprintf.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

TEST(NameIndex, FirstPositionWinsAndLookupsAreExact) {
  const std::vector<std::string> names = {"A1", "A10", "", "A1", "b"};
  common::NameIndex index;
  for (size_t i = 0; i < names.size(); ++i) index.Add(names[i], static_cast<int>(i));
  EXPECT_EQ(index.size(), 4u);
  EXPECT_EQ(index.Find("A1"), 0);
  EXPECT_EQ(index.Find("A10"), 1);
  EXPECT_EQ(index.Find(""), 2);
  EXPECT_EQ(index.Find("b"), 4);
  EXPECT_EQ(index.Find("A"), -1);
  EXPECT_EQ(index.Find("a1"), -1);
  index.Clear();
  EXPECT_EQ(index.Find("A1"), -1);
}

TEST(NameIndex, GrowsPastManyNames) {
  std::vector<std::string> names;
  for (int i = 0; i < 5000; ++i) names.push_back(common::Sprintf("N%d", i));
  common::NameIndex index;
  for (size_t i = 0; i < names.size(); ++i) index.Add(names[i], static_cast<int>(i));
  for (size_t i = 0; i < names.size(); i += 7) EXPECT_EQ(index.Find(names[i]), static_cast<int>(i));
  EXPECT_EQ(index.Find("N5000"), -1);
}
