#pragma once
#include <QMarginsF>

#include "shell/core/page_geometry.h"
#include "shell/core/paper.h"

class QPrinter;
class QPaintDevice;

namespace ui {

// "A printer is installed": the printer can print (with no printer installed Qt prints into
// a PDF file, and that counts).
bool HasPrinter(const QPrinter& printer);

// The DEVMODE fields of the printer's page layout: the Windows paper code and orientation.
shell::TPaperInfo PaperInfoOf(const QPrinter& printer);

// HORZSIZE, VERTSIZE, HORZRES, VERTRES and LOGPIXELSY of a device.
shell::TDeviceScale DeviceScaleOf(const QPaintDevice& device);

// The printer's smallest margins in mm (its physical printable offsets).
QMarginsF MinimumMarginsMm(const QPrinter& printer);

}  // namespace ui
