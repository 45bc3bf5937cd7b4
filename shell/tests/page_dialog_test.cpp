// The page-parameters dialog: its controls by id, the number settings that follow 108, and
// OK that checks every field before it stores anything.
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

#include "shell/core/page_headers.h"
#include "shell/page_dialog.h"
#include "shell/tests/shell_test_support.h"

namespace shell {
namespace {

using shell_test::TModalRecorder;

// Finds the child whose object name is the decimal id. A missing control is recorded as a
// non-fatal failure that names the id, and the null is returned.
template <class T>
T* Control(QDialog& dialog, int id) {
  T* control = dialog.findChild<T*>(QString::number(id));
  EXPECT_TRUE(control) << id;
  return control;
}

// Each test gets a fresh recorder, so message boxes are captured and the hooks are reset
// afterwards. `changed` starts true so that a test can see the dialog clear it.
class PageDialog : public ::testing::Test {
 protected:
  void SetUp() override {
    params.header = U"Отчёт";
    // The trailing 2 is the first page number that edit 107 shows.
    params.numbering = {kNumberAtBottom, kAlignOutside, true, false, 2};
  }
  TModalRecorder modal;
  TPageParams params;
  bool changed = true;
};

TEST_F(PageDialog, ShowsTheValuesInItsControls) {
  // The arguments are: no parent, the resource, the parameters edited in place, the header edit's
  // length limit (20) and the change flag, which the constructor clears.
  TPageDialog dialog(nullptr, kPageDialogResource, params, 20, changed);
  EXPECT_FALSE(changed);
  EXPECT_EQ(dialog.windowTitle(), "Параметры Страницы");
  EXPECT_EQ(Control<QLineEdit>(dialog, 101)->text(), "Отчёт");
  EXPECT_EQ(Control<QLineEdit>(dialog, 101)->maxLength(), 20);
  // Edit 213 shows 15, which the fixture never sets and which is the lowest value OK accepts for
  // it.
  EXPECT_EQ(Control<QLineEdit>(dialog, 213)->text(), "15");
  EXPECT_EQ(Control<QLineEdit>(dialog, 213)->maxLength(), 3);
  EXPECT_EQ(Control<QLineEdit>(dialog, 107)->maxLength(), 4);
  EXPECT_EQ(Control<QLineEdit>(dialog, 107)->text(), "2");
  EXPECT_TRUE(Control<QCheckBox>(dialog, 108)->isChecked());
  EXPECT_EQ(Control<QComboBox>(dialog, 110)->currentText(), "Внизу страницы");
  EXPECT_EQ(Control<QComboBox>(dialog, 111)->count(), 5);
  EXPECT_EQ(Control<QComboBox>(dialog, 111)->currentText(), "Снаружи");
  EXPECT_FALSE(Control<QComboBox>(dialog, 111)->isEditable());
  EXPECT_EQ(Control<QLabel>(dialog, 112)->text(), "Начать с");
  EXPECT_EQ(Control<QPushButton>(dialog, 2)->text(), "Отмена");
  EXPECT_EQ(dialog.findChild<QLineEdit*>("103"), nullptr);  // margins only in template 601
  TPageDialog margins(nullptr, kPageMarginsDialogResource, params, 20, changed);
  EXPECT_EQ(Control<QLineEdit>(margins, 103)->text(), "30");
}

TEST_F(PageDialog, PrintNumbersSwitchesTheNumberControls) {
  TPageDialog dialog(nullptr, kPageDialogResource, params, 20, changed);
  // All five controls follow checkbox 108: unchecking it disables them and checking it enables
  // them again.
  for (int id : {109, 110, 111, 112, 107}) EXPECT_TRUE(Control<QWidget>(dialog, id)->isEnabled()) << id;
  Control<QCheckBox>(dialog, 108)->setChecked(false);
  for (int id : {109, 110, 111, 112, 107}) EXPECT_FALSE(Control<QWidget>(dialog, id)->isEnabled()) << id;
  Control<QCheckBox>(dialog, 108)->setChecked(true);
  EXPECT_TRUE(Control<QWidget>(dialog, 107)->isEnabled());
}

TEST_F(PageDialog, ARefusedValueKeepsTheDialogOpenAndStoresNothing) {
  const TPageParams before = params;
  TPageDialog dialog(nullptr, kPageDialogResource, params, 20, changed);
  Control<QLineEdit>(dialog, 101)->setText("New header");
  Control<QLineEdit>(dialog, 213)->setText("14");
  // accept() runs the checks. With 14 below the range 15 to 50 the dialog is not accepted, and the
  // new header is not stored either, because every field is checked before anything is kept.
  dialog.accept();
  EXPECT_NE(dialog.result(), QDialog::Accepted);
  ASSERT_EQ(modal.boxes.size(), 1u);
  EXPECT_EQ(modal.Text(0), "Value 14 is not in the range 15 to 50.");
  EXPECT_EQ(modal.Caption(0), "Input error");
  EXPECT_EQ(modal.boxes[0].style, 0x30);
  // The box is owned by the edit that holds the refused value.
  EXPECT_EQ(modal.boxes[0].owner, Control<QLineEdit>(dialog, 213));
  EXPECT_TRUE(params == before);
  // The first page number is checked as well; then Cancel leaves everything as it was.
  Control<QLineEdit>(dialog, 213)->setText("20");
  // 1000 fits the edit's four-character limit, so the range check, not the limit, refuses it.
  Control<QLineEdit>(dialog, 107)->setText("1000");
  dialog.accept();
  EXPECT_EQ(modal.Text(1), "Value 1000 is not in the range 1 to 999.");
  dialog.reject();
  EXPECT_TRUE(params == before);
  EXPECT_FALSE(changed);
}

TEST_F(PageDialog, OkStoresTheWholeHeaderAndReportsTheChange) {
  TPageDialog dialog(nullptr, kPageDialogResource, params, 20, changed);
  // Exactly the maxLength of 20 and non-Latin, so nothing may be cut or lost on the way to the
  // stored u32string.
  const QString full(20, QChar(0x0416));  // "Ж" x 20: the edit's whole length
  Control<QLineEdit>(dialog, 101)->setText(full);
  // Sets the index to the enumerator, which takes the combo's entries to be in the order of the
  // alignment constants.
  Control<QComboBox>(dialog, 111)->setCurrentIndex(kAlignCentre);
  dialog.accept();
  EXPECT_EQ(dialog.result(), QDialog::Accepted);
  EXPECT_TRUE(modal.boxes.empty());
  EXPECT_TRUE(changed);
  EXPECT_EQ(params.header, std::u32string(20, U'Ж'));
  EXPECT_EQ(params.numbering.alignment, kAlignCentre);
}

TEST_F(PageDialog, UncheckingNumbersStoresOnlyThat) {
  const TNumbering before = params.numbering;
  TPageDialog dialog(nullptr, kPageDialogResource, params, 20, changed);
  Control<QCheckBox>(dialog, 108)->setChecked(false);
  dialog.accept();
  EXPECT_EQ(dialog.result(), QDialog::Accepted);
  EXPECT_TRUE(changed);
  // Only the flag is stored; the other numbering fields keep their values even though their
  // controls were disabled.
  EXPECT_FALSE(params.numbering.printNumbers);
  TNumbering kept = params.numbering;
  kept.printNumbers = before.printNumbers;
  EXPECT_TRUE(kept == before);
}

// Typed as the user types: an ASCII header up to the edit's limit, and a Cyrillic one key by
// key (QTest::keyClicks takes Latin-1 characters only).
TEST_F(PageDialog, TypedHeadersAreKeptWhole) {
  TPageDialog dialog(nullptr, kPageDialogResource, params, 20, changed);
  QLineEdit* header = Control<QLineEdit>(dialog, 101);
  header->clear();
  // 22 keys go into an edit limited to 20, so the last two are dropped and exactly 20 characters
  // are stored.
  QTest::keyClicks(header, QString(22, QChar('h')));
  EXPECT_EQ(header->text().size(), 20);
  dialog.accept();
  EXPECT_EQ(params.header, std::u32string(20, U'h'));

  TPageDialog again(nullptr, kPageDialogResource, params, 20, changed);
  header = Control<QLineEdit>(again, 101);
  header->clear();
  for (const QChar c : QString::fromUtf8("Расписание")) {
    // Each character goes as a press and a release that carry its text with no key code, and the
    // line edit inserts the text as typed.
    QTest::sendKeyEvent(QTest::Press, header, Qt::Key_unknown, QString(c), Qt::NoModifier);
    QTest::sendKeyEvent(QTest::Release, header, Qt::Key_unknown, QString(c), Qt::NoModifier);
  }
  again.accept();
  EXPECT_EQ(again.result(), QDialog::Accepted);
  EXPECT_EQ(params.header, U"Расписание");
}

TEST_F(PageDialog, Picture) {
  TPageDialog dialog(nullptr, kPageDialogResource, params, 20, changed);
  // Showing the dialog and processing events lays it out and paints it before grab(), whose image
  // is saved into the screenshots folder.
  dialog.show();
  QApplication::processEvents();
  EXPECT_TRUE(dialog.grab().save(QString::fromStdString(shell_test::ScreenshotPath("page-dialog.png"))));
}

TEST_F(PageDialog, OkWithoutChangesReportsNone) {
  TPageDialog dialog(nullptr, kPageDialogResource, params, 20, changed);
  // Accepting untouched fields leaves `changed` false, so the flag reports a difference from the
  // stored values, not merely that OK was pressed.
  dialog.accept();
  EXPECT_EQ(dialog.result(), QDialog::Accepted);
  EXPECT_FALSE(changed);
}

}  // namespace
}  // namespace shell
