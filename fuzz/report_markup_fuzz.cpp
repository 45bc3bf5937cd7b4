// A result report as the result window reads, pages and draws it. Input: byte 0 the DOS
// conversion flag (bit 0) and the lines per page (the rest, 0 for no limit); then the file's
// bytes. Every line is drawn on a canvas that checks where the renderer draws, the text is
// paginated twice (the second time changes nothing), and the page index is checked against
// the separators.
#include <algorithm>
#include <string>

#include "fuzz/fuzz_support.h"
#include "shell/core/draw_lines.h"
#include "shell/core/line_store.h"
#include "shell/core/page_breaks.h"
#include "shell/core/report_text.h"

namespace {

constexpr int kCharWidth = 10;
const shell::TLineMetrics kMetrics = shell::MakeLineMetrics(kCharWidth, 18, 2, 14, 24);
constexpr int kX0 = 100;

// Everything drawn for one line stays within its columns (a symbol run may start one symbol
// width early) and within the line above, the line itself and the line below.
class TCheckingCanvas : public shell::TCanvas {
 public:
  TCheckingCanvas(int columns, int y) : columns_(columns), y_(y) {}
  void SelectFont(int font) override { FUZZ_CHECK(font >= 0 && font <= 5); }
  void Text(int x, int y, std::u32string_view text) override {
    FUZZ_CHECK(!text.empty());
    FUZZ_CHECK(x >= kX0 - kMetrics.symbolWidth && x <= kX0 + kCharWidth * columns_);
    FUZZ_CHECK(y >= y_ - kMetrics.lineHeight && y <= y_ + kMetrics.lineHeight);
  }
  void Line(int x1, int y1, int x2, int y2) override {
    for (int x : {x1, x2}) FUZZ_CHECK(x >= kX0 - kMetrics.halfCharWidth1 && x <= kX0 + kCharWidth * (columns_ + 1));
    for (int y : {y1, y2}) FUZZ_CHECK(y >= y_ - kMetrics.lineHeight && y <= y_ + 2 * kMetrics.lineHeight);
  }

 private:
  int columns_;
  int y_;
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  fuzz::Input input(data, size);
  const uint8_t choice = input.Byte();
  shell::LineStore lines;
  const int width = shell::DecodeReport(std::string(input.Rest()), (choice & 1) != 0, lines);
  size_t longest = 0;
  for (const std::u32string& line : lines) {
    FUZZ_CHECK(line.find(U'\n') == std::u32string::npos);
    longest = std::max(longest, line.size());
  }
  FUZZ_CHECK(static_cast<size_t>(width) == longest);

  for (size_t i = 0; i < lines.size(); ++i) {
    TCheckingCanvas canvas(static_cast<int>(lines[i].size()), 40);
    shell::TLinePlace place;
    place.index = static_cast<int>(i);
    place.x0 = kX0;
    place.y = 40;
    place.first = 0;
    place.last = static_cast<int>(lines.size());
    place.closingBorder = true;
    shell::DrawLines(canvas, lines, kMetrics, place);
  }

  const shell::TPageBreaks breaks(U"Page", width);
  const int linesPerPage = choice >> 1;
  const int pages = breaks.Paginate(lines, linesPerPage, 1);
  const shell::LineStore once = lines;
  FUZZ_CHECK(breaks.Paginate(lines, linesPerPage, 1) == pages);
  FUZZ_CHECK(lines == once);
  const std::vector<int> starts = shell::FindPageStarts(lines, breaks);
  FUZZ_CHECK(static_cast<int>(starts.size()) == pages + 1);
  for (size_t p = 1; p < starts.size(); ++p) {
    FUZZ_CHECK(starts[p] > starts[p - 1]);
    if (linesPerPage > 0) FUZZ_CHECK(starts[p] - starts[p - 1] - 1 <= linesPerPage);
  }
  return 0;
}
