#include <gtest/gtest.h>

#include "common/testing/test_dir.h"
#include "shell/core/draw_lines.h"
#include "shell/core/line_store.h"
#include "shell/core/tests/recording_canvas.h"

namespace shell {
namespace {

using shell_test::TDrawnLine;
using shell_test::TRecordingCanvas;

// Columns 10 wide, lines 20 high (18 + leading 2), symbol characters 14 x 24.
const TLineMetrics kMetrics = MakeLineMetrics(10, 18, 2, 14, 24);

// Line `index` drawn at x0 = 100 as part of the range first..last (-1: the whole store).
TRecordingCanvas Draw(const LineStore& lines, int index, int y = 40, bool closing = false, int first = 0,
                      int last = -1) {
  TRecordingCanvas canvas;
  TLinePlace place;
  place.index = index;
  place.x0 = 100;
  place.y = y;
  place.first = first;
  place.last = last < 0 ? static_cast<int>(lines.size()) : last;
  place.closingBorder = closing;
  DrawLines(canvas, lines, kMetrics, place);
  return canvas;
}

TEST(DrawLines, MetricsHalves) {
  EXPECT_EQ(kMetrics.lineHeight, 20);
  EXPECT_EQ(kMetrics.halfCharWidth1, 6);
  EXPECT_EQ(kMetrics.halfLineHeight1, 11);
}

TEST(DrawLines, BarsAtTheEdgesAndLettersInTheirColumns) {
  const TRecordingCanvas c = Draw({U"|abc|"}, 0);
  EXPECT_EQ(c.lines, (std::vector<TDrawnLine>{{100, 40, 100, 60}, {150, 40, 150, 60}}));
  ASSERT_EQ(c.texts.size(), 3u);  // one character at a time
  EXPECT_EQ(c.texts[0].x, 110);
  EXPECT_EQ(c.texts[1].x, 120);
  EXPECT_EQ(c.texts[2].x, 130);
  EXPECT_EQ(c.texts[2].text, U"c");
  // A bar inside the line stands in the middle of its column.
  EXPECT_EQ(Draw({U"a|b"}, 0).lines, (std::vector<TDrawnLine>{{116, 40, 116, 60}}));
}

TEST(DrawLines, RulesSpanTheirColumnsAtMidHeight) {
  EXPECT_EQ(Draw({U"————"}, 0).lines, (std::vector<TDrawnLine>{{100, 51, 140, 51}}));
  // Starting inside the line: from half a column before; ending before the line's end: one
  // column further.
  EXPECT_EQ(Draw({U"ab——|"}, 0).lines,
            (std::vector<TDrawnLine>{{114, 51, 150, 51}, {150, 40, 150, 60}}));
}

TEST(DrawLines, BarsJoinRulesAboveAndBelow) {
  const LineStore lines{U"——————", U"|  | x", U"——————"};
  const TRecordingCanvas c = Draw(lines, 1);
  // From the middle of the rule line above to the middle of the rule line below.
  EXPECT_EQ(c.lines, (std::vector<TDrawnLine>{{100, 31, 100, 71}, {136, 31, 136, 71}}));
}

TEST(DrawLines, NeighboursShorterThanTheColumnOrWithEscapesJoinCorrectly) {
  const LineStore lines{U"\\1—", U"|  |", U"ab"};
  const TRecordingCanvas c = Draw(lines, 1);
  // Column 0 of the line above is a rule once the escape is skipped; nothing is at column 3
  // of either neighbour.
  EXPECT_EQ(c.lines, (std::vector<TDrawnLine>{{100, 31, 100, 60}, {140, 40, 140, 60}}));
  EXPECT_EQ(CharAtColumn(U"\\1—", 0), U'—');
  EXPECT_EQ(CharAtColumn(U"ab", 5), 0U);
  EXPECT_EQ(CharAtColumn(U"ab\\", 2), 0U);  // a lone backslash is no column
}

TEST(DrawLines, RaisedAndLoweredSmallTextShareTheirColumn) {
  const TRecordingCanvas c = Draw({U"\\3a\\4b"}, 0);
  ASSERT_EQ(c.texts.size(), 2u);
  EXPECT_EQ(c.texts[0].text, U"a");
  EXPECT_EQ(c.texts[0].font, 3);
  EXPECT_EQ(c.texts[0].x, 100);
  EXPECT_EQ(c.texts[0].y, 40);
  EXPECT_EQ(c.texts[1].text, U"b");
  EXPECT_EQ(c.texts[1].font, 4);
  EXPECT_EQ(c.texts[1].x, 100);
  EXPECT_EQ(c.texts[1].y, 51);
}

TEST(DrawLines, UnknownEscapesLoneBackslashesAndEscapeOnlyLines) {
  const TRecordingCanvas unknown = Draw({U"\\9x"}, 0);
  ASSERT_EQ(unknown.texts.size(), 1u);
  EXPECT_EQ(unknown.texts[0].x, 100);
  EXPECT_EQ(unknown.texts[0].font, 0);
  EXPECT_EQ(Draw({U"ab\\"}, 0).AllText(), "ab");
  const TRecordingCanvas escapes = Draw({U"\\1\\2"}, 0);
  EXPECT_TRUE(escapes.texts.empty());
  EXPECT_TRUE(escapes.lines.empty());
}

TEST(DrawLines, SymbolRunsAreMappedAndOffset) {
  const TRecordingCanvas c = Draw({U"\\5aЖ\\0b"}, 0);
  ASSERT_EQ(c.texts.size(), 2u);
  EXPECT_EQ(c.texts[0].text, U"α∅");
  EXPECT_EQ(c.texts[0].font, 5);
  EXPECT_EQ(c.texts[0].x, 96);  // dx = 14 - 10
  EXPECT_EQ(c.texts[0].y, 38);  // dy = (24 - 20) / 2
  EXPECT_EQ(c.texts[1].text, U"b");
  EXPECT_EQ(c.texts[1].x, 120);
  EXPECT_EQ(c.texts[1].y, 40);
}

TEST(DrawLines, ClosingBorderClosesTablesAtTheRangeEdges) {
  const LineStore lines{U"|ab|"};
  EXPECT_EQ(Draw(lines, 0, 40, true).lines,
            (std::vector<TDrawnLine>{{100, 40, 100, 60}, {140, 40, 140, 60}, {100, 40, 140, 40}, {100, 59, 140, 59}}));
  EXPECT_EQ(Draw({U"ab|"}, 0, 40, true).lines.size(), 1u);  // only lines that begin with a bar
}

// A printed range cuts a table: its first line gets the top border, its last the bottom one,
// the lines between neither.
TEST(DrawLines, ClosingBorderOnlyAtTheFirstAndLastLineOfTheRange) {
  const LineStore lines{U"|a|", U"|b|", U"|c|", U"|d|", U"|e|"};
  const std::vector<TDrawnLine> bars = {{100, 0, 100, 20}, {130, 0, 130, 20}};
  for (int index = 1; index <= 3; ++index) {
    std::vector<TDrawnLine> expected = bars;
    if (index == 1) expected.push_back({100, 0, 130, 0});
    if (index == 3) expected.push_back({100, 19, 130, 19});
    EXPECT_EQ(Draw(lines, index, 0, true, 1, 4).lines, expected) << index;
  }
}

TEST(DrawLines, RulesOfAUtf8ReportFile) {
  testing_support::TempDir dir("draw_lines_utf8");
  dir.Write("r.out", "\xE2\x80\x94\xE2\x80\x94\xE2\x80\x94\n|x|\n");
  LineStore lines;
  int width = 0;
  ASSERT_TRUE(LoadReport(dir.File("r.out"), false, lines, width));
  EXPECT_EQ(Draw(lines, 0).lines, (std::vector<TDrawnLine>{{100, 51, 130, 51}}));
  EXPECT_TRUE(Draw(lines, 0).texts.empty());
  // The bars below join the rule.
  EXPECT_EQ(Draw(lines, 1, 60).lines, (std::vector<TDrawnLine>{{100, 51, 100, 80}, {130, 51, 130, 80}}));
}

}  // namespace
}  // namespace shell
