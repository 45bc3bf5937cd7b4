#include <gtest/gtest.h>

#include "shell/core/page_breaks.h"
#include "shell/core/print_page.h"
#include "shell/core/tests/recording_canvas.h"

namespace shell {
namespace {

using shell_test::TRecordingCanvas;

const TLineMetrics kMetrics = MakeLineMetrics(10, 18, 2, 10, 20);

// Two pages of a table, headers numbered at the top from page 1, footer without numbers.
struct TwoPages {
  TwoPages() {
    breaks.Paginate(lines, 2, 1);
    job.lines = &lines;
    job.pageStarts = FindPageStarts(lines, breaks);
    job.header = FormHeaderLines(U"Head", 16, true, kAlignLeft);
    job.footer = FormHeaderLines(U"Foot", 16, false, kAlignLeft);
    job.numberAtTop = true;
    job.numberOnFirstPage = true;
    job.leftOffset = 50;
    job.topOffset = 300;
    job.headerPosition = 100;
    job.footerPosition = 1000;
  }
  LineStore lines{U"|a|", U"|b|", U"|c|"};
  TPageBreaks breaks{U"Page", 3};
  TPrintJob job;
};

TEST(PrintPage, HeaderBodyAndFooterOfEachPage) {
  TwoPages t;
  ASSERT_EQ(t.job.PageCount(), 2);
  TRecordingCanvas page1;
  PrintPage(page1, t.job, kMetrics, 1);
  // Header "  1   Head" at the header position, the two lines, then the footer.
  EXPECT_EQ(page1.AllText(), "1Headab" "Foot");
  EXPECT_EQ(page1.texts.front().y, 100);
  EXPECT_EQ(page1.texts.front().x, 50 + 2 * 10);
  EXPECT_EQ(page1.texts.back().y, 1000 - 20);
  // Body rows from the top offset; the table is closed at the top of the first row and the
  // bottom of the last.
  EXPECT_EQ(page1.texts[5].y, 300);
  EXPECT_EQ(page1.texts[6].y, 320);
  EXPECT_NE(std::find(page1.lines.begin(), page1.lines.end(), shell_test::TDrawnLine{50, 300, 80, 300}), page1.lines.end());
  EXPECT_NE(std::find(page1.lines.begin(), page1.lines.end(), shell_test::TDrawnLine{50, 339, 80, 339}), page1.lines.end());

  TRecordingCanvas page2;
  PrintPage(page2, t.job, kMetrics, 2);
  EXPECT_EQ(page2.AllText(), "2Headc" "Foot");
}

TEST(PrintPage, FirstPageNumberShiftsTheNumbersAndParity) {
  TwoPages t;
  t.job.firstPageNumber = 10;
  t.job.numberOnFirstPage = false;
  TRecordingCanvas page1, page2;
  PrintPage(page1, t.job, kMetrics, 1);
  PrintPage(page2, t.job, kMetrics, 2);
  EXPECT_EQ(page1.AllText(), "Headab" "Foot");  // no number on the first page
  EXPECT_EQ(page2.AllText(), "11Headc" "Foot");
  TRecordingCanvas none;
  PrintPage(none, t.job, kMetrics, 3);
  EXPECT_TRUE(none.texts.empty());
}

TEST(CutPageRange, KeepsTheDialogsRangeInsideThePages) {
  const struct {
    int from, to, count, cutFrom, cutTo;
  } cases[] = {{1, 9, 4, 1, 4}, {0, 0, 4, 1, 4}, {3, 3, 4, 3, 3}, {5, 9, 4, 5, 4}, {-2, 2, 4, 1, 2}};
  for (const auto& c : cases) {
    const TPageRange range = CutPageRange(c.from, c.to, c.count);
    EXPECT_EQ(range.from, c.cutFrom);
    EXPECT_EQ(range.to, c.cutTo);
  }
  EXPECT_TRUE(CutPageRange(5, 9, 4).Empty());
}

}  // namespace
}  // namespace shell
