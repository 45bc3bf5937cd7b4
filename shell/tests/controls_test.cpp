// Font-aware controls, range validators, message boxes and the dialog helpers on Qt.
#include <QAbstractButton>
#include <QColorDialog>
#include <QLineEdit>
#include <QMessageBox>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>

#include "shell/qt/qt_fonts.h"
#include "shell/color_controls.h"
#include "shell/dialog_helpers.h"
#include "shell/font_controls.h"
#include "shell/message_helpers.h"
#include "shell/range_validators.h"
#include "shell/tests/shell_test_support.h"

namespace shell {
namespace {

using shell_test::TModalRecorder;

TEST(FontEdit, NavigationKeysGoToTheDialogInsteadOfTheEdit) {
  QWidget dialog;
  TFontEdit edit(&dialog, 213, 10);
  edit.setText("abc");
  edit.setCursorPosition(0);
  QSignalSpy spy(&edit, &TFontEdit::Notify);
  const struct {
    Qt::Key key;
    int message;
  } keys[] = {{Qt::Key_F3, 1243}, {Qt::Key_F4, 1244}, {Qt::Key_F5, 1236}, {Qt::Key_F6, 1237}, {Qt::Key_F7, 1234},
              {Qt::Key_F8, 1235}, {Qt::Key_Down, 1238}, {Qt::Key_Up, 1239}, {Qt::Key_PageUp, 1240},
              {Qt::Key_PageDown, 1241}, {Qt::Key_Delete, 1245}};
  for (const auto& k : keys) {
    spy.clear();
    QTest::keyClick(&edit, k.key);
    ASSERT_EQ(spy.count(), 1) << k.message;
    EXPECT_EQ(spy.at(0).at(0).toInt(), k.message);
    EXPECT_EQ(spy.at(0).at(1).toInt(), 213);
  }
  EXPECT_EQ(edit.text(), "bc");  // Delete was processed by the edit first
  spy.clear();
  QTest::keyClick(&edit, Qt::Key_Z);
  EXPECT_EQ(spy.count(), 0);
  EXPECT_EQ(edit.text(), "zbc");
}

TEST(FontEdit, FocusIsReportedOnlyWhileEnabled) {
  QWidget dialog;
  TFontEdit edit(&dialog, 7);
  QSignalSpy spy(&edit, &TFontEdit::Notify);
  QFocusEvent in(QEvent::FocusIn);
  QApplication::sendEvent(&edit, &in);
  ASSERT_EQ(spy.count(), 1);
  EXPECT_EQ(spy.at(0).at(0).toInt(), 1135);
  edit.setEnabled(false);
  QApplication::sendEvent(&edit, &in);
  EXPECT_EQ(spy.count(), 1);
}

TEST(NotifyEdit, ReportsCharactersAndChangedTextsOnLeaving) {
  QWidget dialog;
  TNotifyEdit edit(&dialog, 9);
  QSignalSpy spy(&edit, &TFontEdit::Notify);
  QTest::keyClick(&edit, Qt::Key_A);
  ASSERT_EQ(spy.count(), 1);
  EXPECT_EQ(spy.at(0).at(0).toInt(), 1242);
  QFocusEvent out(QEvent::FocusOut);
  QApplication::sendEvent(&edit, &out);
  ASSERT_EQ(spy.count(), 2);
  EXPECT_EQ(spy.at(1).at(0).toInt(), 1134);
  QApplication::sendEvent(&edit, &out);  // nothing changed since
  EXPECT_EQ(spy.count(), 2);
  TNotifyEdit always(&dialog, 10, 0, nullptr, true);
  QSignalSpy alwaysSpy(&always, &TFontEdit::Notify);
  QApplication::sendEvent(&always, &out);
  EXPECT_EQ(alwaysSpy.count(), 1);
}

TEST(FontControls, CarryTheirIdAndFont) {
  QWidget dialog;
  QFont font("Liberation Mono");
  font.setPointSize(14);
  TFontComboBox combo(&dialog, 110, 0, &font);
  TFontStatic label(&dialog, 112);
  EXPECT_EQ(combo.objectName(), "110");
  EXPECT_EQ(combo.font().pointSize(), 14);
  EXPECT_FALSE(combo.isEditable());
  EXPECT_EQ(label.SetFont(nullptr), 0);
  EXPECT_EQ(label.SetFont(&font), 1);
  EXPECT_EQ(label.font().pointSize(), 14);
  TColorBox box(&dialog, 5, Qt::red);
  box.resize(10, 10);
  box.SetColor(Qt::blue);
  EXPECT_EQ(box.grab().toImage().pixelColor(5, 5), QColor(Qt::blue));
  // A disabled colour edit shows its colour; it never takes the focus.
  TColorEdit colorEdit(&dialog, 6, nullptr, Qt::green);
  colorEdit.resize(20, 10);
  colorEdit.setEnabled(false);
  EXPECT_EQ(colorEdit.grab().toImage().pixelColor(10, 5), QColor(Qt::green));
  EXPECT_EQ(colorEdit.focusPolicy(), Qt::NoFocus);
}

TEST(RangeValidators, PictureWhileTypingRangeAtOk) {
  TModalRecorder modal;
  QLineEdit edit;
  auto* validator = new TRangeIntValidator(15, 50, 10, &edit);
  edit.setValidator(validator);
  int pos = 0;
  QString minus("-"), plus("+20"), letters("1a");
  EXPECT_EQ(validator->validate(minus, pos), QValidator::Invalid);
  EXPECT_EQ(validator->validate(plus, pos), QValidator::Acceptable);
  EXPECT_EQ(validator->validate(letters, pos), QValidator::Invalid);
  QTest::keyClicks(&edit, "-4x9");
  EXPECT_EQ(edit.text(), "49");
  EXPECT_TRUE(CheckValidInput(&edit));
  edit.setText("51");
  EXPECT_FALSE(CheckValidInput(&edit));
  ASSERT_EQ(modal.boxes.size(), 1u);
  EXPECT_EQ(modal.Text(0), "Value 51 is not in the range 15 to 50.");
  TRangeRealValidator real(0.0, 1.0, 6, 2);
  EXPECT_TRUE(real.IsValid("1.0009"));
  EXPECT_FALSE(real.IsValid("1.002"));
}

TEST(MessageHelpers, StylesCaptionsAndAnswers) {
  TModalRecorder modal;
  modal.answers = {ui::kIdOk, ui::kIdNo, ui::kIdYes};
  QWidget owner;
  EXPECT_EQ(ShowMessageId(1700, 1650, nullptr), ui::kIdOk);
  EXPECT_EQ(AskQuestionTextId(2015, "View", &owner), ui::kIdNo);
  EXPECT_EQ(AskQuestion("Go on?", 1650, &owner), ui::kIdYes);
  ASSERT_EQ(modal.boxes.size(), 3u);
  EXPECT_EQ(modal.Text(0), "No solution is found");
  EXPECT_EQ(modal.Caption(0), "DEPORDERPLAN");
  EXPECT_EQ(modal.boxes[0].style, 0x40);
  EXPECT_EQ(modal.boxes[0].owner, nullptr);
  EXPECT_EQ(modal.boxes[1].style, 0x24);
  EXPECT_EQ(modal.boxes[1].owner, &owner);
  EXPECT_EQ(modal.Caption(2), "DEPORDERPLAN");
}

// The real message box, answered from the event loop after it has been photographed.
TEST(MessageHelpers, TheRealBoxShowsTextCaptionAndIcon) {
  ui::ResetModalHooks();
  QString title, text;
  QMessageBox::Icon icon = QMessageBox::NoIcon;
  bool painted = false;
  QTimer::singleShot(0, [&] {
    auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
    if (!box) {
      ADD_FAILURE() << "no message box";
      QApplication::closeAllWindows();
      return;
    }
    title = box->windowTitle();
    text = box->text();
    icon = box->icon();
    painted = !box->grab().isNull();
    box->button(QMessageBox::No)->click();
  });
  EXPECT_EQ(AskQuestionText("Font size does not fit to page width!\n Ignore?", "View", nullptr), ui::kIdNo);
  EXPECT_EQ(title, "View");
  EXPECT_EQ(text, "Font size does not fit to page width!\n Ignore?");
  EXPECT_EQ(icon, QMessageBox::Question);
  EXPECT_TRUE(painted);
}

TEST(DialogHelpers, ValueTransferAndItemsById) {
  TModalRecorder modal;
  QWidget dialog;
  auto* edit = new QLineEdit(&dialog);
  edit->setObjectName("213");
  const double value = 2.5;
  PutCtrlDouble(&dialog, 213, "%8.3f", &value);
  EXPECT_EQ(edit->text(), "2.5");
  const int32_t zero = 0;
  PutCtrlInt(edit, "%d", &zero, true);
  EXPECT_EQ(edit->text(), "0");
  PutCtrlInt(&dialog, 999, "%d", &zero);  // no such control: nothing happens
  edit->setText("12345");
  int32_t read = 0;
  EXPECT_TRUE(GetCtrlValue(edit, 3, "%d", 'i', &read));
  EXPECT_EQ(read, 123);
  EXPECT_TRUE(EnableDlgItem(&dialog, 213, false));
  EXPECT_FALSE(edit->isEnabled());
  EXPECT_FALSE(EnableDlgItem(&dialog, 999, true));
  EXPECT_FALSE(CheckNotEmpty(edit, "", true, "Enter a value"));
  ASSERT_EQ(modal.boxes.size(), 1u);
  EXPECT_EQ(modal.boxes[0].owner, edit);
  EXPECT_EQ(modal.Caption(0), "");
  EXPECT_TRUE(CheckNotEmpty(edit, "x", true, "Enter a value"));
}

TEST(DialogHelpers, FontAndColourDialogsGoThroughTheirHooks) {
  TModalRecorder modal;
  TLogFont font;
  QFont offered;
  ui::SetFontDialogHook([&](const QFont& initial, QWidget*) -> std::optional<QFont> {
    offered = initial;
    QFont chosen = initial;
    chosen.setPointSize(12);
    chosen.setBold(true);
    return chosen;
  });
  EXPECT_TRUE(ChooseFontDlg(nullptr, font));
  EXPECT_EQ(offered.pointSize(), 10);
  EXPECT_EQ(font.height, -12);
  EXPECT_EQ(font.weight, 700);
  ui::SetFontDialogHook([](const QFont&, QWidget*) -> std::optional<QFont> { return std::nullopt; });
  EXPECT_FALSE(ChooseFontDlg(nullptr, font));
  EXPECT_EQ(font.height, -12);

  QColor color(Qt::red);
  ui::SetColorDialogHook([](const QColor&, QWidget*) -> std::optional<QColor> { return QColor(Qt::green); });
  EXPECT_TRUE(ChooseColorDlg(nullptr, color));
  EXPECT_EQ(color, QColor(Qt::green));
  EXPECT_EQ(QColorDialog::customColor(0), QColor(1, 1, 1));
  EXPECT_EQ(QColorDialog::customColor(15), QColor(240, 240, 240));
}

TEST(QtFonts, LogFontsPensAndBrushesMapBothWays) {
  TLogFont log;
  log.height = -10;
  const QFont font = ui::MakeQFont(log, 96);
  EXPECT_EQ(font.pixelSize(), 13);  // MulDiv(96, 10, 72) = 13.33 -> 13
  EXPECT_TRUE(font.fixedPitch());
  EXPECT_EQ(font.styleHint(), QFont::TypeWriter);
  EXPECT_EQ(ui::LogFontOf(font, 96).height, -10);
  const TLogPen pen{1, 3, 0, 0x0000FF};
  EXPECT_EQ(ui::PenOf(pen).color(), QColor(255, 0, 0));
  EXPECT_EQ(ui::LogPenOf(ui::PenOf(pen)).style, 1u);
  EXPECT_EQ(ui::LogPenOf(ui::PenOf(pen)).color, 0xFF);
  const TLogBrush brush{2, 0x00FF00, 4};
  EXPECT_EQ(ui::LogBrushOf(ui::BrushOf(brush)).hatch, 4);
  EXPECT_EQ(ui::LogBrushOf(ui::BrushOf(brush)).color, 0x00FF00);
}

}  // namespace
}  // namespace shell
