/*
 * Tests TPageBreaks, which writes separator lines into a LineStore of report text: automatic ones
 * ("- -") every linesPerPage text lines and manual ones ("= =") inserted at chosen positions, each
 * carrying the label and the number of the page it starts. Paginate is run after every insert or
 * delete and is checked to leave text lines untouched, to renumber and to change nothing when run
 * again; FindPageStarts turns the separators into page boundaries.
 */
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
    // std::stoi skips the blank after the label and stops at the first non-digit, so the padding
    // and dashes after the number are ignored.
    found.emplace_back(static_cast<int>(i), std::stoi(text.substr(text.find("Page") + 4)));
  }
  return found;
}

TEST(PageBreaks, SeparatorsCarryTheLabelInTheMiddleAndTheNumberAfterIt) {
  const TPageBreaks breaks(U"Page", 20);
  // At width 20 the dashes fill the line around the label; the number sits after it, a one-digit
  // number leaving a blank that the two-digit 12 fills.
  EXPECT_EQ(EncodeUtf8(breaks.Separator(LineKind::kAutomaticBreak, 2)), "- - - - Page 2  - - ");
  EXPECT_EQ(EncodeUtf8(breaks.Separator(LineKind::kManualBreak, 12)), "= = = = Page 12 = = ");
  EXPECT_EQ(breaks.Kind(breaks.Separator(LineKind::kManualBreak, 3)), LineKind::kManualBreak);
  // Kind checks only the pattern up to the end of the label: a line cut inside the label is text,
  // anything after the label does not matter.
  EXPECT_EQ(breaks.Kind(U"- - - - Page"), LineKind::kAutomaticBreak);
  EXPECT_EQ(breaks.Kind(U"- - - - Pag"), LineKind::kText);
  EXPECT_EQ(breaks.Kind(U"- - - - Page of the text"), LineKind::kAutomaticBreak);
}

TEST(PageBreaks, NarrowAndEmptyTextsGetSeparatorsOfTheMinimumWidth) {
  // Every width up to 16 gives the same 16-character separator.
  for (int width : {0, 1, 3, 7, 16}) {
    const TPageBreaks breaks(U"Page", width);
    EXPECT_EQ(breaks.LineWidth(), kMinLineWidth);
    const std::u32string line = breaks.Separator(LineKind::kAutomaticBreak, 123);
    EXPECT_EQ(EncodeUtf8(line), "- - - Page 123  ") << width;
  }
  // A number longer than the room after the label lengthens the line.
  EXPECT_EQ(EncodeUtf8(TPageBreaks(U"Page", 0).Separator(LineKind::kManualBreak, 1234567)), "= = = Page 1234567 ");
}

TEST(Paginate, NewPageLengthMovesAutomaticBreaksAndKeepsManualOnes) {
  const TPageBreaks breaks(U"Page", 20);
  LineStore lines = TextLines(10);
  breaks.Paginate(lines, 3, 1);
  ASSERT_TRUE(breaks.InsertBreak(lines, 1));  // before "line 2"
  EXPECT_EQ(breaks.Paginate(lines, 3, 1), 4);
  EXPECT_EQ(Separators(lines, breaks), (std::vector<std::pair<int, int>>{{1, 2}, {5, 3}, {9, 4}}));
  // Four a page: pages of 1, 4, 4 and 1 lines, separators at 6 and 11, still four pages.
  EXPECT_EQ(breaks.Paginate(lines, 4, 1), 4);
  EXPECT_EQ(Separators(lines, breaks), (std::vector<std::pair<int, int>>{{1, 2}, {6, 3}, {11, 4}}));
  EXPECT_EQ(breaks.Paginate(lines, 0, 1), 2);  // no limit: only the manual break is left
  EXPECT_EQ(Separators(lines, breaks), (std::vector<std::pair<int, int>>{{1, 2}}));
}

// One case: a text of `count` lines, each `width` characters wide, paginated; then manual
// breaks inserted at store positions and paginated again; then manual breaks deleted and
// paginated again. The store is written as its text lines counted from 1 and its separators as
// "-N" (automatic) or "=N" (manual), N being the number of the page that starts there.
struct PaginateCase {
  std::string name;
  int count;
  int width;
  int linesPerPage;  // 0: no printer, no automatic breaks
  // Store positions applied one after another, each to the store as changed by the one before;
  // deletes work the same way.
  std::vector<int> inserts;
  std::vector<int> deletes;
  const char* store;
  // The count returned by the last Paginate that ran.
  int pages;
};

std::string Render(const LineStore& lines, const TPageBreaks& breaks) {
  std::string out;
  int text = 0;
  const auto separators = Separators(lines, breaks);
  // Separators lists them in store order, so one index advancing through it is enough; text lines
  // are counted from 1 between them.
  size_t next = 0;
  for (size_t i = 0; i < lines.size(); ++i) {
    if (!out.empty()) out += ' ';
    if (next < separators.size() && separators[next].first == static_cast<int>(i)) {
      out += (breaks.Kind(lines[i]) == LineKind::kManualBreak ? "=" : "-") + std::to_string(separators[next++].second);
    } else {
      out += std::to_string(++text);
    }
  }
  return out;
}

std::vector<PaginateCase> PaginateCases() {
  std::vector<PaginateCase> cases = {
      {"ten lines, three a page", 10, 6, 3, {}, {}, "1 2 3 -2 4 5 6 -3 7 8 9 -4 10", 4},
      {"a manual break moves the automatic ones", 10, 6, 3, {1}, {}, "1 =2 2 3 4 -3 5 6 7 -4 8 9 10", 4},
      {"deleting a manual break merges its pages", 10, 6, 3, {1}, {1}, "1 2 3 -2 4 5 6 -3 7 8 9 -4 10", 4},
      {"a manual break on a full page", 6, 6, 4, {2}, {}, "1 2 =2 3 4 5 6", 2},
      {"two manual breaks in a row: an empty page", 4, 6, 0, {2, 2}, {}, "1 2 =2 =3 3 4", 3},
      {"no printer: no automatic break", 10, 6, 0, {}, {}, "1 2 3 4 5 6 7 8 9 10", 1},
      {"no printer keeps the manual breaks", 10, 6, 0, {5}, {}, "1 2 3 4 5 =2 6 7 8 9 10", 2},
      {"an empty file", 0, 0, 3, {}, {}, "", 1},
  };
  // Texts narrower than the separator's label and number.
  for (int width = 0; width <= 8; ++width) {
    // Five lines two a page with a manual break at 1: pages of 1, 2 and 2 lines, separators still
    // a full BreakLineWidth.
    cases.push_back({"width " + std::to_string(width), 5, width, 2, {1}, {}, "1 =2 2 3 -3 4 5", 3});
  }
  return cases;
}

TEST(Paginate, StoresWithTheirSeparatorsAndPageNumbers) {
  for (const PaginateCase& c : PaginateCases()) {
    SCOPED_TRACE(c.name);
    const TPageBreaks breaks(U"Page", c.width);
    LineStore text;
    // Each text line is c.width copies of one letter cycling through a to z; width 0 gives empty
    // lines.
    for (int i = 0; i < c.count; ++i) text.push_back(std::u32string(static_cast<size_t>(c.width), U'a' + i % 26));
    LineStore lines = text;
    int pages = breaks.Paginate(lines, c.linesPerPage, 1);
    for (int at : c.inserts) ASSERT_TRUE(breaks.InsertBreak(lines, at)) << at;
    // Repaginating only after a change, so a case without inserts or deletes keeps the count from
    // the first Paginate.
    if (!c.inserts.empty()) pages = breaks.Paginate(lines, c.linesPerPage, 1);
    for (int at : c.deletes) ASSERT_TRUE(breaks.DeleteBreak(lines, at)) << at;
    if (!c.deletes.empty()) pages = breaks.Paginate(lines, c.linesPerPage, 1);
    EXPECT_EQ(Render(lines, breaks), c.store);
    EXPECT_EQ(pages, c.pages);

    // The text lines are untouched and every separator is exactly one line wide, its label
    // and number inside.
    LineStore kept;
    for (const auto& line : lines) {
      if (!breaks.IsSeparator(line)) {
        kept.push_back(line);
      } else {
        EXPECT_EQ(line.size(), static_cast<size_t>(BreakLineWidth(c.width)));
      }
    }
    EXPECT_EQ(kept, text);
    // Paginating again changes nothing.
    const LineStore once = lines;
    // A second Paginate on an already paginated store must return the same count and leave every
    // line as it was.
    EXPECT_EQ(breaks.Paginate(lines, c.linesPerPage, 1), c.pages);
    EXPECT_EQ(lines, once);
  }
}

TEST(Paginate, BreaksAreInsertedAndDeletedOnlyWhereTheyMayBe) {
  const TPageBreaks breaks(U"Page", 20);
  LineStore lines{U"a", U"b", U"c", U"d", U"e", U"f"};
  breaks.Paginate(lines, 4, 1);
  // At four a page the store is a b c d -2 e f; the break at 2 goes before c, and repaginating
  // leaves a b =2 c d e f, page 2 holding c to f.
  ASSERT_TRUE(breaks.InsertBreak(lines, 2));
  breaks.Paginate(lines, 4, 1);
  EXPECT_FALSE(breaks.DeleteBreak(lines, 1));  // a text line
  // Deleting the manual break and repaginating brings back an automatic separator at position 4.
  ASSERT_TRUE(breaks.DeleteBreak(lines, 2));
  breaks.Paginate(lines, 4, 1);
  EXPECT_EQ(Separators(lines, breaks), (std::vector<std::pair<int, int>>{{4, 2}}));
  EXPECT_FALSE(breaks.DeleteBreak(lines, 4));  // automatic breaks stay
  // No break may stand before the first line or at the end of the store.
  EXPECT_FALSE(breaks.InsertBreak(lines, 0));
  EXPECT_FALSE(breaks.InsertBreak(lines, static_cast<int>(lines.size())));
}

TEST(Paginate, ManyPagesRenumberWithoutRemnantsOfLongerNumbers) {
  const TPageBreaks breaks(U"Page", 0);
  LineStore lines = TextLines(250);
  EXPECT_EQ(breaks.Paginate(lines, 2, 1), 125);
  // Going from 125 pages to 10 rewrites the surviving separators as numbers 2 to 10; each must
  // equal a freshly built separator, so no digit of an old three-digit number remains.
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
  // Seven lines three a page leave separators at 3 and 7 in a store of 9; with -1 and the line
  // count added, each page lies strictly between two neighbouring entries, and an empty store
  // still gives one page.
  EXPECT_EQ(FindPageStarts(lines, breaks), (std::vector<int>{-1, 3, 7, 9}));
  EXPECT_EQ(FindPageStarts(LineStore{}, breaks), (std::vector<int>{-1, 0}));
}

}  // namespace
}  // namespace shell
