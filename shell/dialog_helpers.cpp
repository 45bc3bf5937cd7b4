/*
 * Moves values between dialog controls and variables and handles small dialog chores. Controls are
 * found by their objectName, which holds their numeric id. The Put functions format a value with
 * ValueText and set it as the text of whatever widget kind the control is. GetCtrlValue reads that
 * text back, cut to a length, through ReadValueText. The typed wrappers only fix the type code
 * ('h', 'i', 'f', 'd', 'c'). The rest checks empty texts, places and sizes windows relative to
 * others, shows or enables items, and runs the font and colour dialogs.
 */
#include "shell/dialog_helpers.h"

#include <QAbstractButton>
#include <QColorDialog>
#include <QLabel>
#include <QLineEdit>
#include <QWidget>
#include <algorithm>
#include <cstdlib>

#include "shell/qt/modal_hooks.h"
#include "shell/qt/qt_fonts.h"
#include "shell/qt/qt_text.h"
#include "shell/core/string_table.h"
#include "shell/core/value_transfer.h"
#include "shell/message_helpers.h"

namespace shell {
namespace {

// Tries edit, label and button in that order; any other widget gets the text as its window title,
// and a null control is left alone.
void SetControlText(QWidget* control, const QString& text) {
  if (auto* edit = qobject_cast<QLineEdit*>(control)) edit->setText(text);
  else if (auto* label = qobject_cast<QLabel*>(control)) label->setText(text);
  else if (auto* button = qobject_cast<QAbstractButton*>(control)) button->setText(text);
  else if (control) control->setWindowTitle(text);
}

// Reads from the same place SetControlText writes to, so a value put in can be read back; a null
// control gives an empty string.
QString ControlText(const QWidget* control) {
  if (auto* edit = qobject_cast<const QLineEdit*>(control)) return edit->text();
  if (auto* label = qobject_cast<const QLabel*>(control)) return label->text();
  if (auto* button = qobject_cast<const QAbstractButton*>(control)) return button->text();
  return control ? control->windowTitle() : QString();
}

}  // namespace

// Only works for controls whose objectName was set to the decimal id, as the font controls do;
// findChild searches recursively and returns one match when several share the name.
QWidget* DialogItem(QWidget* dialog, int id) {
  return dialog ? dialog->findChild<QWidget*>(QString::number(id)) : nullptr;
}

void PutCtrlValue(QWidget* control, const char* format, char code, const void* value, bool printZero) {
  if (control) SetControlText(control, ui::ToQString(ValueText(format, code, value, printZero)));
}
void PutCtrlValue(QWidget* dialog, int id, const char* format, char code, const void* value, bool printZero) {
  PutCtrlValue(DialogItem(dialog, id), format, code, value, printZero);
}
void PutCtrlShort(QWidget* control, const char* format, const int16_t* value, bool printZero) {
  PutCtrlValue(control, format, 'h', value, printZero);
}
void PutCtrlShort(QWidget* dialog, int id, const char* format, const int16_t* value, bool printZero) {
  PutCtrlValue(dialog, id, format, 'h', value, printZero);
}
void PutCtrlInt(QWidget* control, const char* format, const int32_t* value, bool printZero) {
  PutCtrlValue(control, format, 'i', value, printZero);
}
void PutCtrlInt(QWidget* dialog, int id, const char* format, const int32_t* value, bool printZero) {
  PutCtrlValue(dialog, id, format, 'i', value, printZero);
}
void PutCtrlFloat(QWidget* control, const char* format, const float* value, bool printZero) {
  PutCtrlValue(control, format, 'f', value, printZero);
}
void PutCtrlFloat(QWidget* dialog, int id, const char* format, const float* value, bool printZero) {
  PutCtrlValue(dialog, id, format, 'f', value, printZero);
}
void PutCtrlDouble(QWidget* control, const char* format, const double* value, bool printZero) {
  PutCtrlValue(control, format, 'd', value, printZero);
}
void PutCtrlDouble(QWidget* dialog, int id, const char* format, const double* value, bool printZero) {
  PutCtrlValue(dialog, id, format, 'd', value, printZero);
}
void PutCtrlChar(QWidget* control, const char* format, const char* value, bool printZero) {
  PutCtrlValue(control, format, 'c', value, printZero);
}
void PutCtrlChar(QWidget* dialog, int id, const char* format, const char* value, bool printZero) {
  PutCtrlValue(dialog, id, format, 'c', value, printZero);
}

bool GetCtrlValue(QWidget* control, int length, const char* format, char code, void* value) {
  if (!control) return false;
  // The text is cut before parsing, so characters past the length never reach ReadValueText; a
  // missing control returns false and leaves the variable untouched.
  return ReadValueText(ui::ToUtf8(ControlText(control).left(length)), -1, format, code, value);
}

bool GetCtrlValue(QWidget* control, const char* format, char code, void* value) {
  return GetCtrlValue(control, kDefaultValueLength, format, code, value);
}

bool CheckNotEmpty(QWidget* control, const std::string& text, bool report, const std::string& message) {
  if (!text.empty()) return true;
  // With an empty message no box appears even when report is set; empty text returns false either
  // way.
  if (report && !message.empty()) {
    ShowMessageText(message, std::string(), control);
    if (control) control->setFocus();
  }
  return false;
}

void GetWindowSize(const QWidget* window, int& width, int& height) {
  // A null window reports 0 by 0, the size of an empty QRect; frameGeometry includes the window
  // frame.
  const QRect frame = window ? window->frameGeometry() : QRect();
  width = frame.width();
  height = frame.height();
}

void MoveWindowRel(QWidget* window, QWidget* reference, int dx, int dy, int dw, int dh, bool repaint,
                   bool hideWhileMoving) {
  if (!window) return;
  const QRect frame = window->geometry();
  if (reference && (dx || dy || dw || dh)) {
    // The window's top-left corner is mapped through global coordinates into the reference's
    // coordinates, and the offsets are added to that. For example, a corner at (10, 20) with dx 5
    // is placed at (15, 20). With all four deltas zero nothing moves.
    const QPoint corner = reference->mapFromGlobal(window->mapToGlobal(QPoint(0, 0)));
    if (hideWhileMoving) window->hide();
    window->setGeometry(corner.x() + dx, corner.y() + dy, frame.width() + dw, frame.height() + dh);
    if (hideWhileMoving) window->show();
  } else if (!reference && (dw || dh)) {
    window->resize(frame.width() + dw, frame.height() + dh);
  }
  if (repaint) window->update();
}

void ArrangeWindows(std::span<QWidget* const> windows, QWidget* target, int margin, bool repaint) {
  if (!target) return;
  int bottom = 0;
  for (QWidget* w : windows) {
    // Each window's bottom-left corner is mapped into the target's coordinates and the lowest one
    // wins. For example, bottoms at 120 and 200 with margin 10 give height 210. Null windows are
    // skipped; with none, the height is just the margin.
    if (w) bottom = std::max(bottom, target->mapFromGlobal(w->mapToGlobal(QPoint(0, w->height()))).y());
  }
  target->resize(target->width(), bottom + margin);
  if (repaint) target->update();
}

bool ShowDlgItem(QWidget* dialog, int id, bool show) {
  QWidget* item = DialogItem(dialog, id);
  if (!item) return false;
  item->setVisible(show);
  return true;
}

bool EnableDlgItem(QWidget* dialog, int id, bool enable) {
  QWidget* item = DialogItem(dialog, id);
  if (!item) return false;
  item->setEnabled(enable);
  return true;
}

TLogFont InitLogFont(int height, int weight, int charSet, bool italic, int faceStringId) {
  // Starts from TLogFont's default face; the string table replaces it only for a non-zero id.
  TLogFont font = shell::InitLogFont(height, weight, charSet, italic, TLogFont{}.face);
  if (faceStringId != 0) font.face = LoadString(faceStringId);
  return font;
}

bool ChooseFontDlg(QWidget* parent, TLogFont& font) {
  // Converting at 72 dpi both ways keeps the LOGFONT height in points.
  constexpr int kPointsDpi = 72;  // the dialog works in points
  const std::optional<QFont> chosen = ui::RunFontDialog(ui::FontInUse(font, kPointsDpi), parent);
  if (!chosen) return false;
  font = ui::LogFontOf(*chosen, kPointsDpi, font);
  return true;
}

bool ChooseColorDlg(QWidget* parent, QColor& color) {
  // The static initialiser runs once per process, so the custom colours are set before the first
  // dialog and never reset; later changes made in the dialog are kept.
  static const bool customColorsSet = [] {
    QColorDialog::setCustomColor(0, QColor(1, 1, 1));
    // Slots 1 to 15 get greys 16 to 240; for example, slot 3 is RGB 48, 48, 48.
    for (int k = 1; k < 16; ++k) QColorDialog::setCustomColor(k, QColor(16 * k, 16 * k, 16 * k));
    return true;
  }();
  (void)customColorsSet;
  // On cancel the colour is left unchanged and false is returned.
  const std::optional<QColor> chosen = ui::RunColorDialog(color, parent);
  if (!chosen) return false;
  color = *chosen;
  return true;
}

bool ShowHelp(int) { return false; }

}  // namespace shell
