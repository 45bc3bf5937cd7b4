#pragma once
#include "shell/core/log_font.h"
#include "shell/core/page_geometry.h"

namespace shell {

// What a device tells about a font of a given pixel height (GetTextMetrics; the character
// extra is always 0 here).
struct TFontMetrics {
  int averageCharWidth = 0;
  int height = 0;
  int externalLeading = 0;
  int ascent = 0;
};

// Measures fonts on one device (the printer, or the screen when there is none).
class TFontMeasurer {
 public:
  virtual ~TFontMeasurer() = default;
  virtual int LogPixelsY() const = 0;
  virtual TFontMetrics Measure(const TLogFont& font, int pixelHeight) = 0;
};

// Font sizes that fitting never leaves: shrinking stops at the smallest, growing at the largest.
inline constexpr int kSmallestFitPoints = 4;
inline constexpr int kLargestFitPoints = 72;

// What font fitting needs to know of the page.
struct TFitTarget {
  bool hasPrinter = true;
  int printableWidth = 0;   // device pixels
  int printableHeight = 0;  // device pixels
  int textWidth = 0;        // characters of the widest printed line
  int lineCount = 0;
  TPageBand band{};         // the body keeps clear of the header and footer lines
};

// Whether the font fits the printable width; sets the lines per page it gives, the lines that
// the body holds between header and footer (without a printer: one page of all lines, and it
// always fits).
bool FontFitsPage(const TLogFont& font, TFontMeasurer& measurer, const TFitTarget& target, int& linesPerPage);

struct TFitFlags {
  bool fitToWidth = true;
  bool enlargeToWidth = false;
  bool enlargePermitted = true;
};

// Shrinks the normal font point by point until it fits (not below kSmallestFitPoints); when it
// fitted at once and enlarging is asked and permitted, grows it while it fits (up to
// kLargestFitPoints). linesPerPage is that of the final size.
void FitFont(TLogFont& normal, TFontMeasurer& measurer, const TFitTarget& target, const TFitFlags& flags,
             int& linesPerPage);

}  // namespace shell
