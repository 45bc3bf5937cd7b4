/*
 * Keeps page breaks as separator lines inside the text. The constructor builds one automatic and
 * one manual template. A line is recognised as a separator by comparing its start with a template
 * up to the label's end. Paginate rebuilds the whole store in one pass and renumbers every
 * separator. InsertBreak and DeleteBreak only add or remove manual templates, and numbering is
 * refreshed by the next Paginate. FindPageStarts turns separators into page bounds.
 */
#include "shell/core/page_breaks.h"

#include <algorithm>
#include <climits>
#include <utility>

namespace shell {
namespace {

std::u32string DottedLine(int width, char32_t mark) {
  std::u32string line(static_cast<size_t>(width), U' ');
  // Marks stand at even positions: width 5 gives mark, blank, mark, blank, mark.
  for (size_t i = 0; i < line.size(); i += 2) line[i] = mark;
  return line;
}

}  // namespace

TPageBreaks::TPageBreaks(std::u32string label, int textWidth)
    : label_(std::move(label)), width_(BreakLineWidth(textWidth)) {
  automatic_ = DottedLine(width_, U'-');
  manual_ = DottedLine(width_, U'=');
  // Width 16 with a 4-character label gives offset 6 and labelEnd_ 10. A label as wide as the line
  // starts at column 0.
  const size_t offset = label_.size() < static_cast<size_t>(width_) ? (width_ - label_.size()) / 2 : 0;
  for (std::u32string* line : {&automatic_, &manual_}) line->replace(offset, label_.size(), label_);
  labelEnd_ = offset + label_.size();
}

LineKind TPageBreaks::Kind(const std::u32string& line) const {
  if (line.size() < labelEnd_) return LineKind::kText;
  if (line.compare(0, labelEnd_, automatic_, 0, labelEnd_) == 0) return LineKind::kAutomaticBreak;
  if (line.compare(0, labelEnd_, manual_, 0, labelEnd_) == 0) return LineKind::kManualBreak;
  return LineKind::kText;
}

std::u32string TPageBreaks::Separator(LineKind kind, int number) const {
  std::u32string line = kind == LineKind::kManualBreak ? manual_ : automatic_;
  const std::string digits = " " + std::to_string(number) + " ";
  const std::u32string text(digits.begin(), digits.end());
  // Replacing min(text, rest) characters keeps the width when the number fits after the label, and
  // lengthens the line when it does not.
  line.replace(labelEnd_, std::min(text.size(), line.size() - labelEnd_), text);
  return line;
}

int TPageBreaks::Paginate(LineStore& lines, int linesPerPage, int firstNumber) const {
  // A limit below 1 becomes INT_MAX, so onPage never reaches it and no automatic break is added.
  const int limit = linesPerPage < 1 ? INT_MAX : linesPerPage;
  LineStore paged;
  paged.reserve(lines.size() + lines.size() / static_cast<size_t>(limit) + 1);
  int page = firstNumber;
  int onPage = 0;
  for (std::u32string& line : lines) {
    const LineKind kind = Kind(line);
    // With limit 2 and the lines a, b, an old automatic break, c: after a and b the page is full,
    // so the old break is kept and renumbered, and c starts the new page.
    if (kind == LineKind::kManualBreak || (kind == LineKind::kAutomaticBreak && onPage == limit)) {
      onPage = 0;
      paged.push_back(Separator(kind, ++page));
      continue;
    }
    if (kind == LineKind::kAutomaticBreak) continue;  // a page that is not full needs no break
    if (onPage == limit) {
      onPage = 0;
      paged.push_back(Separator(LineKind::kAutomaticBreak, ++page));
    }
    ++onPage;
    paged.push_back(std::move(line));
  }
  // The moved-from originals are discarded when the new store replaces them.
  lines = std::move(paged);
  return page;
}

bool TPageBreaks::InsertBreak(LineStore& lines, int selected) const {
  if (selected <= 0 || static_cast<size_t>(selected) >= lines.size()) return false;
  lines.insert(lines.begin() + selected, manual_);
  return true;
}

bool TPageBreaks::DeleteBreak(LineStore& lines, int selected) const {
  if (selected < 0 || static_cast<size_t>(selected) >= lines.size()) return false;
  if (Kind(lines[static_cast<size_t>(selected)]) != LineKind::kManualBreak) return false;
  lines.erase(lines.begin() + selected);
  return true;
}

std::vector<int> FindPageStarts(const LineStore& lines, const TPageBreaks& breaks) {
  // The leading -1 lets page 1 begin at index 0, one past its entry, like every other page.
  std::vector<int> starts{-1};
  for (size_t i = 0; i < lines.size(); ++i) {
    if (breaks.IsSeparator(lines[i])) starts.push_back(static_cast<int>(i));
  }
  starts.push_back(static_cast<int>(lines.size()));
  return starts;
}

}  // namespace shell
