/*
 * Converts paper size, margins and device metrics into page layout numbers. It derives device
 * scales in pixels per mm, the body's place between the header and footer lines, and margin
 * offsets measured from a printable area taken as centred on the paper.
 */
#include "shell/core/page_geometry.h"

#include <algorithm>

namespace shell {

TDeviceScale MakeDeviceScale(int widthMm, int heightMm, int widthPx, int heightPx, int logPixelsY) {
  TDeviceScale scale;
  scale.widthMm = widthMm;
  scale.heightMm = heightMm;
  scale.widthPx = widthPx;
  scale.heightPx = heightPx;
  // Without a size in mm the ratios stay 1.0 and logPixelsY stays 1, so there is no division by
  // zero.
  if (widthMm > 0 && heightMm > 0) {
    scale.pxPerMmX = static_cast<float>(widthPx) / static_cast<float>(widthMm);
    scale.pxPerMmY = static_cast<float>(heightPx) / static_cast<float>(heightMm);
    scale.logPixelsY = logPixelsY;
  }
  return scale;
}

TBodyArea BodyArea(const TPageBand& band, int bodyHeight, int lineHeight) {
  TBodyArea area;
  // With bodyTop 100, headerTop 80 and lineHeight 30, top is 110, below the header line. A height
  // that would be negative becomes 0.
  area.top = std::max(band.bodyTop, band.headerTop + lineHeight);
  const int bottom = std::min(band.bodyTop + bodyHeight, band.footerBottom - lineHeight);
  area.height = std::max(0, bottom - area.top);
  return area;
}

TPageGeometry CalcPageSize(const TPaperSize& paper, const TPageSettings& settings, const TDeviceScale& printer,
                           const TDeviceScale& screen) {
  TPageGeometry page;
  page.paperWidthOnScreen = static_cast<int>(static_cast<float>(paper.width) * screen.pxPerMmX + 0.5f);
  const int d = paper.width - printer.widthMm;
  const int half = d / 2;
  page.leftOffset = settings.marginLeft - half;
  // Integer halving gives the odd millimetre to the right side: d 5 gives half 2, so leftOffset is
  // the margin minus 2 and rightOffset the margin minus 3.
  page.rightOffset = settings.marginRight + half - d;
  const int e = paper.height - printer.heightMm;
  const int h = e / 2;
  page.topOffset = settings.marginTop - h;
  page.bottomOffset = settings.marginBottom + h - e;
  page.headerPosition = settings.headerDistance - h;
  page.footerPosition = paper.height - settings.footerDistance - h;
  page.printableWidth = static_cast<int>(
      static_cast<float>(paper.width - settings.marginLeft - settings.marginRight) * printer.pxPerMmX);
  page.printableHeight = static_cast<int>(
      static_cast<float>(paper.height - settings.marginTop - settings.marginBottom) * printer.pxPerMmY);
  return page;
}

}  // namespace shell
