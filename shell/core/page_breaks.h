#pragma once
#include <string>
#include <vector>

#include "shell/core/line_store.h"

namespace shell {

// Separator and header lines are never narrower than this, so that the label, its number and
// the page-number slots of the headers always have room.
inline constexpr int kMinLineWidth = 16;

// Width of separator, header and footer lines for a text of `textWidth` characters.
inline int BreakLineWidth(int textWidth) { return textWidth > kMinLineWidth ? textWidth : kMinLineWidth; }

enum class LineKind { kText, kAutomaticBreak, kManualBreak };

// Page breaks stand in the text itself as separator lines: '-' (automatic) or '=' (manual)
// at every even position, blanks between, the label ("Page") in the middle and the number of
// the page that starts there right after it.
class TPageBreaks {
 public:
  TPageBreaks(std::u32string label, int textWidth);

  int LineWidth() const { return width_; }
  // A line is a separator when it starts like one, up to the end of the label.
  LineKind Kind(const std::u32string& line) const;
  bool IsSeparator(const std::u32string& line) const { return Kind(line) != LineKind::kText; }
  // The separator of the kind with " <number> " written over the line right after the label.
  std::u32string Separator(LineKind kind, int number) const;

  // Lays the text out in pages of at most linesPerPage text lines (no limit when < 1): manual
  // breaks stay, automatic breaks are kept where a page is full and dropped elsewhere, new
  // ones go before the first line of a full page; every separator is renumbered, the first
  // carrying firstNumber + 1. One pass into a new store. Returns the last page's number.
  int Paginate(LineStore& lines, int linesPerPage, int firstNumber) const;

  // A manual break before the line 0 < selected < line count; false (nothing done) otherwise.
  bool InsertBreak(LineStore& lines, int selected) const;
  // Removes the manual break at `selected`; automatic breaks and text lines stay (false).
  bool DeleteBreak(LineStore& lines, int selected) const;

 private:
  std::u32string label_;
  int width_;
  size_t labelEnd_;  // position right after the label; the separator test compares up to it
  std::u32string automatic_;
  std::u32string manual_;
};

// Entry 0 is -1, then the index of every separator line, then the line count: page p (from 1)
// is the lines after entry p - 1 up to entry p.
std::vector<int> FindPageStarts(const LineStore& lines, const TPageBreaks& breaks);

}  // namespace shell
