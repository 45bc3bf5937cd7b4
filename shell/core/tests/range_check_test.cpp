/*
 * Tests the input pictures and range checks of numeric dialog fields. IntPicture and RealPicture
 * build pictures, and MatchesPicturePrefix accepts any text that can still grow into a match.
 * TRangeIntCheck and TRangeRealCheck test ranges and word their refusals, Transfer moves values
 * between text and variable, and CheckDate checks dd.mm.yy dates. The fixture loads the shell's
 * string table, from which the refusal messages are built.
 */
#include <gtest/gtest.h>

#include "resources/shell_resources.h"
#include "shell/core/picture.h"
#include "shell/core/range_check.h"
#include "shell/core/string_table.h"

namespace shell {
namespace {

class RangeCheck : public ::testing::Test {
 protected:
  void SetUp() override { SetStringTables({}, resources::ShellStrings()); }
};

TEST(Picture, PicturesOfWholeAndDecimalNumbers) {
  // An unsigned picture lets the first place be a plus or a digit, then adds digits up to the
  // width. With decimals, the part after the sign group lists each count of leading digits before
  // the point; with no decimals it is plain digits.
  EXPECT_EQ(IntPicture(false, 4), "{+,#}###");
  EXPECT_EQ(IntPicture(true, 1), "{+,-,#}");
  EXPECT_EQ(RealPicture(true, 5, 2), "{+,-,#}{.##,#.##,##.##,###.##}");
  EXPECT_EQ(RealPicture(false, 5, 2), "{+,#}{.##,#.##,##.##,###.##}");
  EXPECT_EQ(RealPicture(false, 3, 0), "{+,#}{###}");
}

TEST(Picture, AcceptsBeginningsOfMatchingTexts) {
  const struct {
    const char* picture;
    const char32_t* text;
    bool accepted;
  } cases[] = {
      {"{+,#}#########", U"", true},       {"{+,#}#########", U"+20", true},
      {"{+,#}#########", U"49", true},     {"{+,#}#########", U"-1", false},
      {"{+,#}###", U"1234", true},         {"{+,#}###", U"12345", false},
      {"{+,#}###", U"1a", false},          {"{+,-,#}###", U"-12", true},
      {"{+,-,#}{.##,#.##,##.##}", U"1.5", true}, {"{+,-,#}{.##,#.##,##.##}", U"12.34", true},
      {"{+,-,#}{.##,#.##,##.##}", U"1.234", false}, {"{+,-,#}{.##,#.##,##.##}", U"1..", false},
      {"[#]#", U"12", true},               {"*#", U"123456", true},
      {"*2#x", U"12x", true},              {"*2#x", U"123", false},
      {"{ab,cd}", U"c", true},             {"{ab,cd}", U"ad", false},
      {"{unclosed", U"u", false},          {";#", U"#", true},
  };
  // Each text is a beginning the user may still be typing: empty and partial texts pass, and a
  // character the picture cannot take at that place fails. The cases also cover optional parts in
  // [ ], repeats with * (with or without a count), a ';' that takes the next character literally,
  // and an unclosed group, which is refused.
  for (const auto& c : cases) {
    EXPECT_EQ(MatchesPicturePrefix(c.picture, c.text), c.accepted) << c.picture;
  }
}

TEST_F(RangeCheck, WholeNumberRangeAndMessage) {
  const TRangeIntCheck check(15, 50, 10);
  EXPECT_EQ(check.Picture(), "{+,#}#########");
  EXPECT_TRUE(check.IsValid("49"));
  EXPECT_TRUE(check.IsValid("+20"));
  EXPECT_FALSE(check.IsValid("51"));
  EXPECT_FALSE(check.IsValid("14"));
  // A range starting at 15 has no minus in its picture, so '-' is refused while it is being typed.
  EXPECT_FALSE(MatchesPicturePrefix(check.Picture(), U"-"));
  const TRangeIntCheck pages(1, 999, 10);
  EXPECT_FALSE(pages.IsValid("0"));
  EXPECT_EQ(pages.ErrorText("0"), "Value 0 is not in the range 1 to 999.");
  // A check given only a width accepts a negative eight-digit value.
  EXPECT_TRUE(TRangeIntCheck(10).IsValid("-99999999"));
  // A negative lower bound adds '-' to the sign group; width 3 gives that group and two more
  // digits.
  EXPECT_EQ(TRangeIntCheck(-5, 5, 3).Picture(), "{+,-,#}##");
}

TEST_F(RangeCheck, DecimalRangeHasATolerance) {
  const TRangeRealCheck check(0.0, 1.0, 6, 2);
  EXPECT_EQ(check.OutputFormat(), "%6.2f");
  // A value just past a bound, such as 1.0009 or -0.0009, passes, while 1.002 does not.
  EXPECT_TRUE(check.IsValid("1.0009"));
  EXPECT_FALSE(check.IsValid("1.002"));
  EXPECT_TRUE(check.IsValid("-0.0009"));
  // The bounds in the message are printed with the output format %6.2f, hence the leading spaces.
  EXPECT_EQ(check.ErrorText("1.5"), "Value 1.5 is not in the range   0.00 to   1.00.");
  // The whole double range makes a message of hundreds of digits, whole.
  const std::string wide = TRangeRealCheck(6, 2).ErrorText("x");
  EXPECT_GT(wide.size(), 600u);
  EXPECT_EQ(wide.substr(wide.size() - 4), ".00.");
}

TEST_F(RangeCheck, TransferOnlyWithTheOption) {
  TRangeIntCheck check(1, 9, 3);
  std::string text = "7";
  long value = 0;
  // Without transferOption, Transfer returns 0 and leaves the variable alone.
  EXPECT_EQ(check.Transfer(text, value, true), 0);
  EXPECT_EQ(value, 0);
  check.transferOption = true;
  EXPECT_EQ(check.Transfer(text, value, true), 4);
  EXPECT_EQ(value, 7);
  value = -12;
  // With false the variable is written into the text; the decimal check writes through %6.2f,
  // padding 2.5 to "  2.50".
  check.Transfer(text, value, false);
  EXPECT_EQ(text, "-12");
  TRangeRealCheck real(0, 10, 6, 2);
  real.transferOption = true;
  double x = 2.5;
  EXPECT_EQ(real.Transfer(text, x, false), 8);
  EXPECT_EQ(text, "  2.50");
}

TEST(CheckDate, DayMonthYearWithDots) {
  const struct {
    const char* text;
    bool emptyAllowed, valid;
  } cases[] = {{"31.12.99", false, true}, {"01.01.00", false, true}, {"32.01.00", false, false},
               {"1.1.2000", false, false}, {"01-01-00", false, false}, {"00.01.00", false, false},
               {"01.13.00", false, false}, {"", true, true},           {"", false, false},
               {"ab.cd.ef", false, false}};
  // Only two-digit dd.mm.yy with dots passes. Day 0 or 32, month 13, four-digit years, dashes and
  // letters all fail, and an empty text passes only when allowed.
  for (const auto& c : cases) EXPECT_EQ(CheckDate(c.text, c.emptyAllowed), c.valid) << c.text;
}

}  // namespace
}  // namespace shell
