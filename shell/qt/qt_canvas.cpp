/*
 * Draws and measures report text on a Qt paint device: TDeviceFonts holds the window's fonts sized
 * for one device, TQtCanvas draws with them through a painter, and the measuring functions read
 * metrics on that same device so layout and drawing agree.
 */
#include "shell/qt/qt_canvas.h"

#include "shell/qt/qt_fonts.h"
#include "shell/qt/qt_text.h"

namespace ui {

TDeviceFonts::TDeviceFonts(const shell::TViewFonts& logFonts, int logPixelsY) {
  // Each font is sized from this device's dpi, so one set is needed per device.
  for (size_t k = 0; k < fonts.size(); ++k) fonts[k] = MakeQFont(logFonts[k], logPixelsY);
}

const QFont& TDeviceFonts::ForMarkup(int font) const {
  switch (font) {
    case 1: return fonts[shell::kBoldFont];
    case 2: return fonts[shell::kItalicFont];
    case 3: case 4: return fonts[shell::kSmallFont];
    case 5: return fonts[shell::kSymbolFont];
    default: return fonts[shell::kNormalFont];
  }
}

TQtCanvas::TQtCanvas(QPainter& painter, const TDeviceFonts& fonts, QPaintDevice* device)
    : painter_(painter), fonts_(fonts), device_(device) {
  // Selecting font 0 at once sets the painter's font and ascent_, so Text works before any
  // SelectFont call.
  SelectFont(0);
}

void TQtCanvas::SelectFont(int font) {
  const QFont& qfont = fonts_.ForMarkup(font);
  painter_.setFont(qfont);
  // The ascent is measured on the device itself, as screen and printer resolutions differ.
  ascent_ = QFontMetrics(qfont, device_).ascent();
}

void TQtCanvas::Text(int x, int y, std::u32string_view text) { painter_.drawText(x, y + ascent_, ToQString(text)); }

void TQtCanvas::Line(int x1, int y1, int x2, int y2) { painter_.drawLine(x1, y1, x2, y2); }

int TQtMeasurer::LogPixelsY() const { return device_->logicalDpiY(); }

shell::TFontMetrics TQtMeasurer::Measure(const shell::TLogFont& font, int pixelHeight) {
  QFont qfont = MakeQFont(font, LogPixelsY());
  // The requested pixel height replaces the size taken from the dpi, and is at least 1.
  qfont.setPixelSize(std::max(1, pixelHeight));
  return MeasureFont(qfont, device_);
}

shell::TFontMetrics MeasureFont(const QFont& font, QPaintDevice* device) {
  const QFontMetrics metrics(font, device);
  // A negative leading is reported as 0.
  return {metrics.averageCharWidth(), metrics.height(), std::max(0, metrics.leading()), metrics.ascent()};
}

shell::TLineMetrics LineMetricsOf(const TDeviceFonts& fonts, QPaintDevice* device) {
  const shell::TFontMetrics normal = MeasureFont(fonts.fonts[shell::kNormalFont], device);
  // The symbol character is measured on the empty-set sign, the symbol font's 0xC6.
  const QFontMetrics symbol(fonts.fonts[shell::kSymbolFont], device);
  return shell::MakeLineMetrics(normal.averageCharWidth, normal.height, normal.externalLeading,
                                symbol.horizontalAdvance(QChar(0x2205)), symbol.height());
}

}  // namespace ui
