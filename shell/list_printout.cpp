#include "shell/list_printout.h"

#include <QPainter>
#include <QPrinter>
#include <QWidget>
#include <cerrno>
#include <functional>
#include <string>

#include "platform/file_in_place.h"
#include "platform/memory_file.h"
#include "platform/write_signals_held.h"
#include "shell/core/print_file.h"
#include "shell/qt/qt_canvas.h"
#include "shell/qt/qt_text.h"

namespace shell {

namespace {

// A new PDF writer for the printer, with every setting kept: Qt's writer, once a write of its
// file failed, writes nothing into any later file. A change of the PDF version makes the
// printer build a new writer that takes over its settings; the version is then put back.
void RenewPdfWriter(QPrinter& printer) {
  const QPrinter::PdfVersion version = printer.pdfVersion();
  printer.setPdfVersion(version == QPrinter::PdfVersion_1_4 ? QPrinter::PdfVersion_1_6 : QPrinter::PdfVersion_1_4);
  printer.setPdfVersion(version);
}

// Runs `draw` on the printer. Qt's PDF printer never tells that a write of its file failed (a
// full disk, a device that takes nothing): its file would end cut short, reported as printed.
// So a print into a file is drawn into a memory file first, and only a whole PDF then goes
// into the chosen file itself (WriteFileInPlace): a file that was there keeps its names,
// owner, mode and attributes, and holds either the whole new PDF or its old content.
TPrintOutcome PrintChecked(QPrinter& printer, const std::function<bool()>& draw) {
  const QString chosen = printer.outputFileName();
  if (printer.outputFormat() != QPrinter::PdfFormat || chosen.isEmpty()) return {draw()};
  const platform::MemoryFile drawing;
  if (!drawing.Valid()) return {};
  printer.setOutputFileName(ui::ToQString(drawing.Path()));
  bool drawn = false;
  {
    // The drawing obeys the file size limit too: past it, it fails instead of ending the program.
    const platform::WriteSignalsHeld held;
    drawn = draw();
  }
  printer.setOutputFileName(chosen);
  std::string pdf;
  if (!drawn || !drawing.Read(pdf) || !IsWholePdf(pdf)) {
    RenewPdfWriter(printer);
    // Qt tells no reason; a drawing that stopped at the file size limit has one.
    return {false, drawing.ReachedSizeLimit() ? EFBIG : 0};
  }
  const platform::TFileWrite written = platform::WriteFileInPlace(ui::ToUtf8(chosen), pdf);
  return {written.Ok(), written.error, written.damaged};
}

}  // namespace

TPrintOutcome TListPrintout::Print(QPrinter& printer, const TPageRange& range) const {
  if (range.Empty()) return {};
  return PrintChecked(printer, [&] { return Draw(printer, range); });
}

bool TListPrintout::Draw(QPrinter& printer, const TPageRange& range) const {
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

TPrintOutcome TGraphPrintout::Print(QPrinter& printer) const {
  if (!window_) return {};
  return PrintChecked(printer, [&] { return Draw(printer); });
}

bool TGraphPrintout::Draw(QPrinter& printer) const {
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
