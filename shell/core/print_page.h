#pragma once
#include <vector>

#include "shell/core/canvas.h"
#include "shell/core/line_store.h"
#include "shell/core/page_headers.h"

namespace shell {

// Everything the printout needs of the window, with positions in printer pixels.
struct TPrintJob {
  const LineStore* lines = nullptr;
  std::vector<int> pageStarts;  // FindPageStarts
  THeaderLines header;
  THeaderLines footer;
  bool numberAtTop = false;
  bool numberAtBottom = false;
  bool numberOnFirstPage = false;
  int firstPageNumber = 1;
  int leftOffset = 0;
  int topOffset = 0;
  int headerPosition = 0;
  int footerPosition = 0;

  int PageCount() const { return static_cast<int>(pageStarts.size()) - 1; }
};

// The pages a print dialog's range asks for, cut to 1..pageCount; empty when none is left.
struct TPageRange {
  int from = 1;
  int to = 0;
  bool Empty() const { return to < from; }
};
TPageRange CutPageRange(int from, int to, int pageCount);

// Width in device pixels of the rules of a printout at `dpi`: a quarter point at least, since
// one pixel of a 1200-dpi printer is a hairline that is hard to see on paper; one pixel where
// that is wider (the screen).
double PrintedRuleWidth(int dpi);

// Prints page `page` (from 1) of the job: header, body lines (tables closed at the page's top
// and bottom; from the top offset, or below the header line when that reaches lower) and
// footer. The canvas's fonts and pen are set up by the caller.
void PrintPage(TCanvas& canvas, const TPrintJob& job, const TLineMetrics& metrics, int page);

}  // namespace shell
