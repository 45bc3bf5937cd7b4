#pragma once
// Controls that carry a font chosen by their dialog (none: they keep the dialog's font) and
// apply it when they are made; each control's objectName is its resource id.
#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>

namespace shell {

// Notifications of the edit controls to their dialog (message number, the control's id).
enum EditNotification {
  kEditChanged = 1134,     // a notifying edit lost the focus after a change
  kEditFocused = 1135,     // an enabled edit got the focus
  kKeyF7 = 1234, kKeyF8 = 1235, kKeyF5 = 1236, kKeyF6 = 1237,
  kKeyDown = 1238, kKeyUp = 1239, kKeyPageUp = 1240, kKeyPageDown = 1241,
  kEditChar = 1242,        // a notifying edit received a character
  kKeyF3 = 1243, kKeyF4 = 1244, kKeyDelete = 1245,
};

// Applies a font to a control when one is given; 0 for none.
int ApplyControlFont(QWidget* control, const QFont* font);

class TFontButton : public QPushButton {
 public:
  TFontButton(QWidget* parent, int id, const QFont* font = nullptr);
  int SetFont(const QFont* font) { return ApplyControlFont(this, font); }
};

// A drop-down list (not editable); textLimit is kept for the items' length.
class TFontComboBox : public QComboBox {
 public:
  TFontComboBox(QWidget* parent, int id, int textLimit = 0, const QFont* font = nullptr);
  int SetFont(const QFont* font) { return ApplyControlFont(this, font); }
};

class TFontCheckBox : public QCheckBox {
 public:
  TFontCheckBox(QWidget* parent, int id, QGroupBox* group = nullptr, const QFont* font = nullptr);
};

class TFontStatic : public QLabel {
 public:
  TFontStatic(QWidget* parent, int id, const QFont* font = nullptr);
  int SetFont(const QFont* font) { return ApplyControlFont(this, font); }
};

// An edit that tells its dialog about focus and navigation keys through Notify: F3 to F8,
// the arrows up and down and the page keys are not processed by the edit; Delete is, and the
// dialog hears of it afterwards.
class TFontEdit : public QLineEdit {
  Q_OBJECT
 public:
  TFontEdit(QWidget* parent, int id, int textLimit = 0, const QFont* font = nullptr);
  // Made in code at a place of its own; a multi-line edit has no counterpart here.
  TFontEdit(QWidget* parent, int id, const QString& text, int x, int y, int w, int h, int textLimit,
            const QFont* font = nullptr);
  int SetFont(const QFont* font) { return ApplyControlFont(this, font); }
  int Id() const { return objectName().toInt(); }

 signals:
  void Notify(int message, int id);

 protected:
  void keyPressEvent(QKeyEvent* event) override;
  void focusInEvent(QFocusEvent* event) override;
};

// The edit that also reports a changed text when it loses the focus (always with
// alwaysNotify) and every character typed.
class TNotifyEdit : public TFontEdit {
 public:
  TNotifyEdit(QWidget* parent, int id, int textLimit = 0, const QFont* font = nullptr, bool alwaysNotify = false);

 protected:
  void keyPressEvent(QKeyEvent* event) override;
  void focusOutEvent(QFocusEvent* event) override;

 private:
  bool alwaysNotify_;
};

class TFontRadioButton : public QRadioButton {
 public:
  TFontRadioButton(QWidget* parent, int id, const QFont* font = nullptr);
  int SetFont(const QFont* font) { return ApplyControlFont(this, font); }
};

class TFontGroupBox : public QGroupBox {
 public:
  TFontGroupBox(QWidget* parent, int id, const QFont* font = nullptr);
  int SetFont(const QFont* font) { return ApplyControlFont(this, font); }
};

// A list whose wheel moves the selection by a step.
class TFontListBox : public QListWidget {
 public:
  TFontListBox(QWidget* parent, int id, int step = 1, const QFont* font = nullptr);
  int SetFont(const QFont* font) { return ApplyControlFont(this, font); }

 protected:
  void wheelEvent(QWheelEvent* event) override;

 private:
  int step_;
};

}  // namespace shell
