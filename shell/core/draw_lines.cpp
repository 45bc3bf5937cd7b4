/*
 * Renders one line of report markup onto a TCanvas. DrawLines checks the index, then a TLineWalker
 * walks the line left to right. It sends each horizontal rule, escape, bar and text run to its own
 * handler, and carries the current font, the count of small-font escapes and the symbol offsets
 * from piece to piece. Bars use CharAtColumn on the neighbouring lines to reach the rules there.
 * MakeLineMetrics derives the spacings that every handler uses.
 */
#include "shell/core/draw_lines.h"

#include "shell/core/report_text.h"

namespace shell {

TLineMetrics MakeLineMetrics(int charWidth, int height, int externalLeading, int symbolWidth, int symbolHeight) {
  TLineMetrics m;
  m.charWidth = charWidth;
  m.lineHeight = height + externalLeading;
  // Example: charWidth 9 and height 15 plus leading 2 give halfCharWidth1 5, lineHeight 17 and
  // halfLineHeight1 9.
  m.halfCharWidth1 = charWidth / 2 + 1;
  m.halfLineHeight1 = m.lineHeight / 2 + 1;
  m.symbolWidth = symbolWidth;
  m.symbolHeight = symbolHeight;
  return m;
}

char32_t CharAtColumn(const std::u32string& line, int column) {
  int i = 0;
  // Escapes skip two positions without counting a column. With U"a\\1b", column 1 yields 'b'.
  for (size_t p = 0; p < line.size();) {
    if (line[p] == kEscapeChar) {
      p += 2;  // a lone backslash at the end is read no further than the line's end
      continue;
    }
    if (i == column) return line[p];
    ++i;
    ++p;
  }
  return 0;
}

namespace {

// These characters stop a text run so that Walk can send them to their own handlers.
bool EndsTextRun(char32_t c) { return c == kBarChar || c == kRuleChar || c == kEscapeChar; }

// The walk over one line, with the state that the markup carries from one piece to the next.
class TLineWalker {
 public:
  TLineWalker(TCanvas& canvas, const LineStore& lines, const TLineMetrics& m, const TLinePlace& place)
      : canvas_(canvas), lines_(lines), m_(m), place_(place),
        line_(lines[static_cast<size_t>(place.index)]), n_(static_cast<int>(line_.size())) {}

  void Walk() {
    // The loop stops at the column limit or at the line's end, whichever comes first. n_ shrinks
    // by 2 with every escape.
    while (i_ < n_ && p_ < line_.size()) {
      const char32_t c = line_[p_];
      if (c == kRuleChar) {
        HorizontalRule();
      } else if (c == kEscapeChar) {
        Escape();
      } else if (c == kBarChar) {
        VerticalRule();
      } else {
        TextRun();
      }
    }
    CloseBorder();
  }

 private:
  int X(int column) const { return place_.x0 + m_.charWidth * column; }

  void HorizontalRule() {
    // Once two small-font escapes have come since the last other font, start_ stays at the earlier
    // run's column, so the next pieces start there too.
    if (smallCount_ < 2) start_ = i_;
    while (p_ < line_.size() && line_[p_] == kRuleChar) {
      ++p_;
      ++i_;
    }
    // Example: with charWidth 8, x0 0, halfCharWidth1 5, a rule over columns 3 to 5 and n_ 10, x1
    // is 24-5=19 and x2 is X(6)+8=56. The rule thus reaches into the bars' columns on both sides.
    const int x1 = X(start_) - (start_ > 0 ? m_.halfCharWidth1 : 0);
    const int x2 = X(i_) + (i_ < n_ ? m_.charWidth : 0);
    const int y = place_.y + m_.halfLineHeight1;
    canvas_.Line(x1, y, x2, y);
  }

  void Escape() {
    if (p_ + 1 >= line_.size()) {  // a lone backslash ends the line
      dx_ = dy_ = 0;
      p_ = line_.size();
      return;
    }
    const char32_t code = line_[p_ + 1];
    p_ += 2;
    // Lowering the limit keeps i_ < n_ true for the same number of visible characters as the line
    // has.
    n_ -= 2;
    dx_ = dy_ = 0;
    // An unknown code still consumes both characters and clears the symbol offsets.
    if (code < U'0' || code > U'5') return;  // unknown escape: the font stays
    const int font = static_cast<int>(code - U'0');
    canvas_.SelectFont(font);
    font_ = font;
    // Small fonts raise the count and record the direction. They take no symbol offsets, and dx_
    // and dy_ stay 0.
    if (font == 3 || font == 4) {
      ++smallCount_;
      lowered_ = font == 4;
      return;
    }
    smallCount_ = 0;
    lowered_ = false;
    if (font == 5) {
      // Example: symbolWidth 10 and charWidth 8 give dx_ 2; symbolHeight 20 and lineHeight 16 give
      // dy_ 2. Symbol text then moves 2 left and 2 up.
      dx_ = m_.symbolWidth - m_.charWidth;
      dy_ = (m_.symbolHeight - m_.lineHeight) / 2;
    }
  }

  void VerticalRule() {
    // A bar goes in the middle of its column, except at column 0, where it is on the left edge,
    // and in the last column, where it is on the right edge X(n_).
    int x = X(i_) + m_.halfCharWidth1;
    if (i_ == 0) x = place_.x0;
    else if (i_ == n_ - 1) x = X(n_);
    int y1 = place_.y;
    int y2 = place_.y + m_.lineHeight;
    const size_t index = static_cast<size_t>(place_.index);
    // If the line above has a rule in this column, the bar starts at that rule's height. This
    // takes lines as lineHeight apart.
    if (index > 0 && CharAtColumn(lines_[index - 1], i_) == kRuleChar) {
      y1 = place_.y - m_.lineHeight + m_.halfLineHeight1;
    }
    if (index + 1 < lines_.size() && CharAtColumn(lines_[index + 1], i_) == kRuleChar) {
      y2 = place_.y + m_.lineHeight + m_.halfLineHeight1;
    }
    canvas_.Line(x, y1, x, y2);
    ++p_;
    ++i_;
  }

  void TextRun() {
    if (smallCount_ < 2) start_ = i_;
    const size_t from = p_;
    while (p_ < line_.size() && i_ < n_ && !EndsTextRun(line_[p_])) {
      ++p_;
      ++i_;
    }
    const std::u32string_view run(line_.data() + from, p_ - from);
    // Small text is drawn as one run from start_. Lowered text drops by halfLineHeight1.
    if (smallCount_ > 0) {
      canvas_.Text(X(start_), lowered_ ? place_.y + m_.halfLineHeight1 : place_.y, run);
    } else if (font_ == 5) {
      std::u32string glyphs(run);
      // Symbol characters are mapped one by one through SymbolGlyph and drawn as a single run.
      for (char32_t& g : glyphs) g = SymbolGlyph(g);
      canvas_.Text(X(start_) - dx_, place_.y - dy_, glyphs);
    } else {
      // One Text call per character keeps each glyph at its own column.
      for (size_t k = 0; k < run.size(); ++k) {
        canvas_.Text(X(start_ + static_cast<int>(k)) - dx_, place_.y - dy_, run.substr(k, 1));
      }
    }
  }

  void CloseBorder() {
    // Only a line that begins with a bar, which is a table row, gets closing edges, and only when
    // they are asked for.
    if (!place_.closingBorder || line_.empty() || line_[0] != kBarChar) return;
    const int x2 = X(static_cast<int>(line_.size()));
    // The top edge goes on the range's first line. The bottom edge goes one pixel above the end of
    // its last line.
    if (place_.index == place_.first) canvas_.Line(place_.x0, place_.y, x2, place_.y);
    if (place_.index == place_.last - 1) {
      const int y = place_.y + m_.lineHeight - 1;
      canvas_.Line(place_.x0, y, x2, y);
    }
  }

  TCanvas& canvas_;
  const LineStore& lines_;
  const TLineMetrics& m_;
  const TLinePlace& place_;
  const std::u32string& line_;
  int n_;            // column limit: the line's length less two for every escape met
  int i_ = 0;        // column
  size_t p_ = 0;     // character position
  int start_ = 0;    // start column of the current run
  // The number of font 3 or 4 escapes since the last escape to another font.
  int smallCount_ = 0;
  bool lowered_ = false;
  int font_ = 0;
  // The offsets subtracted from text positions for the symbol font. Every escape resets them to 0.
  int dx_ = 0;
  int dy_ = 0;
};

}  // namespace

void DrawLines(TCanvas& canvas, const LineStore& lines, const TLineMetrics& metrics, const TLinePlace& place) {
  // An index outside the store draws nothing and leaves the canvas's font unchanged.
  if (place.index < 0 || static_cast<size_t>(place.index) >= lines.size()) return;
  TLineWalker(canvas, lines, metrics, place).Walk();
}

}  // namespace shell
