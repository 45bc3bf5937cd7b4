#include <gtest/gtest.h>

#include "shell/core/page_breaks.h"
#include "shell/core/report_text.h"

namespace shell {
namespace {

LineStore TextLines(int count) {
  LineStore lines;
  for (int i = 1; i <= count; ++i) lines.push_back(U"line " + std::u32string(1, U'0' + i % 10));
  return lines;
}

// Positions of the separators and the number each carries.
std::vector<std::pair<int, int>> Separators(const LineStore& lines, const TPageBreaks& breaks) {
  std::vector<std::pair<int, int>> found;
  for (size_t i = 0; i < lines.size(); ++i) {
    if (!breaks.IsSeparator(lines[i])) continue;
    const std::string text = EncodeUtf8(lines[i]);
    found.emplace_back(static_cast<int>(i), std::stoi(text.substr(text.find("Page") + 4)));
  }
  return found;
}

TEST(PageBreaks, SeparatorsCarryTheLabelInTheMiddleAndTheNumberAfterIt) {
  const TPageBreaks breaks(U"Page", 20);
  EXPECT_EQ(EncodeUtf8(breaks.Separator(LineKind::kAutomaticBreak, 2)), "- - - - Page 2  - - ");
  EXPECT_EQ(EncodeUtf8(breaks.Separator(LineKind::kManualBreak, 12)), "= = = = Page 12 = = ");
  EXPECT_EQ(breaks.Kind(breaks.Separator(LineKind::kManualBreak, 3)), LineKind::kManualBreak);
  EXPECT_EQ(breaks.Kind(U"- - - - Page"), LineKind::kAutomaticBreak);
  EXPECT_EQ(breaks.Kind(U"- - - - Pag"), LineKind::kText);
  EXPECT_EQ(breaks.Kind(U"- - - - Page of the text"), LineKind::kAutomaticBreak);
}

TEST(PageBreaks, NarrowAndEmptyTextsGetSeparatorsOfTheMinimumWidth) {
  for (int width : {0, 1, 3, 7, 16}) {
    const TPageBreaks breaks(U"Page", width);
    EXPECT_EQ(breaks.LineWidth(), kMinLineWidth);
    const std::u32string line = breaks.Separator(LineKind::kAutomaticBreak, 123);
    EXPECT_EQ(EncodeUtf8(line), "- - - Page 123  ") << width;
  }
  // A number longer than the room after the label lengthens the line.
  EXPECT_EQ(EncodeUtf8(TPageBreaks(U"Page", 0).Separator(LineKind::kManualBreak, 1234567)), "= = = Page 1234567 ");
}

TEST(Paginate, BreaksFullPagesAndIsStableWhenRunAgain) {
  const TPageBreaks breaks(U"Page", 20);
  LineStore lines = TextLines(10);
  EXPECT_EQ(breaks.Paginate(lines, 3, 1), 4);
  // Separators before the text lines 4, 7 and 10, numbered 2, 3 and 4.
  EXPECT_EQ(Separators(lines, breaks), (std::vector<std::pair<int, int>>{{3, 2}, {7, 3}, {11, 4}}));
  EXPECT_EQ(lines[4], U"line 4");
  const LineStore once = lines;
  EXPECT_EQ(breaks.Paginate(lines, 3, 1), 4);
  EXPECT_EQ(lines, once);
}

TEST(Paginate, NewPageLengthMovesAutomaticBreaksAndKeepsManualOnes) {
  const TPageBreaks breaks(U"Page", 20);
  LineStore lines = TextLines(10);
  breaks.Paginate(lines, 3, 1);
  ASSERT_TRUE(breaks.InsertBreak(lines, 1));  // before "line 2"
  EXPECT_EQ(breaks.Paginate(lines, 3, 1), 4);
  EXPECT_EQ(Separators(lines, breaks), (std::vector<std::pair<int, int>>{{1, 2}, {5, 3}, {9, 4}}));
  EXPECT_EQ(breaks.Paginate(lines, 4, 1), 4);
  EXPECT_EQ(Separators(lines, breaks), (std::vector<std::pair<int, int>>{{1, 2}, {6, 3}, {11, 4}}));
  EXPECT_EQ(breaks.Paginate(lines, 0, 1), 2);  // no limit: only the manual break is left
  EXPECT_EQ(Separators(lines, breaks), (std::vector<std::pair<int, int>>{{1, 2}}));
}

TEST(Paginate, DeletingAManualBreakMergesItsPages) {
  const TPageBreaks breaks(U"Page", 20);
  LineStore lines = TextLines(6);
  breaks.Paginate(lines, 4, 1);
  ASSERT_TRUE(breaks.InsertBreak(lines, 2));
  breaks.Paginate(lines, 4, 1);
  EXPECT_EQ(Separators(lines, breaks), (std::vector<std::pair<int, int>>{{2, 2}}));
  EXPECT_FALSE(breaks.DeleteBreak(lines, 1));  // a text line
  ASSERT_TRUE(breaks.DeleteBreak(lines, 2));
  breaks.Paginate(lines, 4, 1);
  EXPECT_EQ(Separators(lines, breaks), (std::vector<std::pair<int, int>>{{4, 2}}));
  EXPECT_FALSE(breaks.DeleteBreak(lines, 4));  // automatic breaks stay
  EXPECT_FALSE(breaks.InsertBreak(lines, 0));
  EXPECT_FALSE(breaks.InsertBreak(lines, static_cast<int>(lines.size())));
}

TEST(Paginate, ManyPagesRenumberWithoutRemnantsOfLongerNumbers) {
  const TPageBreaks breaks(U"Page", 0);
  LineStore lines = TextLines(250);
  EXPECT_EQ(breaks.Paginate(lines, 2, 1), 125);
  EXPECT_EQ(breaks.Paginate(lines, 25, 1), 10);
  const auto found = Separators(lines, breaks);
  ASSERT_EQ(found.size(), 9u);
  for (size_t k = 0; k < found.size(); ++k) {
    EXPECT_EQ(found[k].second, static_cast<int>(k) + 2);
    EXPECT_EQ(lines[static_cast<size_t>(found[k].first)], breaks.Separator(LineKind::kAutomaticBreak, found[k].second));
  }
}

TEST(FindPageStarts, ListsTheSeparatorsBetweenMinusOneAndTheLineCount) {
  const TPageBreaks breaks(U"Page", 20);
  LineStore lines = TextLines(7);
  breaks.Paginate(lines, 3, 1);
  EXPECT_EQ(FindPageStarts(lines, breaks), (std::vector<int>{-1, 3, 7, 9}));
  EXPECT_EQ(FindPageStarts(LineStore{}, breaks), (std::vector<int>{-1, 0}));
}

}  // namespace
}  // namespace shell
