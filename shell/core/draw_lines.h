#pragma once
#include "shell/core/canvas.h"
#include "shell/core/line_store.h"

namespace shell {

// The character in column `column` of a line, escapes not counted; 0 when the line is
// shorter.
char32_t CharAtColumn(const std::u32string& line, int column);

// Where and what one line is drawn.
struct TLinePlace {
  int index = 0;   // the line's index in the store
  int x0 = 0;      // left edge of column 0
  int y = 0;       // top of the line
  int first = 0;   // range being drawn: first and last (exclusive) line
  int last = 0;
  bool closingBorder = false;  // close a table cut by the range at the range's top and bottom
};

// Draws one line of report markup: rules for '|' and runs of U+2014, font switches for the
// escapes '\0' to '\5'. Every character takes one column; escapes take none. Text in the
// normal, bold and italic fonts is drawn character by character at its column, so that a
// glyph from a fallback font cannot shift the table. The canvas is left in the line's last
// font; the caller selects the normal font before each line.
void DrawLines(TCanvas& canvas, const LineStore& lines, const TLineMetrics& metrics, const TLinePlace& place);

}  // namespace shell
