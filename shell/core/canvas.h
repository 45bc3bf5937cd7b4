#pragma once
#include <string_view>

namespace shell {

// The three drawing calls of the line renderer. Font numbers are those of the markup: 0
// normal, 1 bold, 2 italic, 3 small raised, 4 small lowered, 5 symbol.
class TCanvas {
 public:
  virtual ~TCanvas() = default;
  virtual void SelectFont(int font) = 0;
  // Text whose character cell starts at (x, y): y is the top of the cell, not the baseline.
  virtual void Text(int x, int y, std::u32string_view text) = 0;
  virtual void Line(int x1, int y1, int x2, int y2) = 0;
};

// Metrics of the fonts selected on the device, in device units.
struct TLineMetrics {
  int charWidth = 0;       // column width: the normal font's average character width
  int lineHeight = 0;      // height + external leading
  int halfCharWidth1 = 0;  // half the character width + 1
  int halfLineHeight1 = 0; // half the line height + 1
  int symbolWidth = 0;     // width and height of one symbol-font character
  int symbolHeight = 0;
};

TLineMetrics MakeLineMetrics(int charWidth, int height, int externalLeading, int symbolWidth, int symbolHeight);

}  // namespace shell
