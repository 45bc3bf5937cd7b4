#pragma once
#include <QFont>
#include <QFontMetrics>
#include <QPainter>
#include <array>

#include "shell/core/canvas.h"
#include "shell/core/font_fitting.h"
#include "shell/core/log_font.h"

namespace ui {

// The five fonts of a result window made for one device.
struct TDeviceFonts {
  std::array<QFont, shell::kViewFontCount> fonts;
  // The LOGFONTs made for a device of that LOGPIXELSY.
  TDeviceFonts(const shell::TViewFonts& logFonts, int logPixelsY);
  // The font of a markup number: 3 and 4 share the small font, 5 is the symbol font.
  const QFont& ForMarkup(int font) const;
};

// The line renderer's canvas on a QPainter: GDI draws text from the top of its cell, Qt from
// the baseline, so text goes to y + ascent of the selected font.
class TQtCanvas : public shell::TCanvas {
 public:
  TQtCanvas(QPainter& painter, const TDeviceFonts& fonts, QPaintDevice* device);
  void SelectFont(int font) override;
  void Text(int x, int y, std::u32string_view text) override;
  void Line(int x1, int y1, int x2, int y2) override;

 private:
  QPainter& painter_;
  const TDeviceFonts& fonts_;
  QPaintDevice* device_;
  int ascent_ = 0;
};

// Text metrics of fonts on a device (a printer, a pixmap or a widget).
class TQtMeasurer : public shell::TFontMeasurer {
 public:
  explicit TQtMeasurer(QPaintDevice* device) : device_(device) {}
  int LogPixelsY() const override;
  shell::TFontMetrics Measure(const shell::TLogFont& font, int pixelHeight) override;

 private:
  QPaintDevice* device_;
};

// Metrics of one font on a device, and the line metrics of a set of fonts.
shell::TFontMetrics MeasureFont(const QFont& font, QPaintDevice* device);
shell::TLineMetrics LineMetricsOf(const TDeviceFonts& fonts, QPaintDevice* device);

}  // namespace ui
