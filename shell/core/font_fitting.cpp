/*
 * Chooses the printer font size for a report. FontFitsPage measures one size, derives the lines
 * per page from the body height and tests the width. FitFont calls it repeatedly, shrinking or
 * growing the normal font's negative height one point at a time, and then calls it once more for
 * the chosen size.
 */
#include "shell/core/font_fitting.h"

#include <algorithm>
#include <cstdlib>

namespace shell {

bool FontFitsPage(const TLogFont& font, TFontMeasurer& measurer, const TFitTarget& target, int& linesPerPage) {
  if (!target.hasPrinter) {
    linesPerPage = target.lineCount;
    return true;
  }
  // Converts points to device pixels. Example: 10 points at 600 dots per inch gives about 83
  // pixels. Heights are stored negative, hence abs.
  const TFontMetrics metrics = measurer.Measure(font, MulDiv(measurer.LogPixelsY(), std::abs(font.height), 72));
  // The floor of 1 keeps the division below from dividing by zero.
  const int lineHeight = std::max(1, metrics.height + metrics.externalLeading);
  linesPerPage = std::max(1, BodyArea(target.band, target.printableHeight, lineHeight).height / lineHeight);
  return target.printableWidth >= metrics.averageCharWidth * target.textWidth;
}

void FitFont(TLogFont& normal, TFontMeasurer& measurer, const TFitTarget& target, const TFitFlags& flags,
             int& linesPerPage) {
  if (flags.fitToWidth) {
    const auto fits = [&](int height) {
      TLogFont font = normal;
      font.height = height;
      return FontFitsPage(font, measurer, target, linesPerPage);
    };
    const bool fittedAtOnce = fits(normal.height);
    bool fitting = fittedAtOnce;
    while (!fitting && -normal.height > kSmallestFitPoints) fitting = fits(++normal.height);
    if (fittedAtOnce && flags.enlargeToWidth && flags.enlargePermitted) {
      while (fitting && -normal.height < kLargestFitPoints) fitting = fits(--normal.height);
      // The last size tried did not fit, so the loop steps back to the largest one that did.
      if (!fitting) ++normal.height;
    }
  }
  // Run again so that linesPerPage matches the final size and not the last size tried.
  FontFitsPage(normal, measurer, target, linesPerPage);
}

}  // namespace shell
