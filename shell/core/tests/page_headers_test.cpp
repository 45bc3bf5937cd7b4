#include <gtest/gtest.h>

#include "shell/core/page_headers.h"
#include "shell/core/report_text.h"

namespace shell {
namespace {

std::string U8(const std::u32string& s) { return EncodeUtf8(s); }

TEST(CenterText, CentresFillsOrLeavesEmpty) {
  EXPECT_EQ(U8(CenterText(U"abc", 9, false)), "   abc   ");
  EXPECT_EQ(U8(CenterText(U"abcd", 9, false)), "  abcd   ");
  EXPECT_EQ(U8(CenterText(U"", 4, true)), "    ");
  EXPECT_EQ(U8(CenterText(U"", 4, false)), "");
  EXPECT_EQ(U8(CenterText(U"toolong", 4, false)), "toolong");
}

// Page-number slots by alignment on odd and even pages of a 16-character footer line.
TEST(FormHeaderLines, SlotsFollowTheAlignmentAndParity) {
  const struct {
    int alignment;
    const char* odd;   // page 1
    const char* even;  // page 2
  } cases[] = {
      {kAlignRight, "      Foot    1 ", "      Foot    2 "},
      {kAlignLeft, "  1   Foot      ", "  2   Foot      "},
      {kAlignCentre, "      1oot      ", "      2oot      "},  // the centre slot, as placed, may cover text
      {kAlignOutside, "  1   Foot      ", "      Foot    2 "},
      {kAlignInside, "      Foot    1 ", "  2   Foot      "},
  };
  for (const auto& c : cases) {
    const THeaderLines lines = FormHeaderLines(U"Foot", 16, true, c.alignment);
    EXPECT_EQ(U8(lines.a), "      Foot      ");
    EXPECT_EQ(U8(PageLine(lines, false, 1, true, false)), c.odd) << c.alignment;
    EXPECT_EQ(U8(PageLine(lines, false, 2, true, false)), c.even) << c.alignment;
  }
}

TEST(PageLine, TypedPercentSignsPrintAsTyped) {
  const THeaderLines lines = FormHeaderLines(U"100% %d %s %n", 20, true, kAlignLeft);
  EXPECT_EQ(U8(PageLine(lines, false, 7, true, false)), "  7100% %d %s %n    ");
  EXPECT_EQ(U8(PageLine(lines, true, 1, false, false)), "   100% %d %s %n    ");
}

TEST(PageLine, FirstPageAndUnnumberedPages) {
  const THeaderLines numbered = FormHeaderLines(U"", 16, true, kAlignRight);
  // Number on the first page off: page 1 shows line A (blanks); page 2 its number.
  EXPECT_EQ(U8(PageLine(numbered, true, 1, true, false)), std::string(16, ' '));
  EXPECT_EQ(U8(PageLine(numbered, false, 2, true, false)), "              2 ");
  EXPECT_EQ(U8(PageLine(numbered, true, 1, true, true)), "              1 ");
  // Without a text and without numbers there is no line at all.
  EXPECT_EQ(U8(PageLine(FormHeaderLines(U"", 16, false, kAlignRight), false, 2, false, false)), "");
}

TEST(FillPageNumber, LongNumbersLengthenTheLine) {
  EXPECT_EQ(U8(FillPageNumber(U"abcdefgh", 2, 5)), "ab  5fgh");
  EXPECT_EQ(U8(FillPageNumber(U"abcdefgh", 2, 12345)), "ab12345fgh");
  EXPECT_EQ(U8(FillPageNumber(U"abcdefgh", 6, 1)), "abcdefgh");  // no room: unchanged
  EXPECT_EQ(U8(FillPageNumber(U"abcdefgh", -1, 1)), "abcdefgh");
}

}  // namespace
}  // namespace shell
