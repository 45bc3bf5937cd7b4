#include "shell/qt/printer_info.h"

#include <QPageLayout>
#include <QPageSize>
#include <QPaintDevice>
#include <QPrinter>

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

QMarginsF MinimumMarginsMm(const QPrinter& printer) {
  QPageLayout layout = printer.pageLayout();
  layout.setUnits(QPageLayout::Millimeter);
  return layout.minimumMargins();
}

}  // namespace ui
