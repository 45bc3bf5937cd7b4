#pragma once
#include <QBrush>
#include <QColor>
#include <QFont>
#include <QPen>

#include "shell/core/gdi_dumps.h"
#include "shell/core/log_font.h"

namespace ui {

// A font for a device of the given LOGPIXELSY: pixel size MulDiv(dpi, |height|, 72), fixed
// pitch and the typewriter style hint, weight, italic, underline, strike-out and face. The
// character set, precisions and quality have no Qt counterpart.
QFont MakeQFont(const shell::TLogFont& font, int logPixelsY);
// The font that is drawn for the LOGFONT, as a font dialog is to start on it: the family and
// style that the system resolved the face to ("Courier New" may become another family), its
// height as a point size, underline and strike-out.
QFont FontInUse(const shell::TLogFont& font, int logPixelsY);
// The LOGFONT of a chosen font, its height in points (negative).
shell::TLogFont LogFontOf(const QFont& font, int logPixelsY, const shell::TLogFont& base = {});

// COLORREF (0x00BBGGRR) and QColor.
QColor ColorOf(int colorRef);
int ColorRefOf(const QColor& color);

QPen PenOf(const shell::TLogPen& pen);
shell::TLogPen LogPenOf(const QPen& pen);
QBrush BrushOf(const shell::TLogBrush& brush);
shell::TLogBrush LogBrushOf(const QBrush& brush);

}  // namespace ui
