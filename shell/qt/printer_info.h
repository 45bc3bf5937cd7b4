#pragma once
#include <QMarginsF>
#include <string>

#include "shell/core/page_geometry.h"
#include "shell/core/paper.h"

class QPrinter;
class QPaintDevice;
class QWidget;

namespace ui {

// "A printer is installed": the printer can print (with no printer installed Qt prints into
// a PDF file, and that counts).
bool HasPrinter(const QPrinter& printer);

// The DEVMODE fields of the printer's page layout: the Windows paper code and orientation.
shell::TPaperInfo PaperInfoOf(const QPrinter& printer);

// HORZSIZE, VERTSIZE, HORZRES, VERTRES and LOGPIXELSY of a device.
shell::TDeviceScale DeviceScaleOf(const QPaintDevice& device);

// The scale of the whole screen that shows the widget (its size in pixels and in whole
// millimetres), so that it does not change with the size of a window on it.
shell::TDeviceScale ScreenScaleOf(const QWidget& widget);

// The printer's smallest margins in mm (its physical printable offsets).
QMarginsF MinimumMarginsMm(const QPrinter& printer);

// Before a print of the report at `reportPath`: the job is named by the report's file name,
// and a printer that prints into a file is given the PDF beside the report, as an absolute
// path, unless the user chose a file of their own in an earlier print. A real printer keeps
// printing to itself (naming a file would turn it into a file printer). The range offered is the whole report,
// pages 1 to `pageCount`, whatever the last print asked for.
void PreparePrintJob(QPrinter& printer, const std::string& reportPath, int pageCount);

}  // namespace ui
