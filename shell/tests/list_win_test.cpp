// The result window on the client's PDF printer: layout, selection, page breaks by keys and
// menus, the font command's loop, printing into PDF files and printer setup.
#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QFontDialog>
#include <QFontInfo>
#include <QImage>
#include <QLineEdit>
#include <QMenu>
#include <QMessageBox>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QPageLayout>
#include <QPageSize>
#include <QPrintDialog>
#include <QScrollBar>
#include <QTest>

#include <optional>
#include <regex>

#include "common/testing/run_as.h"
#include "shell/qt/printer_info.h"
#include "shell/core/report_text.h"
#include "shell/list_view.h"
#include "shell/list_win.h"
#include "shell/shell_state.h"
#include "shell/tests/file_system_limits.h"
#include "shell/tests/shell_test_support.h"
#include "shell/testing/active_modal.h"
#include "shell/trans_client.h"

namespace shell {
namespace {

using shell_test::TFileSizeLimit;
using shell_test::TModalRecorder;
using shell_test::TTinyFileSystem;

class ListWin : public ::testing::Test {
 protected:
  void SetUp() override {
    client.resize(1000, 700);
    client.show();
  }
  TListWin* Open(const std::string& text, const std::string& name = "deporder.out") {
    dir.Write(name, text);
    int code = -7;
    TListWin* window = client.OpenView("Results of optimization", dir.File(name), false, code);
    EXPECT_EQ(code, 0);
    return window;
  }
  // A font that the page cannot hold: 40 points for a text of 200 columns.
  static QFont HugeFont() {
    QFont font("Liberation Mono");
    font.setPointSize(40);
    return font;
  }

  testing_support::TempDir dir{"list_win"};
  TModalRecorder modal;
  TTransClient client;
};

TEST_F(ListWin, OpensMaximisedAndCountsItselfWhileOpen) {
  const int before = GetViewCount();
  TListWin* window = Open(shell_test::ReportText(30));
  ASSERT_TRUE(window);
  EXPECT_TRUE(window->isMaximized());
  EXPECT_EQ(window->windowTitle(), "Results of optimization");
  EXPECT_EQ(window->Model().LineCount() >= 30, true);
  EXPECT_EQ(GetViewCount(), before + 1);
  EXPECT_TRUE(window->HasPrinter());  // Qt prints into PDF files when no printer is installed
  window->close();
  QApplication::processEvents();
  EXPECT_EQ(GetViewCount(), before);
}

TEST_F(ListWin, AnUnreadableFileOpensNoWindowAndNamesTheFile) {
  int code = 0;
  EXPECT_EQ(client.OpenView("t", dir.File("missing.out"), false, code), nullptr);
  EXPECT_EQ(code, kFileUnreadable);
  EXPECT_FALSE(client.OpenFile(dir.File("missing.out"), "Results of optimization"));
  ASSERT_EQ(modal.boxes.size(), 1u);
  EXPECT_EQ(modal.Text(0), "Ошибка при открытии файла <" + dir.File("missing.out") + ">.");
  EXPECT_EQ(modal.Caption(0), "DEPORDERPLAN");
  EXPECT_EQ(modal.boxes[0].owner, nullptr);
  EXPECT_TRUE(client.subWindowList().isEmpty());
}

TEST_F(ListWin, LongTextsArePagedForThePrinterAndPaintedInView) {
  TListWin* window = Open(shell_test::ReportText(400));
  ASSERT_TRUE(window);
  const TListModel& model = window->Model();
  EXPECT_GT(model.LinesPerPage(), 10);
  EXPECT_GT(model.PageCount(), 2);
  EXPECT_EQ(model.LineCount(), 400 + model.PageCount() - 1);  // one separator per page break
  // The view paints text and rules.
  QApplication::processEvents();
  const QImage image = window->View()->viewport()->grab().toImage();
  int dark = 0;
  for (int y = 0; y < image.height(); ++y)
    for (int x = 0; x < image.width(); ++x) dark += qGray(image.pixel(x, y)) < 128;
  EXPECT_GT(dark, 100);
  // End shows the last line and one empty line at most.
  QTest::keyClick(window->View(), Qt::Key_End);
  const QScrollBar* bar = window->View()->verticalScrollBar();
  EXPECT_EQ(bar->value(), bar->maximum());
  EXPECT_LE(model.LineCount() + 1 - bar->value(), bar->pageStep());
}

TEST_F(ListWin, ClicksSelectLinesAndTheAcceleratorsInsertAndDeleteBreaks) {
  TListWin* window = Open(shell_test::ReportText(200));
  ASSERT_TRUE(window);
  const TListModel& model = window->Model();
  const int pages = model.PageCount();
  ASSERT_GE(pages, 2);
  EXPECT_FALSE(window->Action(20003)->isEnabled());
  const int lineHeight = window->Metrics().lineHeight;
  QTest::mouseClick(window->View()->viewport(), Qt::LeftButton, {}, QPoint(5, 3 * lineHeight + 1));
  EXPECT_EQ(model.Selected(), 3);
  EXPECT_TRUE(window->Action(20003)->isEnabled());
  EXPECT_FALSE(window->Action(20004)->isEnabled());
  // The accelerators work while the window's view has the focus.
  QApplication::setActiveWindow(&client);
  window->View()->setFocus();
  QTest::keyClick(window->View(), Qt::Key_I, Qt::ControlModifier);
  EXPECT_EQ(model.PageCount(), pages + 1);
  EXPECT_EQ(model.Breaks().Kind(model.Lines()[3]), LineKind::kManualBreak);
  EXPECT_TRUE(window->Action(20004)->isEnabled());
  QTest::keyClick(window->View(), Qt::Key_X, Qt::ControlModifier);
  EXPECT_EQ(model.PageCount(), pages);
  EXPECT_EQ(model.Breaks().Kind(model.Lines()[3]), LineKind::kText);
  // With two pages or more the right button opens menu 2002.
  window->ShowPopup(QPoint(10, 10));
  EXPECT_TRUE(window->PopupMenu()->isVisible());
  window->PopupMenu()->hide();
}

TEST_F(ListWin, OnePageTextsIgnoreClicksAndThePopup) {
  TListWin* window = Open(shell_test::ReportText(5));
  ASSERT_TRUE(window);
  ASSERT_EQ(window->Model().PageCount(), 1);
  QTest::mouseClick(window->View()->viewport(), Qt::LeftButton, {}, QPoint(5, 5));
  EXPECT_EQ(window->Model().Selected(), -1);
  QTest::mouseClick(window->View()->viewport(), Qt::RightButton, {}, QPoint(5, 5));
  EXPECT_FALSE(window->PopupMenu()->isVisible());
  window->ShowPopup(QPoint(10, 10));
  EXPECT_FALSE(window->PopupMenu()->isVisible());
}

TEST_F(ListWin, FontDialogCancelAlwaysEndsTheLoopAndKeepsTheFont) {
  TListWin* window = Open(std::string(200, 'x') + "\n");
  ASSERT_TRUE(window);
  const int height = window->Model().NormalFont().height;
  int dialogs = 0;
  // A font too wide, No (choose again), then Cancel.
  ui::SetFontDialogHook([&](const QFont&, QWidget*) -> std::optional<QFont> {
    return ++dialogs == 1 ? std::optional<QFont>(HugeFont()) : std::nullopt;
  });
  modal.answers = {ui::kIdNo};
  window->CmFont();
  EXPECT_EQ(dialogs, 2);
  ASSERT_EQ(modal.boxes.size(), 1u);
  EXPECT_EQ(modal.Text(0), "Font size does not fit to page width!\n Ignore?");
  EXPECT_EQ(modal.Caption(0), "View");
  EXPECT_EQ(modal.boxes[0].style, 0x24);
  EXPECT_EQ(modal.boxes[0].owner, window);
  EXPECT_EQ(window->Model().NormalFont().height, height);
}

// The same loop with Qt's own question box, photographed before the user answers No.
TEST_F(ListWin, FontQuestionBoxPicture) {
  TListWin* window = Open(std::string(200, 'x') + "\n");
  ASSERT_TRUE(window);
  int dialogs = 0;
  ui::SetFontDialogHook([&](const QFont&, QWidget*) -> std::optional<QFont> {
    return ++dialogs == 1 ? std::optional<QFont>(HugeFont()) : std::nullopt;
  });
  ui::SetMessageBoxHook({});
  shell_test::PhotographNextModal("deporderview-font-question.png", [](QDialog& box) {
    auto* question = qobject_cast<QMessageBox*>(&box);
    ASSERT_TRUE(question);
    EXPECT_EQ(question->text(), "Font size does not fit to page width!\n Ignore?");
    question->button(QMessageBox::No)->click();
  });
  window->CmFont();
  EXPECT_EQ(dialogs, 2);
}

TEST_F(ListWin, FontDialogYesKeepsATooWideFontAndAFittingFontNeedsNoQuestion) {
  TListWin* window = Open(std::string(200, 'x') + "\n");
  ASSERT_TRUE(window);
  ui::SetFontDialogHook([&](const QFont&, QWidget*) -> std::optional<QFont> { return HugeFont(); });
  modal.answers = {ui::kIdYes};
  window->CmFont();
  EXPECT_EQ(window->Model().NormalFont().height, -40);
  EXPECT_EQ(window->Model().Fonts()[kSmallFont].height, -27);  // -40 x 0.7f, truncated
  EXPECT_EQ(modal.boxes.size(), 1u);

  ui::SetFontDialogHook([&](const QFont&, QWidget*) -> std::optional<QFont> {
    QFont font("Liberation Mono");
    font.setPointSize(4);
    return font;
  });
  window->CmFont();
  EXPECT_EQ(window->Model().NormalFont().height, -4);
  EXPECT_EQ(modal.boxes.size(), 1u);  // no further question
}

// OK in the real font dialog without a change keeps the report as it was. The report asks for
// "Courier New", which the system resolves to another family: the dialog opens on that family
// and style, not on its first family, and it offers every family, not monospaced ones only.
TEST_F(ListWin, FontDialogOkWithoutAChangeKeepsTheReport) {
  TListWin* window = Open(shell_test::ReportText(300));
  ASSERT_TRUE(window);
  const TListModel& model = window->Model();
  const QFontInfo before(window->ScreenFonts().fonts[kNormalFont]);
  const int height = model.NormalFont().height;
  const int linesPerPage = model.LinesPerPage();
  const LineStore lines = model.Lines();
  ASSERT_GE(model.PageCount(), 2);

  ui::SetFontDialogHook({});  // Qt's own dialog
  std::string offeredFamily, offeredStyle;
  bool monospacedOnly = true;
  QTimer::singleShot(0, [&] {
    auto* dialog = shell_test::ActiveModal<QFontDialog>("font dialog");
    if (!dialog) return;
    const QFontInfo offered(dialog->currentFont());
    offeredFamily = ui::ToUtf8(offered.family());
    offeredStyle = ui::ToUtf8(offered.styleName());
    monospacedOnly = dialog->testOption(QFontDialog::MonospacedFonts);
    dialog->accept();
  });
  window->CmFont();

  EXPECT_EQ(offeredFamily, ui::ToUtf8(before.family()));
  EXPECT_EQ(offeredStyle, ui::ToUtf8(before.styleName()));
  EXPECT_FALSE(monospacedOnly);
  const QFontInfo after(window->ScreenFonts().fonts[kNormalFont]);
  EXPECT_EQ(ui::ToUtf8(after.family()), ui::ToUtf8(before.family()));
  EXPECT_EQ(ui::ToUtf8(after.styleName()), ui::ToUtf8(before.styleName()));
  EXPECT_EQ(model.NormalFont().height, height);
  EXPECT_EQ(model.LinesPerPage(), linesPerPage);
  EXPECT_EQ(model.Lines(), lines);  // the page breaks stay where they were
  EXPECT_TRUE(modal.boxes.empty());
}

// The screen's scale is the whole screen's: the left margin and the paper's width on the
// screen do not move when the page is laid out again in a window of another size.
TEST_F(ListWin, TheLeftMarginDoesNotMoveWithTheWindowsSize) {
  TListWin* window = Open(shell_test::ReportText(100));
  ASSERT_TRUE(window);
  const int margin = window->LeftMarginPixels();
  const int paper = window->Geometry().paperWidthOnScreen;
  EXPECT_GT(margin, 0);
  for (const QSize size : {QSize(260, 300), QSize(437, 500), QSize(611, 420), QSize(779, 650), QSize(1000, 700)}) {
    SCOPED_TRACE(size.width());
    client.resize(size);
    QApplication::processEvents();
    window->SetMargins(30, 10, 25, 25);  // the margins as they were: only the layout runs again
    EXPECT_EQ(window->LeftMarginPixels(), margin);
    EXPECT_EQ(window->Geometry().paperWidthOnScreen, paper);
  }
}

// File > Print names the job by the report's file name and offers the PDF beside the report
// (Qt's dialog suggests the printer's file, else a file built from the job's name); a file
// that the user chose instead is offered again next time.
TEST_F(ListWin, PrintOffersThePdfBesideTheReport) {
  TListWin* solution = Open(shell_test::ReportText(30), "solution.out");
  TListWin* order = Open(shell_test::ReportText(30), "deporder.out");
  ASSERT_TRUE(solution && order);
  struct TOffer {
    std::string file;
    std::string job;
  };
  std::vector<TOffer> offers;
  std::string chosen;  // the user's own file, when not empty
  ui::SetPrintDialogHook([&](QPrinter& printer, int, QWidget*) {
    offers.push_back({ui::ToUtf8(printer.outputFileName()), ui::ToUtf8(printer.docName())});
    if (!chosen.empty()) printer.setOutputFileName(QString::fromStdString(chosen));
    return ui::TPrintAnswer{true, 0, 0};
  });
  solution->CmPrint();
  order->CmPrint();
  chosen = dir.File("mine.pdf");
  solution->CmPrint();
  chosen.clear();
  order->CmPrint();

  const TOffer expected[] = {{dir.File("solution.pdf"), "solution.out"},
                             {dir.File("deporder.pdf"), "deporder.out"},
                             {dir.File("solution.pdf"), "solution.out"},
                             {dir.File("mine.pdf"), "deporder.out"}};
  ASSERT_EQ(offers.size(), std::size(expected));
  for (size_t k = 0; k < offers.size(); ++k) {
    SCOPED_TRACE(k);
    EXPECT_EQ(offers[k].file, expected[k].file);
    EXPECT_EQ(offers[k].job, expected[k].job);
  }
  for (const char* pdf : {"solution.pdf", "deporder.pdf", "mine.pdf"}) {
    EXPECT_GT(shell_test::PdfPageCount(dir.Read(pdf)), 0) << pdf;
  }
}

// The same with Qt's own print dialog: its file field shows the PDF beside the report, and OK
// prints there.
TEST_F(ListWin, ThePrintDialogsFileFieldShowsThePdfBesideTheReport) {
  TListWin* window = Open(shell_test::ReportText(30), "solution.out");
  ASSERT_TRUE(window);
  ui::SetPrintDialogHook({});
  QString offered = "(no file field)";
  QTimer::singleShot(0, [&] {
    auto* dialog = shell_test::ActiveModal<QPrintDialog>("print dialog");
    if (!dialog) return;
    if (const auto* file = dialog->findChild<QLineEdit*>("filename")) offered = file->text();
    dialog->accept();
  });
  window->CmPrint();
  EXPECT_EQ(ui::ToUtf8(offered), dir.File("solution.pdf"));
  EXPECT_GT(shell_test::PdfPageCount(dir.Read("solution.pdf")), 0);
}

// A program started with a relative data directory opens its report by a relative name. Qt's
// print dialog takes a relative file as one of the home directory, which here lies elsewhere
// and even has a folder of the report's folder's name: the dialog offers the PDF beside the
// report as an absolute path and prints there, and a bare name that the user types is a file
// of the current directory, not of the home directory.
TEST_F(ListWin, ARelativeReportPrintsBesideItWhereverHomeIs) {
  namespace fs = std::filesystem;
  // The current directory and HOME as they were, whatever the test ends with.
  struct TRestore {
    fs::path cwd = fs::current_path();
    QByteArray home = qgetenv("HOME");
    ~TRestore() {
      fs::current_path(cwd);
      qputenv("HOME", home);
    }
  } restore;
  const fs::path work = dir.path() / "work", home = dir.path() / "home";
  fs::create_directories(work / "dep");
  fs::create_directories(home / "dep");
  dir.Write("work/dep/deporder.out", shell_test::ReportText(30));
  fs::current_path(work);
  int code = -1;
  TListWin* window = client.OpenView("Results of optimization", "dep/deporder.out", false, code);
  ASSERT_TRUE(window);
  // HOME moves once the window has laid its fonts out: fontconfig reads its configuration
  // once, from the real home.
  qputenv("HOME", QByteArray::fromStdString(home.string()));
  ui::SetPrintDialogHook({});
  std::vector<std::string> offered;
  const auto answer = [&](const QString& typed) {
    QTimer::singleShot(0, [&offered, typed] {
      auto* dialog = shell_test::ActiveModal<QPrintDialog>("print dialog");
      if (!dialog) return;
      auto* file = dialog->findChild<QLineEdit*>("filename");
      offered.push_back(file ? ui::ToUtf8(file->text()) : "(no file field)");
      if (file && !typed.isEmpty()) file->setText(typed);
      dialog->accept();
    });
  };
  answer({});
  window->CmPrint();
  answer("typed.pdf");
  window->CmPrint();

  EXPECT_EQ(offered, (std::vector<std::string>{dir.File("work/dep/deporder.pdf"), dir.File("work/dep/deporder.pdf")}));
  EXPECT_GT(shell_test::PdfPageCount(dir.Read("work/dep/deporder.pdf")), 0);
  EXPECT_GT(shell_test::PdfPageCount(dir.Read("work/typed.pdf")), 0);
  EXPECT_FALSE(dir.Exists("home/dep/deporder.pdf"));
  EXPECT_FALSE(dir.Exists("home/typed.pdf"));
  EXPECT_TRUE(modal.boxes.empty());
}

// A print that cannot start (its file cannot be written) says so in a box that names the
// file; nothing is printed without a word.
TEST_F(ListWin, APrintThatCannotStartNamesItsFile) {
  TListWin* window = Open(shell_test::ReportText(30), "solution.out");
  ASSERT_TRUE(window);
  const std::string pdf = dir.File("missing/solution.pdf");
  shell_test::PrintInto(pdf);
  window->CmPrint();
  ASSERT_EQ(modal.boxes.size(), 1u);
  EXPECT_EQ(modal.Text(0), "File <" + pdf + "> cannot be written.\nNo such file or directory.");
  EXPECT_EQ(modal.Caption(0), "View");
  EXPECT_EQ(modal.boxes[0].owner, window);
  // A print that works shows no box.
  modal.boxes.clear();
  shell_test::PrintInto(dir.File("solution.pdf"));
  window->CmPrint();
  EXPECT_TRUE(modal.boxes.empty());
  EXPECT_GT(shell_test::PdfPageCount(dir.Read("solution.pdf")), 0);
  // Qt's own box, photographed into the screenshots folder.
  ui::SetMessageBoxHook({});
  shell_test::PrintInto(pdf);
  shell_test::PhotographNextModal("print-failure-box.png", [](QDialog& box) { box.accept(); });
  window->CmPrint();
  EXPECT_TRUE(std::filesystem::exists(shell_test::ScreenshotPath("print-failure-box.png")));
}

// A print cut short says so in the box that names its file and the reason, and leaves no
// broken PDF: into a device that takes nothing, and into a file that cannot grow past 8 KB
// (the PDF is larger).
// The next print works as before, on the paper chosen (Qt's PDF writer, once a write of it
// failed, writes nothing ever after).
TEST_F(ListWin, APrintCutShortNamesItsFile) {
  client.Printer().setPageLayout(QPageLayout(QPageSize(QPageSize::A5), QPageLayout::Landscape, QMarginsF()));
  TListWin* window = Open(shell_test::ReportText(300), "solution.out");
  ASSERT_TRUE(window);
  // The paper and the text of a print that works.
  const auto print = [&](const std::string& name) {
    shell_test::PrintInto(dir.File(name));
    window->CmPrint();
    std::smatch paper;
    const std::string info = shell_test::CommandOutput("pdfinfo '" + dir.File(name) + "'");
    std::regex_search(info, paper, std::regex("Page size:[^\n]*"));
    return paper.str() + "\n" + shell_test::CommandOutput("pdftotext -layout '" + dir.File(name) + "' -");
  };
  const std::string before = print("before.pdf");
  ASSERT_NE(before.find("595 x 420 pts"), std::string::npos) << before.substr(0, 80);
  ASSERT_TRUE(modal.boxes.empty());
  struct TCase {
    const char* what;
    std::string pdf;
    rlim_t sizeLimit;  // 0: none
    const char* reason;
  } cases[] = {
      {"a device that takes nothing", "/dev/full", 0, "No space left on device"},
      // The limit stops Qt's drawing (in memory) already, which tells no reason: the memory
      // file at the limit does.
      {"a file that cannot grow past 8 KB", dir.File("limited.pdf"), 8192, "File too large"},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.what);
    modal.boxes.clear();
    shell_test::PrintInto(c.pdf);
    {
      std::optional<TFileSizeLimit> limit;
      if (c.sizeLimit > 0) limit.emplace(c.sizeLimit);
      window->CmPrint();
    }
    EXPECT_EQ(modal.boxes.size(), 1u);
    if (!modal.boxes.empty()) {
      EXPECT_EQ(modal.Text(0), "File <" + c.pdf + "> cannot be written.\n" + c.reason + ".");
      EXPECT_EQ(modal.boxes[0].owner, window);
    }
    if (c.pdf != "/dev/full") {
      EXPECT_FALSE(std::filesystem::exists(c.pdf));
    }
    modal.boxes.clear();
    EXPECT_EQ(print("after.pdf"), before);
    EXPECT_TRUE(modal.boxes.empty());
  }
  EXPECT_TRUE(std::filesystem::is_character_file("/dev/full"));
}

// The same on a file system that is full once 8 KB are written: the box, and no broken PDF
// left on it, nor any temporary file.
TEST_F(ListWin, APrintOntoAFullFileSystemNamesItsFile) {
  if (!testing_support::RunsAs(testing_support::TRunAs::kNamespaceRoot)) return;
  TTinyFileSystem small(dir.path() / "small");
  if (!small.Mounted()) GTEST_SKIP() << "no file system of 8 KB can be mounted here: " << small.Error();
  TListWin* window = Open(shell_test::ReportText(300), "solution.out");
  ASSERT_TRUE(window);
  const std::string pdf = dir.File("small/solution.pdf");
  shell_test::PrintInto(pdf);
  window->CmPrint();
  ASSERT_EQ(modal.boxes.size(), 1u);
  EXPECT_EQ(modal.Text(0), "File <" + pdf + "> cannot be written.\nNo space left on device.");
  EXPECT_FALSE(dir.Exists("small/solution.pdf"));
  EXPECT_TRUE(std::filesystem::is_empty(dir.path() / "small"));
}

// Qt's print dialog, twice: "Pages from 2 to 3" prints those two pages; the next print offers
// the whole report again (all pages, 1 to the page count), so OK on the collapsed dialog
// prints every page.
TEST_F(ListWin, EachPrintStartsFromTheWholeReport) {
  TListWin* window = Open(shell_test::ReportText(300), "solution.out");
  ASSERT_TRUE(window);
  const int pages = window->Model().PageCount();
  ASSERT_GE(pages, 4);
  ui::SetPrintDialogHook({});
  struct TOffer {
    bool all = false;
    int from = 0, to = 0;
  };
  std::vector<TOffer> offers;
  const auto answer = [&](bool askPages2To3) {
    QTimer::singleShot(0, [&, askPages2To3] {
      auto* dialog = shell_test::ActiveModal<QPrintDialog>("print dialog");
      if (!dialog) return;
      auto* all = dialog->findChild<QRadioButton*>("printAll");
      auto* range = dialog->findChild<QRadioButton*>("printRange");
      auto* from = dialog->findChild<QSpinBox*>("from");
      auto* to = dialog->findChild<QSpinBox*>("to");
      if (!all || !range || !from || !to) {
        ADD_FAILURE() << "the print dialog has no page range";
        dialog->reject();
        return;
      }
      offers.push_back({all->isChecked(), from->value(), to->value()});
      if (askPages2To3) {
        range->setChecked(true);
        from->setValue(2);
        to->setValue(3);
      }
      dialog->accept();
    });
  };
  const std::string pdf = dir.File("solution.pdf");
  answer(true);
  window->CmPrint();
  const std::string first = shell_test::CommandOutput("pdftotext -layout '" + pdf + "' -");
  const std::string firstInfo = shell_test::CommandOutput("pdfinfo '" + pdf + "'");
  std::filesystem::remove(pdf);
  answer(false);
  window->CmPrint();
  const std::string second = shell_test::CommandOutput("pdftotext -layout '" + pdf + "' -");
  const std::string secondInfo = shell_test::CommandOutput("pdfinfo '" + pdf + "'");

  ASSERT_EQ(offers.size(), 2u);
  for (const TOffer& offer : offers) {
    EXPECT_TRUE(offer.all);
    EXPECT_EQ(offer.from, 1);
    EXPECT_EQ(offer.to, pages);
  }
  EXPECT_TRUE(std::regex_search(firstInfo, std::regex("\nPages: +2\n"))) << firstInfo;
  EXPECT_EQ(first.find("row 0\n"), std::string::npos);
  EXPECT_NE(first.find("row " + std::to_string(window->Model().LinesPerPage()) + "\n"), std::string::npos);
  EXPECT_TRUE(std::regex_search(secondInfo, std::regex("\nPages: +" + std::to_string(pages) + "\n"))) << secondInfo;
  EXPECT_NE(second.find("row 0\n"), std::string::npos);
  EXPECT_NE(second.find("row 299\n"), std::string::npos);
}

// The table rules of a printout are a quarter point wide at least: at 1200 dpi a rule of one
// device pixel is a hairline on paper. The page is rendered around the first '|' at the
// printer's resolution, without smoothing, and the rules' widths are counted in pixels.
TEST_F(ListWin, PrintedRulesAreAQuarterPointWide) {
  TListWin* window = Open("|abc|\n|abc|\n");
  ASSERT_TRUE(window);
  const std::string pdf = dir.File("rules.pdf");
  shell_test::PrintInto(pdf);
  window->CmPrint();
  const int dpi = client.Printer().resolution();
  ASSERT_EQ(dpi, 1200);
  const double pxPerMm = dpi / 25.4;
  // The first line's '|' stands at the left offset; the table's top border at the top offset.
  const int x0 = static_cast<int>(window->Geometry().leftOffset * pxPerMm);
  const int y0 = static_cast<int>(window->Geometry().topOffset * pxPerMm);
  const int left = x0 - 60, top = y0 - 60;
  const std::string picture = dir.File("rules");
  int status = -1;
  shell_test::CommandOutput("pdftoppm -r " + std::to_string(dpi) + " -x " + std::to_string(left) + " -y " +
                                std::to_string(top) + " -W 120 -H 200 -aa no -aaVector no -gray -singlefile '" + pdf +
                                "' '" + picture + "'",
                            &status);
  ASSERT_EQ(status, 0);
  const QImage image(QString::fromStdString(picture + ".pgm"));
  ASSERT_FALSE(image.isNull());
  const auto dark = [&](int x, int y) { return qGray(image.pixel(x, y)) < 128; };
  // The '|' rule: the dark run of a row inside the first line.
  const int row = 60 + 100;
  int barStart = 0;
  while (barStart < image.width() && !dark(barStart, row)) ++barStart;
  ASSERT_LT(barStart, image.width()) << "no rule in the picture";
  int barWidth = 0;
  while (barStart + barWidth < image.width() && dark(barStart + barWidth, row)) ++barWidth;
  // The top border: the dark run of a column right of the '|' rule.
  const int column = barStart + barWidth + 15;
  int borderHeight = 0;
  for (int y = 0; y < image.height(); ++y) borderHeight += dark(column, y);
  const double quarterPoint = dpi / 288.0;
  for (const int width : {barWidth, borderHeight}) {
    EXPECT_GE(width, static_cast<int>(quarterPoint));
    EXPECT_LE(width, static_cast<int>(quarterPoint) + 2);
  }
}

TEST_F(ListWin, PrintsTheAskedPagesIntoAPdfFile) {
  TListWin* window = Open(shell_test::ReportText(300));
  ASSERT_TRUE(window);
  const int pages = window->Model().PageCount();
  ASSERT_GE(pages, 3);
  window->Model().Params().header = U"Header 100% %d %s";
  window->Model().Params().numbering = {kNumberAtBottom, kAlignOutside, true, true, 1};
  const std::string all = dir.File("all.pdf");
  shell_test::PrintInto(all);
  window->CmPrint();
  EXPECT_EQ(shell_test::PdfPageCount(dir.Read("all.pdf")), pages);
  shell_test::PrintInto(dir.File("range.pdf"), 2, 99);
  window->CmPrint();
  EXPECT_EQ(shell_test::PdfPageCount(dir.Read("range.pdf")), pages - 1);
  // A refused print dialog prints nothing.
  ui::SetPrintDialogHook([&](QPrinter& printer, int, QWidget*) {
    printer.setOutputFileName(QString::fromStdString(dir.File("refused.pdf")));
    return ui::TPrintAnswer{false, 0, 0};
  });
  window->CmPrint();
  EXPECT_FALSE(dir.Exists("refused.pdf"));
}

// Splits pdftotext's output into its pages.
std::vector<std::string> PdfPages(const std::string& text) {
  std::vector<std::string> pages;
  size_t from = 0;
  for (size_t at; (at = text.find('\f', from)) != std::string::npos; from = at + 1) pages.push_back(text.substr(from, at - from));
  return pages;
}

// Ten lines with margins that leave room for three lines a page: four pages in the PDF file, each
// with the Cyrillic header as typed and its number at the outside of the footer.
TEST_F(ListWin, PrintsTenLinesOnFourPagesWithHeadersAndNumbers) {
  TListWin* window = Open(shell_test::ReportText(10));
  ASSERT_TRUE(window);
  window->SetMargins(30, 10, 140, 143);
  ASSERT_EQ(window->Model().LinesPerPage(), 3);
  ASSERT_EQ(window->Model().PageCount(), 4);
  window->Model().Params().header = U"Отчёт %s %d %%";
  window->Model().Params().footer = U"Footer";
  window->Model().Params().numbering = {kNumberAtBottom, kAlignOutside, true, true, 1};
  const std::string pdf = shell_test::ScreenshotPath("listwin-print.pdf");
  std::filesystem::remove(pdf);
  shell_test::PrintInto(pdf);
  window->CmPrint();

  int status = -1;
  const std::string info = shell_test::CommandOutput("pdfinfo '" + pdf + "'", &status);
  ASSERT_EQ(status, 0) << "pdfinfo (poppler-utils) failed: " << info;
  EXPECT_TRUE(std::regex_search(info, std::regex("\nPages: +4\n"))) << info;

  const std::vector<std::string> pages = PdfPages(shell_test::CommandOutput("pdftotext -layout '" + pdf + "' -"));
  ASSERT_EQ(pages.size(), 4u);
  for (size_t k = 0; k < pages.size(); ++k) {
    const std::string number = std::to_string(k + 1);
    SCOPED_TRACE(pages[k]);
    EXPECT_NE(pages[k].find("Отчёт %s %d %%"), std::string::npos);
    // Outside: odd pages carry the number at the left, even pages at the right.
    const std::string footer = k % 2 == 0 ? "\\n *" + number + " +Footer *\\n" : "\\n *Footer +" + number + " *\\n";
    EXPECT_TRUE(std::regex_search(pages[k] + "\n", std::regex(footer)));
    EXPECT_NE(pages[k].find("row " + std::to_string(3 * k)), std::string::npos);
  }

  // Page 1 as a picture beside the PDF file.
  const std::string png = shell_test::ScreenshotPath("listwin-print-page1");
  std::filesystem::remove(png + ".png");
  shell_test::CommandOutput("pdftoppm -png -r 60 -f 1 -l 1 -singlefile '" + pdf + "' '" + png + "'", &status);
  EXPECT_EQ(status, 0);
  EXPECT_FALSE(QImage(QString::fromStdString(png + ".png")).isNull());
}

// The words of a PDF file per page with their boxes (pdftotext -bbox), in points from the top.
struct TPdfWord {
  std::string text;
  double top = 0, bottom = 0;
};
std::vector<std::vector<TPdfWord>> PdfWords(const std::string& pdf) {
  const std::string html = shell_test::CommandOutput("pdftotext -bbox '" + pdf + "' -");
  std::vector<std::vector<TPdfWord>> pages;
  const std::regex item("<page |<word xMin=\"[^\"]*\" yMin=\"([^\"]*)\" xMax=\"[^\"]*\" yMax=\"([^\"]*)\">([^<]*)</word>");
  for (auto it = std::sregex_iterator(html.begin(), html.end(), item); it != std::sregex_iterator(); ++it) {
    if ((*it)[0].str() == "<page ") {
      pages.emplace_back();
    } else if (!pages.empty()) {
      pages.back().push_back({(*it)[3].str(), std::stod((*it)[1].str()), std::stod((*it)[2].str())});
    }
  }
  return pages;
}

// Header and footer distances as the page-parameters dialog accepts them, with a 14-point
// font: on every printed page the header line stands above the body and the footer line
// below it, the page number included; the body starts and ends where the margins say when
// they leave room enough.
TEST_F(ListWin, HeaderAndFooterNeverPrintOverTheBody) {
  TListWin* window = Open(shell_test::ReportText(120));
  ASSERT_TRUE(window);
  ui::SetFontDialogHook([](const QFont&, QWidget*) -> std::optional<QFont> {
    QFont font("Liberation Mono");
    font.setPointSize(14);
    return font;
  });
  window->CmFont();
  struct Case {
    int header, footer;  // distances from the paper's edge, mm
  };
  for (const Case c : {Case{15, 35}, Case{15, 25}, Case{50, 50}, Case{15, 15}}) {
    SCOPED_TRACE(std::to_string(c.header) + " / " + std::to_string(c.footer));
    ui::SetDialogHook([c](QDialog& dialog) {
      dialog.findChild<QLineEdit*>("101")->setText("Header");
      dialog.findChild<QLineEdit*>("102")->setText("Footer");
      dialog.findChild<QLineEdit*>("213")->setText(QString::number(c.header));
      dialog.findChild<QLineEdit*>("214")->setText(QString::number(c.footer));
      dialog.findChild<QCheckBox*>("108")->setChecked(true);
      dialog.findChild<QComboBox*>("110")->setCurrentIndex(1);  // numbers at the bottom
      dialog.accept();
      return dialog.result();
    });
    window->CmPageParameters();
    const std::string pdf = dir.File("page.pdf");
    shell_test::PrintInto(pdf);
    window->CmPrint();
    const auto pages = PdfWords(pdf);
    ASSERT_EQ(static_cast<int>(pages.size()), window->Model().PageCount());
    const double mm = 72 / 25.4;
    for (size_t p = 0; p < pages.size(); ++p) {
      SCOPED_TRACE("page " + std::to_string(p + 1));
      double headerBottom = -1, footerTop = 1e9, bodyTop = 1e9, bodyBottom = -1;
      for (const TPdfWord& word : pages[p]) {
        if (word.text == "Footer") footerTop = word.top;
      }
      int bodyWords = 0;
      for (const TPdfWord& word : pages[p]) {
        const bool onFooterLine = std::abs(word.top - footerTop) < 0.5;
        if (word.text == "Header") {
          headerBottom = std::max(headerBottom, word.bottom);
        } else if (word.text == "Footer" || (onFooterLine && word.text == std::to_string(p + 1))) {
          footerTop = std::min(footerTop, word.top);
        } else {
          bodyTop = std::min(bodyTop, word.top);
          bodyBottom = std::max(bodyBottom, word.bottom);
          ++bodyWords;
        }
      }
      ASSERT_GT(bodyWords, 0);
      ASSERT_GE(headerBottom, c.header * mm - 1);
      ASSERT_LT(footerTop, 1e9);
      EXPECT_LE(headerBottom, bodyTop);
      EXPECT_LE(bodyBottom, footerTop);
      EXPECT_GE(bodyTop, 25 * mm - 1);  // never above the top margin
    }
  }
}

TEST_F(ListWin, PrinterSetupTakesPaperAndMarginsAndLaysOutAgain) {
  TListWin* window = Open(shell_test::ReportText(300));
  ASSERT_TRUE(window);
  const int printableWidth = window->Geometry().printableWidth;
  ui::SetPageSetupHook([](QPrinter& printer, QWidget*) {
    printer.setPageSize(QPageSize(QPageSize::A3));
    printer.setPageOrientation(QPageLayout::Landscape);
    printer.setPageMargins(QMarginsF(12.7, 20, 8, 21.9), QPageLayout::Millimeter);
    return true;
  });
  window->CmPrinterSetup();
  const TPageSettings& page = window->Model().Params().page;
  EXPECT_EQ(page.marginLeft, 12);
  EXPECT_EQ(page.marginTop, 20);
  EXPECT_EQ(page.marginRight, 8);
  EXPECT_EQ(page.marginBottom, 21);
  EXPECT_EQ(window->Geometry().leftOffset, 12);
  EXPECT_EQ(window->Geometry().footerPosition, 297 - 15);  // A3 landscape: 420 x 297
  EXPECT_GT(window->Geometry().printableWidth, printableWidth * 3 / 2);
  EXPECT_EQ(ui::PaperInfoOf(client.Printer()).paperCode, 8);
}

// The page-parameters dialog reports a change: the page is laid out again at once.
TEST_F(ListWin, AChangedPageParameterRecomputesThePage) {
  TListWin* window = Open(shell_test::ReportText(300));
  ASSERT_TRUE(window);
  EXPECT_EQ(window->Geometry().headerPosition, 15);
  const int linesPerPage = window->Model().LinesPerPage();
  ui::SetDialogHook([](QDialog& dialog) {
    dialog.findChild<QLineEdit*>("213")->setText("40");  // header distance
    dialog.findChild<QLineEdit*>("214")->setText("45");  // footer distance
    dialog.accept();
    return dialog.result();
  });
  window->CmPageParameters();
  EXPECT_EQ(window->Geometry().headerPosition, 40);
  EXPECT_EQ(window->Geometry().footerPosition, 297 - 45);
  EXPECT_EQ(window->Model().Params().page.headerDistance, 40);
  EXPECT_EQ(window->Model().Params().page.marginTop, 25);  // the margins stay
  EXPECT_LT(window->Model().LinesPerPage(), linesPerPage);  // the body makes room for header and footer
}

TEST_F(ListWin, EscapeClosesTheWindow) {
  TListWin* window = Open(shell_test::ReportText(3));
  ASSERT_TRUE(window);
  QTest::keyClick(window->View(), Qt::Key_Escape);
  QApplication::processEvents();
  EXPECT_TRUE(client.subWindowList().isEmpty());
}

}  // namespace
}  // namespace shell
