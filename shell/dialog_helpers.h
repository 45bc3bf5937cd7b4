#pragma once
// Helpers of the dialogs: value transfer between controls and variables, input checks,
// window geometry, fonts and colours.
#include <QFont>
#include <QColor>
#include <cstdint>
#include <span>
#include <string>

#include "shell/core/log_font.h"

class QWidget;

namespace shell {

// The value, printed with the format, as the control's text (a label, an edit or a button);
// nothing happens without a control. Each form also takes the dialog and the control's id.
void PutCtrlValue(QWidget* control, const char* format, char code, const void* value, bool printZero = false);
void PutCtrlValue(QWidget* dialog, int id, const char* format, char code, const void* value, bool printZero = false);
void PutCtrlShort(QWidget* control, const char* format, const int16_t* value, bool printZero = false);
void PutCtrlShort(QWidget* dialog, int id, const char* format, const int16_t* value, bool printZero = false);
void PutCtrlInt(QWidget* control, const char* format, const int32_t* value, bool printZero = false);
void PutCtrlInt(QWidget* dialog, int id, const char* format, const int32_t* value, bool printZero = false);
void PutCtrlFloat(QWidget* control, const char* format, const float* value, bool printZero = false);
void PutCtrlFloat(QWidget* dialog, int id, const char* format, const float* value, bool printZero = false);
void PutCtrlDouble(QWidget* control, const char* format, const double* value, bool printZero = false);
void PutCtrlDouble(QWidget* dialog, int id, const char* format, const double* value, bool printZero = false);
void PutCtrlChar(QWidget* control, const char* format, const char* value, bool printZero = false);
void PutCtrlChar(QWidget* dialog, int id, const char* format, const char* value, bool printZero = false);

// Reads at most `length` characters of the control's text into the value (254 without a
// length); true when a value was read, the variable keeping its value otherwise.
bool GetCtrlValue(QWidget* control, int length, const char* format, char code, void* value);
bool GetCtrlValue(QWidget* control, const char* format, char code, void* value);

// The control's child of a dialog by its id (objectName); null when there is none.
QWidget* DialogItem(QWidget* dialog, int id);

// True for a non-empty text; otherwise, with report and a message, an information box owned
// by the control (no caption) and the focus to the control.
bool CheckNotEmpty(QWidget* control, const std::string& text, bool report, const std::string& message);

void GetWindowSize(const QWidget* window, int& width, int& height);
// Moves the window to its place in the reference's client area + (dx, dy) and resizes it by
// (dw, dh); without a reference only a size change applies.
void MoveWindowRel(QWidget* window, QWidget* reference, int dx, int dy, int dw, int dh, bool repaint = true,
                   bool hideWhileMoving = false);
// Gives the target the height that reaches the lowest bottom edge of the windows plus margin.
void ArrangeWindows(std::span<QWidget* const> windows, QWidget* target, int margin, bool repaint = true);
bool ShowDlgItem(QWidget* dialog, int id, bool show);
bool EnableDlgItem(QWidget* dialog, int id, bool enable);

// A LOGFONT as the dialogs start it, its face from a string id (0: the face stays).
TLogFont InitLogFont(int height, int weight, int charSet, bool italic, int faceStringId);

// The font dialog started from the LOGFONT (height in points); on OK the chosen font is
// copied back and the result is true.
bool ChooseFontDlg(QWidget* parent, TLogFont& font);
// The colour dialog with the program's 16 custom colours (set on first use: RGB 1,1,1 and the
// greys 16 to 240 in steps of 16); on OK the colour is replaced by the chosen one.
bool ChooseColorDlg(QWidget* parent, QColor& color);

// The help of a context: there is no help file, so nothing opens.
bool ShowHelp(int contextId);

}  // namespace shell
