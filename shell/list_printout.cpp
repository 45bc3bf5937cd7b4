#include "shell/list_printout.h"

#include <QPainter>
#include <QPrinter>
#include <QWidget>

#include "shell/qt/qt_canvas.h"

namespace shell {

bool TListPrintout::Print(QPrinter& printer, const TPageRange& range) const {
  if (range.Empty()) return false;
  QPainter painter;
  if (!painter.begin(&printer)) return false;
  const ui::TDeviceFonts fonts(fonts_, printer.logicalDpiY());
  const TLineMetrics metrics = ui::LineMetricsOf(fonts, &printer);
  painter.setPen(QPen(QBrush(Qt::black), PrintedRuleWidth(printer.logicalDpiX())));
  for (int page = range.from; page <= range.to; ++page) {
    if (page != range.from) printer.newPage();
    ui::TQtCanvas canvas(painter, fonts, &printer);
    PrintPage(canvas, job_, metrics, page);
  }
  return painter.end();
}

bool TGraphPrintout::Print(QPrinter& printer) const {
  if (!window_) return false;
  QPainter painter;
  if (!painter.begin(&printer)) return false;
  const QSize source = window_->size();
  const QRect page = painter.viewport();
  if (source.width() > 0 && source.height() > 0) {
    const double scale = std::min(static_cast<double>(page.width()) / source.width(),
                                  static_cast<double>(page.height()) / source.height());
    painter.scale(scale, scale);
    window_->render(&painter);
  }
  return painter.end();
}

}  // namespace shell
