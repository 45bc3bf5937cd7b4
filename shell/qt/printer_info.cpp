#include "shell/qt/printer_info.h"

#include <QFileInfo>
#include <QGuiApplication>
#include <QPageLayout>
#include <QPageSize>
#include <QPaintDevice>
#include <QPrinter>
#include <QScreen>
#include <QWidget>
#include <algorithm>

#include "shell/core/print_file.h"
#include "shell/qt/qt_text.h"

namespace ui {

bool HasPrinter(const QPrinter& printer) { return printer.isValid(); }

shell::TPaperInfo PaperInfoOf(const QPrinter& printer) {
  const QPageLayout layout = printer.pageLayout();
  shell::TPaperInfo paper;
  paper.paperCode = layout.pageSize().windowsId();
  paper.orientation = layout.orientation() == QPageLayout::Landscape ? 2 : 1;
  const QSizeF size = layout.pageSize().size(QPageSize::Millimeter);
  paper.paperWidthTenths = static_cast<int>(size.width() * 10.0);
  paper.paperLengthTenths = static_cast<int>(size.height() * 10.0);
  return paper;
}

shell::TDeviceScale DeviceScaleOf(const QPaintDevice& device) {
  return shell::MakeDeviceScale(device.widthMM(), device.heightMM(), device.width(), device.height(),
                                device.logicalDpiY());
}

shell::TDeviceScale ScreenScaleOf(const QWidget& widget) {
  const QScreen* screen = widget.screen();
  if (!screen) screen = QGuiApplication::primaryScreen();
  if (!screen) return DeviceScaleOf(widget);
  const QSize pixels = screen->geometry().size();
  const QSizeF mm = screen->physicalSize();
  return shell::MakeDeviceScale(qRound(mm.width()), qRound(mm.height()), pixels.width(), pixels.height(),
                                widget.logicalDpiY());
}

QMarginsF MinimumMarginsMm(const QPrinter& printer) {
  QPageLayout layout = printer.pageLayout();
  layout.setUnits(QPageLayout::Millimeter);
  return layout.minimumMargins();
}

void PreparePrintJob(QPrinter& printer, const std::string& reportPath, int pageCount) {
  // Every print starts from the whole report: the printer keeps the range of the last print.
  printer.setPrintRange(QPrinter::AllPages);
  printer.setFromTo(1, std::max(1, pageCount));
  // The file suggested last: a file name that is still this one was not chosen by the user.
  static QString lastSuggestion;
  printer.setDocName(ToQString(shell::PrintJobName(reportPath)));
  if (printer.outputFormat() != QPrinter::PdfFormat) return;
  const QString current = printer.outputFileName();
  if (!current.isEmpty() && current != lastSuggestion) return;
  // Absolute: Qt's dialog takes a relative file as one of the home directory, and a report
  // opened by a relative name (a relative data directory) lies below the current one.
  lastSuggestion = QFileInfo(ToQString(shell::PdfBesideReport(reportPath))).absoluteFilePath();
  printer.setOutputFileName(lastSuggestion);
}

}  // namespace ui
