/*
 * Checks Sprintf on a short result and on a 1000-character one, and that AppendSprintf adds to
 * text already there.
 */
#include <gtest/gtest.h>

#include <string>

#include "common/text/sprintf.h"

TEST(Sprintf, ShortAndLongOutputs) {
  EXPECT_EQ(common::Sprintf("%d-%s", 5, "x"), "5-x");
  const std::string big(1000, 'y');
  EXPECT_EQ(common::Sprintf("<%s>", big.c_str()), "<" + big + ">");
  std::string s = "a";
  common::AppendSprintf(s, "%g", 1.5);
  EXPECT_EQ(s, "a1.5");
}
