// Font-aware controls, range validators, message boxes and the dialog helpers on Qt.
#include <QAbstractButton>
#include <QLabel>
#include <QPushButton>
#include <QWheelEvent>
#include <functional>
#include <typeinfo>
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
#include "shell/testing/active_modal.h"

namespace shell {
namespace {

using shell_test::TModalRecorder;

// Each navigation key must produce exactly one Notify signal carrying the expected message code
// and the edit's id. An ordinary letter must produce none and is inserted as text.
TEST(FontEdit, NavigationKeysGoToTheDialogInsteadOfTheEdit) {
  QWidget dialog;
  TFontEdit edit(&dialog, 213, 10);
  edit.setText("abc");
  edit.setCursorPosition(0);
  QSignalSpy spy(&edit, &TFontEdit::Notify);
  // Pairs each key with the message code that the edit has to send for it.
  const struct {
    Qt::Key key;
    int message;
  } keys[] = {{Qt::Key_F3, 1243}, {Qt::Key_F4, 1244}, {Qt::Key_F5, 1236}, {Qt::Key_F6, 1237}, {Qt::Key_F7, 1234},
              {Qt::Key_F8, 1235}, {Qt::Key_Down, 1238}, {Qt::Key_Up, 1239}, {Qt::Key_PageUp, 1240},
              {Qt::Key_PageDown, 1241}, {Qt::Key_Delete, 1245}};
  for (const auto& k : keys) {
    // Cleared for each key, so a count of 1 refers to that key alone.
    spy.clear();
    QTest::keyClick(&edit, k.key);
    // ASSERT stops the loop before at(0) would be read from an empty spy.
    ASSERT_EQ(spy.count(), 1) << k.message;
    EXPECT_EQ(spy.at(0).at(0).toInt(), k.message);
    // The second signal argument is the id 213 given at construction.
    EXPECT_EQ(spy.at(0).at(1).toInt(), 213);
  }
  // The cursor is still at 0, so Delete removed the 'a' of "abc" and also sent its message.
  EXPECT_EQ(edit.text(), "bc");  // Delete was processed by the edit first
  spy.clear();
  // A plain letter sends nothing and is inserted at position 0, giving "zbc".
  QTest::keyClick(&edit, Qt::Key_Z);
  EXPECT_EQ(spy.count(), 0);
  EXPECT_EQ(edit.text(), "zbc");
}

// Focus-in sends one notification while the edit is enabled. The same event after disabling adds
// none, so the count stays at 1.
TEST(FontEdit, FocusIsReportedOnlyWhileEnabled) {
  QWidget dialog;
  TFontEdit edit(&dialog, 7);
  QSignalSpy spy(&edit, &TFontEdit::Notify);
  // The same event object is sent both times, so only the enabled state differs between the two
  // sends.
  QFocusEvent in(QEvent::FocusIn);
  QApplication::sendEvent(&edit, &in);
  ASSERT_EQ(spy.count(), 1);
  EXPECT_EQ(spy.at(0).at(0).toInt(), 1135);
  edit.setEnabled(false);
  QApplication::sendEvent(&edit, &in);
  EXPECT_EQ(spy.count(), 1);
}

// Typing a character notifies once. Leaving notifies only when the text changed since the last
// leave, unless the edit was built with the last argument true.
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
  // No edit happened between the two focus-outs, so no second leave notification is expected.
  QApplication::sendEvent(&edit, &out);  // nothing changed since
  EXPECT_EQ(spy.count(), 2);
  // With the last argument true, leaving is reported even though nothing was typed into this edit.
  TNotifyEdit always(&dialog, 10, 0, nullptr, true);
  QSignalSpy alwaysSpy(&always, &TFontEdit::Notify);
  QApplication::sendEvent(&always, &out);
  EXPECT_EQ(alwaysSpy.count(), 1);
}

// The id becomes the object name as decimal text, and a given font is applied at construction.
TEST(FontControls, CarryTheirIdAndFont) {
  QWidget dialog;
  QFont font("Liberation Mono");
  font.setPointSize(14);
  TFontComboBox combo(&dialog, 110, 0, &font);
  TFontStatic label(&dialog, 112);
  EXPECT_EQ(combo.objectName(), "110");
  EXPECT_EQ(combo.font().pointSize(), 14);
  EXPECT_FALSE(combo.isEditable());
  // A null font leaves the control's font alone and returns 0. A real font is applied and returns
  // 1.
  EXPECT_EQ(label.SetFont(nullptr), 0);
  EXPECT_EQ(label.SetFont(&font), 1);
  EXPECT_EQ(label.font().pointSize(), 14);
  TColorBox box(&dialog, 5, Qt::red);
  // The box is given an area first; otherwise grab() would have no pixel (5,5) to read.
  box.resize(10, 10);
  box.SetColor(Qt::blue);
  EXPECT_EQ(box.grab().toImage().pixelColor(5, 5), QColor(Qt::blue));
  // A disabled colour edit shows its colour; it never takes the focus.
  TColorEdit colorEdit(&dialog, 6, nullptr, Qt::green);
  colorEdit.resize(20, 10);
  // Even while disabled, the edit is expected to show its own colour at its centre pixel.
  colorEdit.setEnabled(false);
  EXPECT_EQ(colorEdit.grab().toImage().pixelColor(10, 5), QColor(Qt::green));
  EXPECT_EQ(colorEdit.focusPolicy(), Qt::NoFocus);
}

TEST(RangeValidators, PictureWhileTypingRangeAtOk) {
  // While the recorder exists, message boxes are recorded rather than shown, so CheckValidInput
  // does not block.
  TModalRecorder modal;
  QLineEdit edit;
  auto* validator = new TRangeIntValidator(15, 50, 10, &edit);
  edit.setValidator(validator);
  int pos = 0;
  QString minus("-"), plus("+20"), letters("1a");
  // The picture alone decides these results: a lone "-" and "1a" are rejected while typing, and
  // "+20" is accepted.
  EXPECT_EQ(validator->validate(minus, pos), QValidator::Invalid);
  EXPECT_EQ(validator->validate(plus, pos), QValidator::Acceptable);
  EXPECT_EQ(validator->validate(letters, pos), QValidator::Invalid);
  // The picture rejects '-' and 'x' key by key, so only "49" reaches the text.
  QTest::keyClicks(&edit, "-4x9");
  EXPECT_EQ(edit.text(), "49");
  // 49 lies inside 15..50, so no box is raised.
  EXPECT_TRUE(CheckValidInput(&edit));
  edit.setText("51");
  // 51 is above 50, so exactly one range message is recorded.
  EXPECT_FALSE(CheckValidInput(&edit));
  ASSERT_EQ(modal.boxes.size(), 1u);
  EXPECT_EQ(modal.Text(0), "Value 51 is not in the range 15 to 50.");
  TRangeRealValidator real(0.0, 1.0, 6, 2);
  // 1.0009 passes and 1.002 fails against the upper bound 1.0, so the check is not a plain
  // comparison with 1.0.
  EXPECT_TRUE(real.IsValid("1.0009"));
  EXPECT_FALSE(real.IsValid("1.002"));
}

TEST(MessageHelpers, StylesCaptionsAndAnswers) {
  TModalRecorder modal;
  // Answers are used in order, one per box shown.
  modal.answers = {ui::kIdOk, ui::kIdNo, ui::kIdYes};
  QWidget owner;
  EXPECT_EQ(ShowMessageId(1700, 1650, nullptr), ui::kIdOk);
  EXPECT_EQ(AskQuestionTextId(2015, "View", &owner), ui::kIdNo);
  EXPECT_EQ(AskQuestion("Go on?", 1650, &owner), ui::kIdYes);
  ASSERT_EQ(modal.boxes.size(), 3u);
  EXPECT_EQ(modal.Text(0), "No solution is found");
  EXPECT_EQ(modal.Caption(0), "DEPORDERPLAN");
  EXPECT_EQ(modal.boxes[0].style, 0x40);
  // nullptr was passed, so the first box has no owner; the second box belongs to `owner`.
  EXPECT_EQ(modal.boxes[0].owner, nullptr);
  EXPECT_EQ(modal.boxes[1].style, 0x24);
  EXPECT_EQ(modal.boxes[1].owner, &owner);
  EXPECT_EQ(modal.Caption(2), "DEPORDERPLAN");
}

// The real message box, answered from the event loop after it has been photographed.
TEST(MessageHelpers, TheRealBoxShowsTextCaptionAndIcon) {
  // Removes any recording hook so that the real QMessageBox is built and run.
  ui::ResetModalHooks();
  QString title, text;
  QMessageBox::Icon icon = QMessageBox::NoIcon;
  bool painted = false;
  // The zero timer fires once the box's own modal loop is running, because AskQuestionText blocks
  // in it.
  QTimer::singleShot(0, [&] {
    auto* box = shell_test::ActiveModal<QMessageBox>("message box");
    // ActiveModal has already recorded the failure and closed the windows. The captured values
    // keep their defaults, so the expectations below fail too.
    if (!box) return;
    title = box->windowTitle();
    text = box->text();
    icon = box->icon();
    // Grabbed before the click, while the box is still on screen.
    painted = !box->grab().isNull();
    // Pressing No ends the modal loop, and AskQuestionText returns kIdNo.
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
  // "%8.3f" prints "   2.500". Blanks are trimmed and trailing fraction zeros dropped, leaving
  // "2.5".
  PutCtrlDouble(&dialog, 213, "%8.3f", &value);
  EXPECT_EQ(edit->text(), "2.5");
  const int32_t zero = 0;
  // Zero is printed only because the last flag is true.
  PutCtrlInt(edit, "%d", &zero, true);
  EXPECT_EQ(edit->text(), "0");
  PutCtrlInt(&dialog, 999, "%d", &zero);  // no such control: nothing happens
  edit->setText("12345");
  int32_t read = 0;
  // Reading is limited to 3 characters, so "12345" yields 123.
  EXPECT_TRUE(GetCtrlValue(edit, 3, "%d", 'i', &read));
  EXPECT_EQ(read, 123);
  // Returns true when a control with that id exists and was disabled.
  EXPECT_TRUE(EnableDlgItem(&dialog, 213, false));
  EXPECT_FALSE(edit->isEnabled());
  EXPECT_FALSE(EnableDlgItem(&dialog, 999, true));
  // The checked text is the second argument, not the edit's own "12345". The empty text raises a
  // box owned by the edit with an empty caption.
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
  // The hook stands in for the font dialog: it records the font offered and returns a 12-point
  // bold copy.
  ui::SetFontDialogHook([&](const QFont& initial, QWidget*) -> std::optional<QFont> {
    offered = initial;
    QFont chosen = initial;
    chosen.setPointSize(12);
    chosen.setBold(true);
    return chosen;
  });
  EXPECT_TRUE(ChooseFontDlg(nullptr, font));
  // The default TLogFont is offered as a 10-point font.
  EXPECT_EQ(offered.pointSize(), 10);
  EXPECT_EQ(font.height, -12);
  // The chosen 12-point bold font is stored as height -12 and weight 700.
  EXPECT_EQ(font.weight, 700);
  ui::SetFontDialogHook([](const QFont&, QWidget*) -> std::optional<QFont> { return std::nullopt; });
  // A hook returning nullopt counts as cancelled: the result is false and the font keeps height
  // -12.
  EXPECT_FALSE(ChooseFontDlg(nullptr, font));
  EXPECT_EQ(font.height, -12);

  QColor color(Qt::red);
  ui::SetColorDialogHook([](const QColor&, QWidget*) -> std::optional<QColor> { return QColor(Qt::green); });
  EXPECT_TRUE(ChooseColorDlg(nullptr, color));
  EXPECT_EQ(color, QColor(Qt::green));
  // Choosing a colour also sets the dialog's custom colour slots, checked here at the first and
  // last slot.
  EXPECT_EQ(QColorDialog::customColor(0), QColor(1, 1, 1));
  EXPECT_EQ(QColorDialog::customColor(15), QColor(240, 240, 240));
}

TEST(QtFonts, LogFontsPensAndBrushesMapBothWays) {
  TLogFont log;
  log.height = -10;
  const QFont font = ui::MakeQFont(log, 96);
  EXPECT_EQ(font.pixelSize(), 13);  // MulDiv(96, 10, 72) = 13.33 -> 13
  // The default TLogFont maps to a fixed-pitch font with the typewriter style hint.
  EXPECT_TRUE(font.fixedPitch());
  EXPECT_EQ(font.styleHint(), QFont::TypeWriter);
  EXPECT_EQ(ui::LogFontOf(font, 96).height, -10);
  const TLogPen pen{1, 3, 0, 0x0000FF};
  // The packed colour keeps red in its lowest byte, so 0x0000FF is pure red and maps back to 0xFF.
  EXPECT_EQ(ui::PenOf(pen).color(), QColor(255, 0, 0));
  EXPECT_EQ(ui::LogPenOf(ui::PenOf(pen)).style, 1u);
  EXPECT_EQ(ui::LogPenOf(ui::PenOf(pen)).color, 0xFF);
  // Green sits in the middle byte. Both the colour and the hatch 4 survive the round trip.
  const TLogBrush brush{2, 0x00FF00, 4};
  EXPECT_EQ(ui::LogBrushOf(ui::BrushOf(brush)).hatch, 4);
  EXPECT_EQ(ui::LogBrushOf(ui::BrushOf(brush)).color, 0x00FF00);
}

}  // namespace
}  // namespace shell

namespace shell {
namespace {

using shell_test::TModalRecorder;

// Every message function: its text and caption (by text or by string id), its style
// (information 0x40, question 0x24), its owner, and the answer it returns.
TEST(MessageHelpers, EachFunctionAsksTheBoxItNames) {
  QWidget owner;
  struct Case {
    const char* name;
    std::function<int(QWidget*)> call;
    const char* text;
    const char* caption;
    int style;
    int answer;
  };
  const Case cases[] = {
      {"ShowMessageBox", [](QWidget* o) { return ShowMessageBox("Disk full", "Save", 0x30, o); }, "Disk full", "Save",
       0x30, ui::kIdOk},
      {"ShowMessageText", [](QWidget* o) { return ShowMessageText("Done", "Run", o); }, "Done", "Run", 0x40, ui::kIdOk},
      {"ShowMessageTextId", [](QWidget* o) { return ShowMessageTextId(1700, "Run", o); }, "No solution is found", "Run",
       0x40, ui::kIdOk},
      {"ShowMessage", [](QWidget* o) { return ShowMessage("Done", 1650, o); }, "Done", "DEPORDERPLAN", 0x40, ui::kIdOk},
      {"ShowMessageId", [](QWidget* o) { return ShowMessageId(20014, 1650, o); }, "Page", "DEPORDERPLAN", 0x40,
       ui::kIdOk},
      {"AskQuestionText", [](QWidget* o) { return AskQuestionText("Go on?", "View", o); }, "Go on?", "View", 0x24,
       ui::kIdNo},
      {"AskQuestionTextId", [](QWidget* o) { return AskQuestionTextId(2015, "View", o); },
       "Font size does not fit to page width!\n Ignore?", "View", 0x24, ui::kIdYes},
      {"AskQuestion", [](QWidget* o) { return AskQuestion("Go on?", 1650, o); }, "Go on?", "DEPORDERPLAN", 0x24,
       ui::kIdNo},
      {"AskQuestionId", [](QWidget* o) { return AskQuestionId(2015, 1650, o); },
       "Font size does not fit to page width!\n Ignore?", "DEPORDERPLAN", 0x24, ui::kIdYes},
      {"AskQuestionId, a caption from the shell's table", [](QWidget* o) { return AskQuestionId(1600, 20014, o); },
       "Directory <%s> does not exist.", "Page", 0x24, ui::kIdNo},
  };
  for (const Case& c : cases) {
    // The cast gives both elements of the braced list the type QWidget*; otherwise the element
    // type could not be deduced from &owner and nullptr.
    for (QWidget* o : {&owner, static_cast<QWidget*>(nullptr)}) {
      SCOPED_TRACE(std::string(c.name) + (o ? ", owned" : ", without owner"));
      // A fresh recorder for each call, so every call must show exactly one box.
      TModalRecorder modal;
      modal.answers = {c.answer};
      // The call must return the answer queued for its box.
      EXPECT_EQ(c.call(o), c.answer);
      ASSERT_EQ(modal.boxes.size(), 1u);
      EXPECT_EQ(modal.Text(0), c.text);
      EXPECT_EQ(modal.Caption(0), c.caption);
      EXPECT_EQ(modal.boxes[0].style, c.style);
      EXPECT_EQ(modal.boxes[0].owner, o);
    }
  }
}

// ShowMessageBox on Qt's own box: the style's icon and buttons, the owner as the box's parent
// (none without owner), and the button pressed as the answer.
TEST(MessageHelpers, ShowMessageBoxMapsTheStyleOntoQtsBox) {
  ui::ResetModalHooks();
  QWidget owner;
  struct Case {
    int style;
    QWidget* owner;
    QMessageBox::Icon icon;
    QMessageBox::StandardButtons buttons;
    QMessageBox::StandardButton press;
    int answer;
  };
  const Case cases[] = {
      {0x40, nullptr, QMessageBox::Information, QMessageBox::Ok, QMessageBox::Ok, ui::kIdOk},
      {0x40, &owner, QMessageBox::Information, QMessageBox::Ok, QMessageBox::Ok, ui::kIdOk},
      {0x24, nullptr, QMessageBox::Question, QMessageBox::Yes | QMessageBox::No, QMessageBox::Yes, ui::kIdYes},
      {0x24, &owner, QMessageBox::Question, QMessageBox::Yes | QMessageBox::No, QMessageBox::No, ui::kIdNo},
      {0x30, &owner, QMessageBox::Warning, QMessageBox::Ok, QMessageBox::Ok, ui::kIdOk},
      {0x00, nullptr, QMessageBox::NoIcon, QMessageBox::Ok, QMessageBox::Ok, ui::kIdOk},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.style);
    QMessageBox::Icon icon = QMessageBox::NoIcon;
    QMessageBox::StandardButtons buttons;
    // Preset to a pointer that is neither null nor the owner, so a timer that never ran cannot
    // pass the cases without an owner.
    QWidget* parent = reinterpret_cast<QWidget*>(1);
    QString caption;
    QTimer::singleShot(0, [&] {
      auto* box = shell_test::ActiveModal<QMessageBox>("message box");
      if (!box) return;
      icon = box->icon();
      buttons = box->standardButtons();
      parent = box->parentWidget();
      caption = box->windowTitle();
      // Presses the button that the case names, so the returned answer shows how that button maps.
      box->button(c.press)->click();
    });
    // Returns only after the timer's click has closed the box.
    EXPECT_EQ(ShowMessageBox("Text", "Caption", c.style, c.owner), c.answer);
    EXPECT_EQ(icon, c.icon);
    EXPECT_EQ(buttons, c.buttons);
    EXPECT_EQ(parent, c.owner);
    EXPECT_EQ(caption, "Caption");
  }
}

// PutCtrlValue and its typed forms: the value printed with the format (blanks trimmed, fraction
// zeros dropped) as the text of an edit, a label, a button or a window; zero only with the
// print-zero flag, a character '\0' never; a format that does not fit the type prints nothing.
// The dialog forms find the control by its id; an id without control changes nothing.
TEST(DialogHelpers, PutCtrlValueShowsTheValueAsTheControlsText) {
  const int16_t shortValue = -7;
  const int32_t intValue = 42, zero = 0;
  const float floatValue = 1.25f;
  const double doubleValue = 2.5, doubleZero = 0.0;
  const char letter = 'x', none = '\0';
  // The leading and trailing blanks must be trimmed, leaving "route 5".
  const std::string text = "  route 5 ";
  enum Kind { kEdit, kLabel, kButton, kWindow };
  struct Case {
    const char* name;
    Kind kind;
    std::function<void(QWidget* dialog, QWidget* control)> put;
    const char* expected;
  };
  // A mismatched format or an unprinted zero still replaces "old" with an empty text. Only a
  // missing id or a null control leaves "old" in place.
  const Case cases[] = {
      {"general, int", kEdit, [&](QWidget*, QWidget* c) { PutCtrlValue(c, "%5d", 'i', &intValue); }, "42"},
      {"general, text", kLabel, [&](QWidget*, QWidget* c) { PutCtrlValue(c, "%s", 's', &text); }, "route 5"},
      {"general, by id", kButton, [&](QWidget* d, QWidget*) { PutCtrlValue(d, 77, "%d", 'l', &intValue); }, "42"},
      {"general, a format of another type", kEdit, [&](QWidget*, QWidget* c) { PutCtrlValue(c, "%f", 'i', &intValue); },
       ""},
      {"short", kLabel, [&](QWidget*, QWidget* c) { PutCtrlShort(c, "%6hd", &shortValue); }, "-7"},
      {"short, by id", kEdit, [&](QWidget* d, QWidget*) { PutCtrlShort(d, 77, "%hd", &shortValue); }, "-7"},
      {"int, zero", kEdit, [&](QWidget*, QWidget* c) { PutCtrlInt(c, "%d", &zero); }, ""},
      {"int, zero printed", kEdit, [&](QWidget*, QWidget* c) { PutCtrlInt(c, "%d", &zero, true); }, "0"},
      {"int, by id", kWindow, [&](QWidget* d, QWidget*) { PutCtrlInt(d, 77, "%d", &intValue); }, "42"},
      {"float", kButton, [&](QWidget*, QWidget* c) { PutCtrlFloat(c, "%8.3f", &floatValue); }, "1.25"},
      {"float, by id", kEdit, [&](QWidget* d, QWidget*) { PutCtrlFloat(d, 77, "%.1f", &floatValue); }, "1.2"},
      {"double", kEdit, [&](QWidget*, QWidget* c) { PutCtrlDouble(c, "%8.3f", &doubleValue); }, "2.5"},
      {"double, zero", kLabel, [&](QWidget* d, QWidget*) { PutCtrlDouble(d, 77, "%g", &doubleZero); }, ""},
      {"double, zero printed", kLabel, [&](QWidget* d, QWidget*) { PutCtrlDouble(d, 77, "%g", &doubleZero, true); },
       "0"},
      {"char", kEdit, [&](QWidget*, QWidget* c) { PutCtrlChar(c, "%c", &letter); }, "x"},
      {"char, by id", kEdit, [&](QWidget* d, QWidget*) { PutCtrlChar(d, 77, "%c", &letter); }, "x"},
      {"char '\\0'", kEdit, [&](QWidget*, QWidget* c) { PutCtrlChar(c, "%c", &none, true); }, ""},
      {"no such id", kEdit, [&](QWidget* d, QWidget*) { PutCtrlInt(d, 78, "%d", &intValue); }, "old"},
      {"no control", kEdit, [&](QWidget*, QWidget*) { PutCtrlInt(nullptr, "%d", &intValue); }, "old"},
  };
  // Reads whichever property the control kind shows as its text; a plain widget falls back to its
  // window title.
  const auto textOf = [](QWidget* control) {
    if (auto* edit = qobject_cast<QLineEdit*>(control)) return edit->text();
    if (auto* label = qobject_cast<QLabel*>(control)) return label->text();
    if (auto* button = qobject_cast<QAbstractButton*>(control)) return button->text();
    return control->windowTitle();
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    QWidget dialog;
    // A fresh dialog per case holds one control with the text "old", so "old" afterwards means
    // nothing was written.
    QWidget* control = c.kind == kEdit    ? static_cast<QWidget*>(new QLineEdit("old", &dialog))
                       : c.kind == kLabel ? static_cast<QWidget*>(new QLabel("old", &dialog))
                       : c.kind == kButton ? static_cast<QWidget*>(new QPushButton("old", &dialog))
                                           : new QWidget(&dialog);
    if (c.kind == kWindow) control->setWindowTitle("old");
    // The id-based forms find the control through this name, 77. The "no such id" case asks for
    // 78.
    control->setObjectName("77");
    c.put(&dialog, control);
    EXPECT_EQ(ui::ToUtf8(textOf(control)), c.expected);
  }
}

// The font-aware controls carry their id as object name; made with a font they show it, made
// without one they keep the dialog's; SetFont applies a font (1) and ignores none (0).
TEST(FontControls, EachControlAppliesItsFontOrKeepsTheDialogs) {
  struct Case {
    const char* name;
    std::function<QWidget*(QWidget* dialog, const QFont* font)> make;
    std::function<int(QWidget* control, const QFont* font)> setFont;  // null: none
  };
  const Case cases[] = {
      {"TFontButton", [](QWidget* d, const QFont* f) { return new TFontButton(d, 31, f); },
       [](QWidget* c, const QFont* f) { return static_cast<TFontButton*>(c)->SetFont(f); }},
      {"TFontRadioButton", [](QWidget* d, const QFont* f) { return new TFontRadioButton(d, 31, f); },
       [](QWidget* c, const QFont* f) { return static_cast<TFontRadioButton*>(c)->SetFont(f); }},
      {"TFontListBox", [](QWidget* d, const QFont* f) { return new TFontListBox(d, 31, 1, f); },
       [](QWidget* c, const QFont* f) { return static_cast<TFontListBox*>(c)->SetFont(f); }},
      {"TFontGroupBox", [](QWidget* d, const QFont* f) { return new TFontGroupBox(d, 31, f); },
       [](QWidget* c, const QFont* f) { return static_cast<TFontGroupBox*>(c)->SetFont(f); }},
      {"TFontComboBox", [](QWidget* d, const QFont* f) { return new TFontComboBox(d, 31, 0, f); },
       [](QWidget* c, const QFont* f) { return static_cast<TFontComboBox*>(c)->SetFont(f); }},
      {"TFontStatic", [](QWidget* d, const QFont* f) { return new TFontStatic(d, 31, f); },
       [](QWidget* c, const QFont* f) { return static_cast<TFontStatic*>(c)->SetFont(f); }},
      {"TFontEdit", [](QWidget* d, const QFont* f) { return new TFontEdit(d, 31, 0, f); },
       [](QWidget* c, const QFont* f) { return static_cast<TFontEdit*>(c)->SetFont(f); }},
      {"TFontCheckBox", [](QWidget* d, const QFont* f) { return new TFontCheckBox(d, 31, nullptr, f); }, nullptr},
      {"TColorEdit", [](QWidget* d, const QFont* f) { return new TColorEdit(d, 31, f, Qt::red); },
       [](QWidget* c, const QFont* f) { return static_cast<TColorEdit*>(c)->SetFont(f); }},
      {"TColorLabel", [](QWidget* d, const QFont* f) { return new TColorLabel(d, 31, f, Qt::red); }, nullptr},
  };
  QFont dialogFont("Liberation Sans");
  dialogFont.setPointSize(13);
  QFont own("Liberation Mono");
  own.setPointSize(17);
  QFont later("Liberation Serif");
  later.setPointSize(21);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    QWidget dialog;
    dialog.setFont(dialogFont);
    // Both controls sit on a dialog whose font is 13-point: one gets its own 17-point font, the
    // other gets none.
    QWidget* withFont = c.make(&dialog, &own);
    QWidget* withoutFont = c.make(&dialog, nullptr);
    EXPECT_EQ(withFont->objectName(), "31");
    EXPECT_EQ(withFont->font().pointSize(), 17);
    EXPECT_EQ(withFont->font().family(), "Liberation Mono");
    EXPECT_EQ(withoutFont->font().pointSize(), 13);
    if (!c.setFont) continue;
    // A null font changes nothing and returns 0, so the inherited 13 points remain.
    EXPECT_EQ(c.setFont(withoutFont, nullptr), 0);
    EXPECT_EQ(withoutFont->font().pointSize(), 13);
    // A later font replaces the inherited one and returns 1.
    EXPECT_EQ(c.setFont(withoutFont, &later), 1);
    EXPECT_EQ(withoutFont->font().pointSize(), 21);
    EXPECT_EQ(withoutFont->font().family(), "Liberation Serif");
  }
}

// The wheel of a TFontListBox moves the selection by its step, up for a positive delta and
// down for zero or a negative one, kept within the list; the wheel never scrolls the list.
TEST(FontControls, TheListBoxWheelMovesTheSelectionByItsStep) {
  // Worked cases: 1+3 gives row 4. 4+3 is clamped to the last row, 4. 3-2 gives 1 even with delta
  // 240, because only the sign counts. A delta of 0 moves down, from 2 to 3.
  const struct {
    int start, step, delta, expected;
  } cases[] = {
      {1, 3, -120, 4}, {4, 3, -120, 4}, {2, 2, 120, 0}, {0, 1, 120, 0}, {2, 1, 0, 3}, {3, 2, 240, 1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::to_string(c.start) + " " + std::to_string(c.step) + " " + std::to_string(c.delta));
    QWidget dialog;
    TFontListBox list(&dialog, 40, c.step);
    for (int k = 0; k < 5; ++k) list.addItem(QString::number(k));
    list.setCurrentRow(c.start);
    // The wheel turn is the vertical angle delta; the positions are inside the viewport.
    QWheelEvent wheel(QPointF(5, 5), QPointF(5, 5), QPoint(), QPoint(0, c.delta), Qt::NoButton, Qt::NoModifier,
                      Qt::NoScrollPhase, false);
    // Cleared first, so acceptance afterwards shows that the list handled the wheel itself.
    wheel.setAccepted(false);
    QApplication::sendEvent(list.viewport(), &wheel);  // where the wheel of the mouse arrives
    EXPECT_TRUE(wheel.isAccepted());
    EXPECT_EQ(list.currentRow(), c.expected);
  }
}

// Counts the paint events of a widget.
class TPaintCounter : public QObject {
 public:
  explicit TPaintCounter(QWidget* widget) { widget->installEventFilter(this); }
  int paints = 0;

 protected:
  // Returns false, so the widget still receives and handles each paint event.
  bool eventFilter(QObject*, QEvent* event) override {
    if (event->type() == QEvent::Paint) ++paints;
    return false;
  }
};

// The ink of a picture in a colour: its bounding rows and columns (empty when there is none).
QRect InkOf(const QImage& image, const QColor& color) {
  // An empty QRect united with a 1x1 rect yields that rect, so the first inked pixel starts the
  // box.
  QRect ink;
  for (int y = 0; y < image.height(); ++y)
    for (int x = 0; x < image.width(); ++x) {
      // Example for red: a white pixel is 0+255+255 = 510 away and is not ink; a pure red pixel is
      // 0 away.
      const QColor pixel = image.pixelColor(x, y);
      // Smoothed edges count when they lean to the colour rather than to white.
      const int distance = std::abs(pixel.red() - color.red()) + std::abs(pixel.green() - color.green()) +
                           std::abs(pixel.blue() - color.blue());
      // The threshold 200 lies between the two extremes of summed RGB distance.
      if (distance < 200) ink |= QRect(x, y, 1, 1);
    }
  return ink;
}

// TColorLabel draws "1" in its font and colour on white at the left edge, centred in height;
// a text as high as the area starts one pixel below the top. Another colour repaints it, the
// same colour does not.
TEST(ColorControls, TheColorLabelDrawsOneInItsColourAtTheLeftCentred) {
  const struct {
    int width, height, pixels;
    QColor color;
  } cases[] = {
      {60, 60, 14, QColor(Qt::red)},
      {40, 30, 10, QColor(Qt::blue)},
      {30, 12, 30, QColor(0, 128, 0)},  // a text higher than the area
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.height);
    QWidget dialog;
    QFont font("Liberation Sans");
    font.setPixelSize(c.pixels);
    TColorLabel label(&dialog, 12, &font, c.color);
    label.resize(c.width, c.height);
    const QImage image = label.grab().toImage();
    const QRect ink = InkOf(image, c.color);
    ASSERT_FALSE(ink.isEmpty());
    // The left edge may only be offset by the glyph's own side bearing, up to a third of the pixel
    // size.
    EXPECT_LE(ink.left(), c.pixels / 3);  // at the left edge: only the glyph's own bearing
    // The "1" is drawn at the left, so the middle of the right edge stays white.
    EXPECT_EQ(image.pixelColor(c.width - 1, c.height / 2), QColor(Qt::white));
    const QFontMetrics metrics(font);
    // With an area of height H and a font height h below H, the text starts at (H-h)/2. The
    // 30-pixel font does not fit the 12-pixel area, so its top is 1.
    const int top = metrics.height() >= c.height ? 1 : (c.height - metrics.height()) / 2;
    EXPECT_GE(ink.top(), top);
    // The ink must end within the area and no lower than the ascent below the text's top.
    EXPECT_LE(ink.bottom(), std::min(c.height - 1, top + metrics.ascent()));
  }
  QWidget dialog;
  TColorLabel label(&dialog, 12, nullptr, Qt::red);
  dialog.show();
  // Shown and processed before the counter is installed, so the first paint is not counted.
  QApplication::processEvents();
  TPaintCounter counter(&label);
  label.SetColor(Qt::red);
  QApplication::processEvents();
  // Setting the colour it already has must not schedule any repaint.
  EXPECT_EQ(counter.paints, 0);
  label.SetColor(Qt::blue);
  QApplication::processEvents();
  EXPECT_GT(counter.paints, 0);
  EXPECT_EQ(label.Color(), QColor(Qt::blue));
}

// TLineSample draws one horizontal line with its pen on white, from 2 pixels inside the left
// edge to 2 pixels inside the right edge, at half the height; a new pen repaints it.
TEST(ColorControls, TheLineSampleDrawsItsPenAcrossTheMiddle) {
  const struct {
    int width, height;
    QColor color;
  } cases[] = {{40, 10, QColor(Qt::black)}, {25, 7, QColor(Qt::red)}, {100, 20, QColor(0, 0, 200)}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.width);
    QWidget dialog;
    TLineSample sample(&dialog, 13, QPen(c.color, 1));
    sample.resize(c.width, c.height);
    const QImage image = sample.grab().toImage();
    const int y = c.height / 2;
    const struct {
      int x, y;
      bool inked;
    } points[] = {{2, y, true}, {c.width / 2, y, true}, {c.width - 3, y, true}, {1, y, false},
                  {c.width - 2, y, false}, {c.width / 2, y - 2, false}, {c.width / 2, y + 2, false}, {0, 0, false}};
    for (const auto& p : points) {
      EXPECT_EQ(image.pixelColor(p.x, p.y), p.inked ? c.color : QColor(Qt::white)) << p.x << "," << p.y;
    }
  }
  QWidget dialog;
  TLineSample sample(&dialog, 13);
  sample.resize(30, 10);
  dialog.show();
  QApplication::processEvents();
  TPaintCounter counter(&sample);
  // A new pen must repaint; (15,5) is the middle of the 30x10 sample.
  sample.SetPen(QPen(Qt::green, 1));
  QApplication::processEvents();
  EXPECT_GT(counter.paints, 0);
  EXPECT_EQ(sample.grab().toImage().pixelColor(15, 5), QColor(Qt::green));
}

}  // namespace
}  // namespace shell

namespace shell {
namespace {

// What a validator says of a text: valid, or its range message.
std::string Verdict(const ui::TPictureValidator& validator, const char* text) {
  // The concrete class chosen by dynamic_cast decides which check and which message text apply.
  if (const auto* whole = dynamic_cast<const TRangeIntValidator*>(&validator))
    return whole->IsValid(text) ? "valid" : whole->Check().ErrorText(text);
  if (const auto* real = dynamic_cast<const TRangeRealValidator*>(&validator))
    return real->IsValid(text) ? "valid" : real->Check().ErrorText(text);
  return "not a range validator";
}

// A validator as WriteStreamable writes it, and what ReadStreamable makes of bytes.
QByteArray Written(const ui::TPictureValidator& validator) {
  QByteArray bytes;
  QDataStream out(&bytes, QIODevice::WriteOnly);
  // A failed write is recorded as a test failure, but the bytes are still returned.
  EXPECT_TRUE(WriteStreamable(out, validator));
  return bytes;
}

std::unique_ptr<ui::TPictureValidator> ReadBack(const QByteArray& bytes) {
  // A stream built on a const QByteArray is read-only.
  QDataStream in(bytes);
  return ReadStreamable(in);
}

// The validators as streamable classes: written with their class name and version, each reads
// back as a validator of its class with the same picture, the same range and the same message.
TEST(RangeValidators, WriteAndReadBackAsStreamableClasses) {
  struct Case {
    const char* name;
    std::function<std::unique_ptr<ui::TPictureValidator>()> make;
    std::vector<const char*> texts;
  };
  const Case cases[] = {
      {"whole 15..50", [] { return std::make_unique<TRangeIntValidator>(15, 50, 10); },
       {"14", "15", "50", "51", "+20", "x"}},
      {"whole, signed", [] { return std::make_unique<TRangeIntValidator>(-5, 5, 3); }, {"-6", "-5", "5", "6"}},
      {"whole, no range", [] { return std::make_unique<TRangeIntValidator>(5); }, {"99999", "-7", "2147483647"}},
      {"decimal 0..1", [] { return std::make_unique<TRangeRealValidator>(0.0, 1.0, 6, 2); },
       {"1.0009", "1.002", "-0.5", "0.25"}},
      {"decimal, whole range", [] { return std::make_unique<TRangeRealValidator>(5, 2); }, {"1e300", "-3.5"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Texts on both sides of each range are judged by the original and by the copy, so a lost
    // bound would show as differing verdicts.
    const std::unique_ptr<ui::TPictureValidator> original = c.make();
    const std::unique_ptr<ui::TPictureValidator> back = ReadBack(Written(*original));
    ASSERT_TRUE(back);
    // typeid of a dereferenced polymorphic object gives its dynamic class, so a validator of the
    // wrong class fails here.
    EXPECT_EQ(typeid(*back), typeid(*original));
    EXPECT_EQ(back->Picture(), original->Picture());
    // Verdicts are compared instead of fields, so the range, the picture check and the message all
    // have to match.
    for (const char* text : c.texts) EXPECT_EQ(Verdict(*back, text), Verdict(*original, text)) << text;
  }
  // The copy must still produce the exact range message of the original.
  EXPECT_EQ(Verdict(*ReadBack(Written(TRangeIntValidator(15, 50, 10))), "51"),
            "Value 51 is not in the range 15 to 50.");
}

// What is not a validator of a registered class, of this version, written whole, reads as none.
TEST(RangeValidators, OnlyWholeStreamsOfRegisteredClassesReadBack) {
  const QByteArray whole = Written(TRangeIntValidator(15, 50, 10));
  const auto streamOf = [](const QString& className, qint32 version) {
    QByteArray bytes;
    QDataStream out(&bytes, QIODevice::WriteOnly);
    // Written in the same order as WriteStreamable: class name, version, picture, then minimum 1,
    // maximum 9 and digit count 2 as 32-bit integers.
    out << className << version << QString("{+,#}#") << qint32{1} << qint32{9} << qint32{2};
    return bytes;
  };
  const struct {
    const char* name;
    QByteArray bytes;
    bool reads;
  } cases[] = {
      {"as written", whole, true},
      {"the same by hand", streamOf("TRangeIntValidator", 1), true},
      {"a later version", streamOf("TRangeIntValidator", 2), false},
      {"version 0", streamOf("TRangeIntValidator", 0), false},
      {"another class", streamOf("TPXPictureValidator", 1), false},
      {"cut short", whole.left(whole.size() - 2), false},
      {"empty", QByteArray(), false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // Each byte sequence must either read back as a validator or give null, as the case says.
    EXPECT_EQ(ReadBack(c.bytes) != nullptr, c.reads);
  }
  // Names must match exactly: the registered name with an "X" appended builds nothing.
  EXPECT_TRUE(BuildStreamable("TRangeRealValidator"));
  EXPECT_FALSE(BuildStreamable("TRangeIntValidatorX"));
  QByteArray bytes;
  QDataStream out(&bytes, QIODevice::WriteOnly);
  // A plain picture validator is not a streamable class, so nothing is written, not even a class
  // name.
  EXPECT_FALSE(WriteStreamable(out, ui::TPictureValidator("###")));  // not a streamable class
  EXPECT_TRUE(bytes.isEmpty());
}

}  // namespace
}  // namespace shell
