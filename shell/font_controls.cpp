/*
 * Builds dialog controls that carry their resource id as objectName and an optional font, and
 * turns edit keys and focus changes into Notify signals for the dialog. Every constructor goes
 * through Identify. TFontEdit reports focus and navigation keys; TNotifyEdit also reports typed
 * characters and changes when focus leaves. TFontListBox moves its selection with the wheel.
 */
#include "shell/font_controls.h"

#include <QKeyEvent>
#include <QWheelEvent>

#include "shell/scroll_wheel.h"

namespace shell {
namespace {

// The decimal id set as objectName is what DialogItem and Id() use to find the control.
void Identify(QWidget* control, int id, const QFont* font) {
  control->setObjectName(QString::number(id));
  ApplyControlFont(control, font);
}

// The notification of a navigation key, 0 for other keys.
int KeyNotification(int key) {
  switch (key) {
    case Qt::Key_F3: return kKeyF3;
    case Qt::Key_F4: return kKeyF4;
    case Qt::Key_F5: return kKeyF5;
    case Qt::Key_F6: return kKeyF6;
    case Qt::Key_F7: return kKeyF7;
    case Qt::Key_F8: return kKeyF8;
    case Qt::Key_Down: return kKeyDown;
    case Qt::Key_Up: return kKeyUp;
    case Qt::Key_PageUp: return kKeyPageUp;
    case Qt::Key_PageDown: return kKeyPageDown;
    case Qt::Key_Delete: return kKeyDelete;
    default: return 0;
  }
}

}  // namespace

int ApplyControlFont(QWidget* control, const QFont* font) {
  if (!font) return 0;
  control->setFont(*font);
  control->update();
  return 1;
}

TFontButton::TFontButton(QWidget* parent, int id, const QFont* font) : QPushButton(parent) { Identify(this, id, font); }

TFontComboBox::TFontComboBox(QWidget* parent, int id, int, const QFont* font) : QComboBox(parent) {
  setEditable(false);
  Identify(this, id, font);
}

TFontCheckBox::TFontCheckBox(QWidget* parent, int id, QGroupBox*, const QFont* font) : QCheckBox(parent) {
  Identify(this, id, font);
}

TFontStatic::TFontStatic(QWidget* parent, int id, const QFont* font) : QLabel(parent) { Identify(this, id, font); }

TFontEdit::TFontEdit(QWidget* parent, int id, int textLimit, const QFont* font) : QLineEdit(parent) {
  // A zero or negative limit leaves QLineEdit's own maximum length.
  if (textLimit > 0) setMaxLength(textLimit);
  Identify(this, id, font);
}

TFontEdit::TFontEdit(QWidget* parent, int id, const QString& text, int x, int y, int w, int h, int textLimit,
                     const QFont* font)
    : TFontEdit(parent, id, textLimit, font) {
  // Delegation has already set the limit, so a longer text is cut to textLimit characters here.
  setText(text);
  setGeometry(x, y, w, h);
}

void TFontEdit::keyPressEvent(QKeyEvent* event) {
  const int message = KeyNotification(event->key());
  // Keys that map to 0 get normal editing; other mapped keys skip QLineEdit, so Up or PageDown
  // never move the cursor.
  if (message == 0) {
    QLineEdit::keyPressEvent(event);
    return;
  }
  // Delete is applied before Notify, so the dialog sees the text after the deletion.
  if (message == kKeyDelete) QLineEdit::keyPressEvent(event);
  emit Notify(message, Id());
}

void TFontEdit::focusInEvent(QFocusEvent* event) {
  QLineEdit::focusInEvent(event);
  // A disabled edit that gets focus sends nothing.
  if (isEnabled()) emit Notify(kEditFocused, Id());
}

TNotifyEdit::TNotifyEdit(QWidget* parent, int id, int textLimit, const QFont* font, bool alwaysNotify)
    : TFontEdit(parent, id, textLimit, font), alwaysNotify_(alwaysNotify) {}

void TNotifyEdit::keyPressEvent(QKeyEvent* event) {
  TFontEdit::keyPressEvent(event);
  // Runs after the base handler, so the character is already in the text; only a printable first
  // character counts, so Backspace, Tab and navigation keys send no kEditChar.
  if (isEnabled() && !event->text().isEmpty() && event->text().at(0).isPrint()) emit Notify(kEditChar, Id());
}

void TNotifyEdit::focusOutEvent(QFocusEvent* event) {
  TFontEdit::focusOutEvent(event);
  // isModified is set only by user edits; clearing it afterwards means each change is reported
  // once, at the first focus loss after it.
  if (isModified() || alwaysNotify_) emit Notify(kEditChanged, Id());
  setModified(false);
}

TFontRadioButton::TFontRadioButton(QWidget* parent, int id, const QFont* font) : QRadioButton(parent) {
  Identify(this, id, font);
}

TFontGroupBox::TFontGroupBox(QWidget* parent, int id, const QFont* font) : QGroupBox(parent) {
  Identify(this, id, font);
}

TFontListBox::TFontListBox(QWidget* parent, int id, int step, const QFont* font)
    : QListWidget(parent), step_(step) {
  Identify(this, id, font);
}

void TFontListBox::wheelEvent(QWheelEvent* event) {
  // The vertical wheel delta and the step go to ListWheelSelect instead of scrolling the list;
  // accepting the event keeps it from reaching the parent.
  ListWheelSelect(this, step_, event->angleDelta().y());
  event->accept();
}

}  // namespace shell
