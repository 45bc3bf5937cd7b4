/*
 * Prints one page of a result window's lines between a header and a footer, and provides the
 * page-range and rule-width helpers that a print loop uses. PrintPage takes the page's lines from
 * pageStarts and places them from the body top that BodyArea gives. It draws each line with
 * DrawLines, passing the page's first and last index so that tables are closed at the page's
 * edges.
 */
#include "shell/core/print_page.h"

#include <algorithm>

#include "shell/core/draw_lines.h"
#include "shell/core/page_geometry.h"

namespace shell {

TPageRange CutPageRange(int from, int to, int pageCount) {
  // A dialog that names no range (0, 0) means every page.
  if (from <= 0 && to <= 0) return {1, pageCount};
  // Otherwise each end is clamped: (0, 5) with 3 pages gives 1..3, and (4, 9) gives 4..3, which
  // Empty reports.
  return {std::max(1, from), std::min(pageCount, to)};
}

double PrintedRuleWidth(int dpi) {
  constexpr double kQuarterPointsPerInch = 72.0 * 4.0;
  // At 600 dpi the width is 600 / 288, about 2.08 pixels; at 96 dpi it is 0.33, raised to 1.
  return std::max(1.0, static_cast<double>(dpi) / kQuarterPointsPerInch);
}

namespace {

void DrawPlainLine(TCanvas& canvas, const std::u32string& text, int x0, int charWidth, int y) {
  for (size_t k = 0; k < text.size(); ++k) {
    // Each character sits in its own cell of charWidth, so columns line up whatever the font's
    // spacing; spaces draw nothing.
    if (text[k] != U' ') canvas.Text(x0 + charWidth * static_cast<int>(k), y, std::u32string_view(&text[k], 1));
  }
}

}  // namespace

void PrintPage(TCanvas& canvas, const TPrintJob& job, const TLineMetrics& metrics, int page) {
  if (!job.lines || page < 1 || page > job.PageCount()) return;
  // With firstPageNumber 5, page 1 prints the number 5.
  const int number = page + job.firstPageNumber - 1;
  const bool firstPage = page == 1;

  canvas.SelectFont(0);
  const std::u32string header = PageLine(job.header, firstPage, number, job.numberAtTop, job.numberOnFirstPage);
  DrawPlainLine(canvas, header, job.leftOffset, metrics.charWidth, job.headerPosition);

  const TPageBand band{job.topOffset, job.headerPosition, job.footerPosition};
  const int bodyTop = BodyArea(band, 0, metrics.lineHeight).top;
  // Page p holds the lines from pageStarts[p - 1] + 1 up to, but not including, pageStarts[p].
  const int first = job.pageStarts[static_cast<size_t>(page - 1)] + 1;
  const int last = job.pageStarts[static_cast<size_t>(page)];
  for (int i = first; i < last; ++i) {
    canvas.SelectFont(0);
    TLinePlace place;
    place.index = i;
    place.x0 = job.leftOffset;
    place.y = (i - first) * metrics.lineHeight + bodyTop;
    place.first = first;
    place.last = last;
    place.closingBorder = true;
    DrawLines(canvas, *job.lines, metrics, place);
  }

  canvas.SelectFont(0);
  const std::u32string footer = PageLine(job.footer, firstPage, number, job.numberAtBottom, job.numberOnFirstPage);
  // The footer's baseline row is one line above footerPosition, so footerPosition marks the
  // footer's bottom edge.
  DrawPlainLine(canvas, footer, job.leftOffset, metrics.charWidth, job.footerPosition - metrics.lineHeight);
}

}  // namespace shell
