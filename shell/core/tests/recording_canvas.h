#pragma once
// A canvas that records the calls of the line renderer, for tests that check what is drawn
// where.
#include <string>
#include <vector>

#include "shell/core/canvas.h"
#include "shell/core/report_text.h"

namespace shell_test {

struct TDrawnText {
  int x, y, font;
  std::u32string text;
};
struct TDrawnLine {
  int x1, y1, x2, y2;
  bool operator==(const TDrawnLine&) const = default;
};

class TRecordingCanvas : public shell::TCanvas {
 public:
  void SelectFont(int font) override { font_ = font; }
  void Text(int x, int y, std::u32string_view text) override { texts.push_back({x, y, font_, std::u32string(text)}); }
  void Line(int x1, int y1, int x2, int y2) override { lines.push_back({x1, y1, x2, y2}); }

  // The texts joined in drawing order, as UTF-8.
  std::string AllText() const {
    std::u32string all;
    for (const auto& t : texts) all += t.text;
    return shell::EncodeUtf8(all);
  }

  std::vector<TDrawnText> texts;
  std::vector<TDrawnLine> lines;

 private:
  int font_ = 0;
};

}  // namespace shell_test
