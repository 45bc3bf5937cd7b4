#include <gtest/gtest.h>

#include <string>

#include "common/text/quoted_row.h"

// A row is quoted whole up to 200 characters; a longer one by its first 200 and "...".
TEST(QuotedRow, LongRowsAreCutAfter200Characters) {
  const std::string limit(200, 'a');
  EXPECT_EQ(common::QuotedRow(""), "");
  EXPECT_EQ(common::QuotedRow("A,B,1"), "A,B,1");
  EXPECT_EQ(common::QuotedRow(limit), limit);
  EXPECT_EQ(common::QuotedRow(limit + "b"), limit + "...");
  EXPECT_EQ(common::QuotedRow(limit + std::string(1 << 20, 'c')), limit + "...");
}
