/*
 * Translates between Windows-style drawing records (fonts, COLORREFs, pens and brushes) and their
 * Qt counterparts, each pair of functions going one way and back.
 */
#include "shell/qt/qt_fonts.h"

#include <QFontInfo>
#include <cstdlib>

namespace ui {

QFont MakeQFont(const shell::TLogFont& font, int logPixelsY) {
  QFont qfont(QString::fromUtf8(font.face.c_str()));
  // For example dpi 96 and height -12 give MulDiv(96, 12, 72) = 16 pixels; a result below 1
  // becomes 1.
  qfont.setPixelSize(std::max(1, shell::MulDiv(logPixelsY, std::abs(font.height), 72)));
  qfont.setFixedPitch(true);
  qfont.setStyleHint(QFont::TypeWriter);
  // A weight below 1 means the normal 400, and weights are capped at 1000.
  qfont.setWeight(static_cast<QFont::Weight>(font.weight < 1 ? 400 : std::min(font.weight, 1000)));
  qfont.setItalic(font.italic);
  qfont.setUnderline(font.underline);
  qfont.setStrikeOut(font.strikeOut);
  return qfont;
}

QFont FontInUse(const shell::TLogFont& font, int logPixelsY) {
  const QFontInfo resolved(MakeQFont(font, logPixelsY));
  // The dialog's font starts from what the system actually resolved, not from the requested face,
  // and its point size is the absolute height, at least 1.
  QFont inUse(resolved.family());
  inUse.setStyleName(resolved.styleName());
  inUse.setPointSize(std::max(1, std::abs(font.height)));
  inUse.setUnderline(font.underline);
  inUse.setStrikeOut(font.strikeOut);
  return inUse;
}

shell::TLogFont LogFontOf(const QFont& font, int logPixelsY, const shell::TLogFont& base) {
  shell::TLogFont log = base;
  int points = font.pointSize();
  // A font sized in pixels has no point size, so points are derived from pixels: 16 px at dpi 96
  // give 12.
  if (points <= 0) points = shell::MulDiv(font.pixelSize(), 72, logPixelsY);
  log.height = -std::max(1, points);
  log.weight = static_cast<int>(font.weight());
  log.italic = font.italic();
  log.underline = font.underline();
  log.strikeOut = font.strikeOut();
  log.face = font.family().toStdString();
  return log;
}

// Red is the low byte: 0x0000FF gives pure red, 0xFF0000 pure blue.
QColor ColorOf(int colorRef) { return QColor(colorRef & 0xFF, (colorRef >> 8) & 0xFF, (colorRef >> 16) & 0xFF); }

int ColorRefOf(const QColor& color) { return color.red() | (color.green() << 8) | (color.blue() << 16); }

namespace {

// Windows pen styles 0 to 5: solid, dash, dot, dash-dot, dash-dot-dot, null.
constexpr Qt::PenStyle kPenStyles[] = {Qt::SolidLine, Qt::DashLine, Qt::DotLine, Qt::DashDotLine,
                                       Qt::DashDotDotLine, Qt::NoPen};

}  // namespace

QPen PenOf(const shell::TLogPen& pen) {
  // Styles beyond the table draw as a solid line.
  const Qt::PenStyle style = pen.style < 6 ? kPenStyles[pen.style] : Qt::SolidLine;
  QPen qpen(ColorOf(pen.color), pen.widthX, style);
  return qpen;
}

shell::TLogPen LogPenOf(const QPen& pen) {
  shell::TLogPen log;
  for (unsigned k = 0; k < 6; ++k) {
    // Only the six table styles map back, and the table holds each style once, so at most one
    // index matches.
    if (kPenStyles[k] == pen.style()) log.style = k;
  }
  log.widthX = pen.width();
  log.color = ColorRefOf(pen.color());
  return log;
}

QBrush BrushOf(const shell::TLogBrush& brush) {
  // Style 1 is the null brush and 2 a hatched one; any other style draws a solid brush.
  if (brush.style == 1) return QBrush(Qt::NoBrush);
  if (brush.style == 2) {
    // HS_HORIZONTAL, VERTICAL, FDIAGONAL, BDIAGONAL, CROSS, DIAGCROSS
    constexpr Qt::BrushStyle kHatches[] = {Qt::HorPattern, Qt::VerPattern, Qt::FDiagPattern,
                                           Qt::BDiagPattern, Qt::CrossPattern, Qt::DiagCrossPattern};
    // A hatch outside 0 to 5 falls back to horizontal lines.
    const int hatch = brush.hatch >= 0 && brush.hatch < 6 ? brush.hatch : 0;
    return QBrush(ColorOf(brush.color), kHatches[hatch]);
  }
  return QBrush(ColorOf(brush.color));
}

shell::TLogBrush LogBrushOf(const QBrush& brush) {
  shell::TLogBrush log;
  log.color = ColorRefOf(brush.color());
  switch (brush.style()) {
    case Qt::NoBrush: log.style = 1; break;
    case Qt::HorPattern: log.style = 2; log.hatch = 0; break;
    case Qt::VerPattern: log.style = 2; log.hatch = 1; break;
    case Qt::FDiagPattern: log.style = 2; log.hatch = 2; break;
    case Qt::BDiagPattern: log.style = 2; log.hatch = 3; break;
    case Qt::CrossPattern: log.style = 2; log.hatch = 4; break;
    case Qt::DiagCrossPattern: log.style = 2; log.hatch = 5; break;
    // Any other Qt style, solid included, becomes style 0.
    default: log.style = 0; break;
  }
  return log;
}

}  // namespace ui
