#include <gtest/gtest.h>

#include <map>

#include "common/testing/test_dir.h"
#include "shell/core/list_model.h"
#include "shell/core/page_headers.h"
#include "shell/core/print_page.h"
#include "shell/core/report_text.h"
#include "shell/core/tests/recording_canvas.h"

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

// A two-page printout of a short report (three lines a page), printed through the window's
// model: its header and footer lines as the printer draws them.
class PrintedHeaders : public ::testing::Test {
 protected:
  void SetUp() override {
    dir.Write("r.out", "a\nb\nc\nd\n");
    ASSERT_TRUE(model.Load(dir.File("r.out"), TListOptions{}, U"Page"));
    model.SetLinesPerPage(3);
    model.Paginate();
    ASSERT_EQ(model.PageCount(), 2);
  }
  // The header (or footer) line drawn on the page, read back from the character positions;
  // blanks after the last character are not drawn.
  std::string Drawn(int page, bool header) {
    TPrintJob job = model.MakePrintJob();
    job.leftOffset = 50;
    job.topOffset = 300;
    job.headerPosition = 100;
    job.footerPosition = 1000;
    shell_test::TRecordingCanvas canvas;
    PrintPage(canvas, job, kMetrics, page);
    const int y = header ? job.headerPosition : job.footerPosition - kMetrics.lineHeight;
    std::u32string line;
    for (const auto& t : canvas.texts) {
      if (t.y != y) continue;
      const size_t column = static_cast<size_t>((t.x - job.leftOffset) / kMetrics.charWidth);
      if (line.size() <= column) line.resize(column + 1, U' ');
      line[column] = t.text.at(0);
    }
    return EncodeUtf8(line);
  }
  static inline const TLineMetrics kMetrics = MakeLineMetrics(10, 18, 2, 10, 20);
  testing_support::TempDir dir{"printed_headers"};
  TListModel model;
};

// Alignments 0 to 4 x odd/even page x numbers at the top or bottom x number on the first page.
// The numbered line of the text "Text" (16 wide) on page 1 (odd) and page 2 (even); the other
// line of the page carries its text only.
TEST_F(PrintedHeaders, NumbersByAlignmentParityPositionAndFirstPage) {
  const std::map<int, std::pair<std::string, std::string>> numbered = {
      {kAlignRight, {"      Text    1", "      Text    2"}},
      {kAlignLeft, {"  1   Text", "  2   Text"}},
      {kAlignCentre, {"      1ext", "      2ext"}},  // the centre slot, as placed, may cover text
      {kAlignOutside, {"  1   Text", "      Text    2"}},
      {kAlignInside, {"      Text    1", "  2   Text"}},
  };
  const std::string plain = "      Text";
  model.Params().header = U"Text";
  model.Params().footer = U"Text";
  for (const auto& [alignment, lines] : numbered) {
    for (int position : {kNumberAtTop, kNumberAtBottom}) {
      for (bool onFirst : {true, false}) {
        SCOPED_TRACE(testing::Message() << "alignment " << alignment << ", position " << position << ", first " << onFirst);
        model.Params().numbering = {position, alignment, true, onFirst, 1};
        const bool top = position == kNumberAtTop;
        EXPECT_EQ(Drawn(1, top), onFirst ? lines.first : plain);
        EXPECT_EQ(Drawn(2, top), lines.second);
        EXPECT_EQ(Drawn(1, !top), plain);
        EXPECT_EQ(Drawn(2, !top), plain);
      }
    }
  }
  // Without numbers both lines carry their text only.
  model.Params().numbering.printNumbers = false;
  EXPECT_EQ(Drawn(2, true), plain);
  EXPECT_EQ(Drawn(2, false), plain);
}

TEST_F(PrintedHeaders, EmptyTextsPercentSignsAndLongNumbers) {
  // An empty header with numbers at the top: blanks and the number.
  model.Params().numbering = {kNumberAtTop, kAlignRight, true, true, 1};
  EXPECT_EQ(Drawn(1, true), "              1");
  EXPECT_EQ(Drawn(2, false), "");  // no footer at all
  // Typed format characters print as typed.
  model.Params().header = U"%s %d %%";
  EXPECT_EQ(Drawn(2, true), "    %s %d %%  2");
  // Page 2 after a first number of 999 is 1000: the line grows by one character.
  model.Params().header = U"Text";
  model.Params().numbering.firstPageNumber = 999;
  EXPECT_EQ(Drawn(1, true), "      Text  999");
  EXPECT_EQ(Drawn(2, true), "      Text  1000");
  const TPrintJob job = model.MakePrintJob();
  EXPECT_EQ(PageLine(job.header, false, 1000, true, true).size(), static_cast<size_t>(kMinLineWidth) + 1);
}

}  // namespace
}  // namespace shell
