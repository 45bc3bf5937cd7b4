// Window geometry helpers, wheel scrolling, the page-parameters command of a result window
// and the graph printout.
#include <QLineEdit>
#include <QListWidget>
#include <QScrollBar>
#include <QTest>

#include "shell/core/page_params.h"
#include "shell/dialog_helpers.h"
#include "shell/list_printout.h"
#include "shell/list_view.h"
#include "shell/list_win.h"
#include "shell/scroll_wheel.h"
#include "shell/shell_state.h"
#include "shell/tests/shell_test_support.h"
#include "shell/trans_client.h"
#include "shell/view_operations.h"

namespace shell {
namespace {

TEST(WheelHelpers, ListsAndScrollBarsMoveByTheirStepWithinTheirRange) {
  QListWidget list;
  for (int k = 0; k < 5; ++k) list.addItem(QString::number(k));
  list.setCurrentRow(1);
  ListWheelSelect(&list, 3, -120);  // down
  EXPECT_EQ(list.currentRow(), 4);
  ListWheelSelect(&list, 3, -120);
  EXPECT_EQ(list.currentRow(), 4);
  ListWheelSelect(&list, 2, 120);  // up
  EXPECT_EQ(list.currentRow(), 2);
  QScrollBar bar(Qt::Vertical);
  bar.setRange(0, 10);
  bar.setValue(9);
  ScrollBarWheel(&bar, 4, 0);  // zero counts as down
  EXPECT_EQ(bar.value(), 10);
  ScrollBarWheel(&bar, 4, 1);
  EXPECT_EQ(bar.value(), 6);
}

TEST(GeometryHelpers, MoveArrangeAndMeasureWindows) {
  QWidget parent;
  parent.resize(400, 300);
  QWidget a(&parent), b(&parent), target(&parent);
  a.setGeometry(10, 10, 50, 40);
  b.setGeometry(10, 100, 50, 60);
  target.setGeometry(200, 0, 80, 20);
  parent.show();
  MoveWindowRel(&a, &parent, 5, 7, 10, 0);
  EXPECT_EQ(a.geometry(), QRect(15, 17, 60, 40));
  MoveWindowRel(&a, nullptr, 100, 100, 0, 5);  // without a reference only the size changes
  EXPECT_EQ(a.geometry(), QRect(15, 17, 60, 45));
  QWidget* windows[] = {&a, &b};
  ArrangeWindows(windows, &target, 4);
  EXPECT_EQ(target.height(), 160 + 4);
  EXPECT_EQ(target.width(), 80);
  int w = 0, h = 0;
  GetWindowSize(&b, w, h);
  EXPECT_EQ(w, 50);
  EXPECT_EQ(h, 60);
  EXPECT_FALSE(CreateIfAutoCreate(&target));
  target.setProperty("autoCreate", true);
  EXPECT_TRUE(CreateIfAutoCreate(&target));
}

class ResultWindowCommands : public ::testing::Test {
 protected:
  void SetUp() override {
    client.resize(900, 600);
    client.show();
    ShellState().client = &client;
    dir.Write("r.out", shell_test::ReportText(200));
    int code = 0;
    window = client.OpenView("Results of optimization", dir.File("r.out"), false, code);
    ASSERT_TRUE(window);
  }
  void TearDown() override { ShellState().client = nullptr; }

  testing_support::TempDir dir{"window_commands"};
  shell_test::TModalRecorder modal;
  TTransClient client;
  TListWin* window = nullptr;
};

TEST_F(ResultWindowCommands, PageParametersLayTheTextOutAgainOnAChange) {
  const int linesPerPage = window->Model().LinesPerPage();
  ui::SetDialogHook([](QDialog& dialog) {
    dialog.findChild<QLineEdit*>("101")->setText("Header");
    dialog.findChild<QLineEdit*>("213")->setText("50");
    dialog.accept();
    return dialog.result();
  });
  window->CmPageParameters();
  EXPECT_TRUE(window->Model().HeaderSet());
  EXPECT_EQ(window->Geometry().headerPosition, 50);
  // The body starts below the header line at 50 mm, not at the 25 mm margin.
  const int belowHeader = window->Model().LinesPerPage();
  EXPECT_LT(belowHeader, linesPerPage);
  // Wider margins: the same text needs more pages.
  const int pages = window->Model().PageCount();
  window->SetMargins(30, 10, 80, 80);
  EXPECT_LT(window->Model().LinesPerPage(), belowHeader);
  EXPECT_GT(window->Model().PageCount(), pages);
}

TEST_F(ResultWindowCommands, TheActiveTitleBecomesTheHeaderUntilTheUserSetsOne) {
  client.setActiveSubWindow(window);
  GetActiveViewTitle(*window);
  EXPECT_EQ(window->Model().Params().header, U"Results of optim");  // cut to the 16-character lines
  window->Model().Params().header = U"Mine";
  window->Model().SetHeaderSet();
  GetActiveViewTitle(*window);
  EXPECT_EQ(window->Model().Params().header, U"Mine");
  RedrawActiveView();
}

TEST_F(ResultWindowCommands, TheGraphPrintoutScalesAWindowOntoAPage) {
  // The screen's resolution is enough to see the window land on one page; a 1200-dpi page
  // would be half a gigabyte of pixels.
  QPrinter printer(QPrinter::ScreenResolution);
  printer.setOutputFormat(QPrinter::PdfFormat);
  printer.setOutputFileName(QString::fromStdString(dir.File("graph.pdf")));
  EXPECT_TRUE(TGraphPrintout(window->View()).Print(printer));
  EXPECT_EQ(shell_test::PdfPageCount(dir.Read("graph.pdf")), 1);
  EXPECT_FALSE(TGraphPrintout(nullptr).Print(printer));
}

}  // namespace
}  // namespace shell
