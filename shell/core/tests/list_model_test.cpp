/*
 * Drives TListModel over small generated reports: each test writes a file of rows "row 0", "row
 * 1", … into a temporary directory, loads it, lays it out against a fixed measurer and a fit
 * target, then checks fonts, pagination, selection, the page-break commands and the print job
 * built from the model's parameters. The fixture's Load runs before Layout, and Layout before the
 * paging queries.
 */
#include <gtest/gtest.h>

#include "common/testing/test_dir.h"
#include "shell/core/list_model.h"

namespace shell {
namespace {

// Every font is 10 device pixels wide per point: nothing fits below 4 points for wide texts.
class TFixedMeasurer : public TFontMeasurer {
 public:
  int LogPixelsY() const override { return 72; }
  TFontMetrics Measure(const TLogFont&, int pixelHeight) override { return {pixelHeight / 2, pixelHeight, 0, 8}; }
};

class ListModel : public ::testing::Test {
 protected:
  void Load(int lineCount) {
    std::string text;
    for (int i = 0; i < lineCount; ++i) text += "row " + std::to_string(i) + "\n";
    dir.Write("deporder.out", text);
    ASSERT_TRUE(model.Load(dir.File("deporder.out"), TListOptions{}, U"Page"));
  }
  testing_support::TempDir dir{"list_model"};
  TListModel model;
  TFixedMeasurer measurer;
};

TEST_F(ListModel, LayoutFitsTheFontAndPaginates) {
  Load(10);
  // 10 points: 5 px x 6 columns = 30 <= 40; lines of 10 px, 30 px high pages: 3 lines.
  model.Layout(measurer, model.FitTarget(true, 40, 30));
  EXPECT_EQ(model.NormalFont().height, -10);
  EXPECT_EQ(model.LinesPerPage(), 3);
  // Ten rows at three a page give pages of 3, 3, 3 and 1 lines.
  EXPECT_EQ(model.PageCount(), 4);
  EXPECT_EQ(model.Fonts()[kSmallFont].height, -6);
  // Without a printer: one page, nothing selectable.
  model.Layout(measurer, model.FitTarget(false, 0, 0));
  EXPECT_EQ(model.PageCount(), 1);
  EXPECT_EQ(model.LineCount(), 10);
  EXPECT_FALSE(model.Select(3));
}

TEST_F(ListModel, BreakCommandsFollowTheSelectionAndTheirEnablers) {
  Load(9);
  model.Layout(measurer, model.FitTarget(true, 40, 30));
  EXPECT_FALSE(model.CanInsertPageBreak(true));  // nothing selected
  ASSERT_TRUE(model.Select(1));
  EXPECT_TRUE(model.CanInsertPageBreak(true));
  EXPECT_FALSE(model.CanInsertPageBreak(false));
  EXPECT_FALSE(model.CanDeletePageBreak());
  EXPECT_EQ(model.PageCount(), 3);
  ASSERT_TRUE(model.InsertPageBreak());
  EXPECT_EQ(model.PageCount(), 4);
  EXPECT_TRUE(model.CanDeletePageBreak());  // the selection is now the manual break
  ASSERT_TRUE(model.DeletePageBreak());
  EXPECT_EQ(model.PageCount(), 3);
  // An index equal to LineCount, one past the last line, is refused.
  EXPECT_FALSE(model.Select(model.LineCount()));
}

TEST_F(ListModel, PrintJobNumbersFromTheSettings) {
  Load(5);
  model.Layout(measurer, model.FitTarget(true, 40, 30));
  model.Params().header.assign(1, U'H');
  // Numbers at the top, right-aligned, printed, but not on the first page, starting at 1.
  model.Params().numbering = {kNumberAtTop, kAlignRight, true, false, 1};
  const TPrintJob job = model.MakePrintJob();
  EXPECT_TRUE(job.numberAtTop);
  EXPECT_FALSE(job.numberAtBottom);
  // Five rows at three a page: pages of 3 and 2 lines.
  EXPECT_EQ(job.PageCount(), 2);
  // The one-character header is laid out at the minimum line width rather than at its own length,
  // while the empty footer gives no line at all.
  EXPECT_EQ(job.header.a.size(), static_cast<size_t>(kMinLineWidth));
  EXPECT_TRUE(job.footer.a.empty());
}

TEST_F(ListModel, AnUnreadableFileLeavesNoModel) {
  TListModel empty;
  EXPECT_FALSE(empty.Load(dir.File("missing.out"), TListOptions{}, U"Page"));
  // A failed load leaves the model without lines.
  EXPECT_EQ(empty.LineCount(), 0);
}

}  // namespace
}  // namespace shell
