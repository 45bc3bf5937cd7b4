#pragma once
#include "shell/core/paper.h"

namespace shell {

// Size and resolution of a device (screen or printer): HORZSIZE/VERTSIZE, HORZRES/VERTRES,
// their ratios and LOGPIXELSY.
struct TDeviceScale {
  int widthMm = 0;
  int heightMm = 0;
  int widthPx = 0;
  int heightPx = 0;
  float pxPerMmX = 1.0f;
  float pxPerMmY = 1.0f;
  int logPixelsY = 1;
};

// The scale of a device with the given sizes; without a device (no printer) 1.0, 1.0 and 1.
TDeviceScale MakeDeviceScale(int widthMm, int heightMm, int widthPx, int heightPx, int logPixelsY);

// Margins and header and footer distances of a result window, in mm.
struct TPageSettings {
  int marginLeft = 30;
  int marginRight = 10;
  int marginTop = 25;
  int marginBottom = 25;
  int headerDistance = 15;
  int footerDistance = 15;
};

// Offsets and positions in mm from the printable area's corner; sizes in device pixels.
struct TPageGeometry {
  int leftOffset = 0;
  int rightOffset = 0;
  int topOffset = 0;
  int bottomOffset = 0;
  int headerPosition = 0;
  int footerPosition = 0;
  int printableWidth = 0;   // printer pixels
  int printableHeight = 0;  // printer pixels
  int paperWidthOnScreen = 0;  // screen pixels
};

// Where the lines of a printed page stand, in device pixels from the printer page's top: the
// body as the margins give it, the top of the header line and the bottom of the footer line
// (far outside the page when there is none).
struct TPageBand {
  int bodyTop = 0;
  int headerTop = -(1 << 28);
  int footerBottom = 1 << 28;
};

// The body's top and height on a page whose lines are `lineHeight` high: inside the margins,
// below the header line and above the footer line, so that neither prints over the body.
struct TBodyArea {
  int top = 0;
  int height = 0;
};
TBodyArea BodyArea(const TPageBand& band, int bodyHeight, int lineHeight);

// The printable area is taken as centred on the paper: half of the difference between paper
// and printer page goes to each side.
TPageGeometry CalcPageSize(const TPaperSize& paper, const TPageSettings& settings, const TDeviceScale& printer,
                           const TDeviceScale& screen);

}  // namespace shell
