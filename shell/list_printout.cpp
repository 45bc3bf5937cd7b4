#include "shell/list_printout.h"

#include <QDir>
#include <QPainter>
#include <QPrinter>
#include <QTemporaryFile>
#include <QWidget>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <string_view>

#include "platform/files.h"
#include "shell/core/print_file.h"
#include "shell/qt/qt_canvas.h"
#include "shell/qt/qt_text.h"

namespace shell {

namespace {

// Writes `content` into the file at `path`, every write and the close checked. A regular file
// that could not be written whole is removed: a PDF cut short is worth less than none.
bool WriteWholeFile(const std::string& path, std::string_view content) {
  platform::FilePtr file = platform::OpenFile(path, "wb");
  if (!file) return false;
  const bool written = std::fwrite(content.data(), 1, content.size(), file.get()) == content.size();
  if (platform::CloseWrittenFile(file) && written) return true;
  // Never a device, nor the file that a link points to.
  std::error_code error;
  if (std::filesystem::symlink_status(path, error).type() == std::filesystem::file_type::regular) {
    platform::RemoveFile(path);
  }
  return false;
}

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
// So a print into a file goes into a temporary file first, and only a whole PDF is then
// written into the chosen file, every write checked. False when the drawing fails or the PDF
// does not reach the chosen file whole.
bool PrintChecked(QPrinter& printer, const std::function<bool()>& draw) {
  const QString chosen = printer.outputFileName();
  if (printer.outputFormat() != QPrinter::PdfFormat || chosen.isEmpty()) return draw();
  QTemporaryFile temporary(QDir::tempPath() + QStringLiteral("/print-XXXXXX.pdf"));
  if (!temporary.open()) return false;
  temporary.close();  // the name stays taken until the end; the printer opens the file itself
  printer.setOutputFileName(temporary.fileName());
  const bool drawn = draw();
  printer.setOutputFileName(chosen);
  std::string pdf;
  if (!drawn || !platform::ReadWholeFile(ui::ToUtf8(temporary.fileName()), pdf) || !IsWholePdf(pdf)) {
    RenewPdfWriter(printer);
    return false;
  }
  return WriteWholeFile(ui::ToUtf8(chosen), pdf);
}

}  // namespace

bool TListPrintout::Print(QPrinter& printer, const TPageRange& range) const {
  if (range.Empty()) return false;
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

bool TGraphPrintout::Print(QPrinter& printer) const {
  if (!window_) return false;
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
