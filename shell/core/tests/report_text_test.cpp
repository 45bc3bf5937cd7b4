/*
 * Tests the report text layer: the code page 1251 and symbol font mappings, UTF-8 checking and
 * coding, the DOS-to-Windows byte map, and LoadReport. LoadReport reads a report file into a
 * LineStore and gives the character count of its widest line. It is run on temporary files. It
 * decodes a file as UTF-8 only when every byte of it is valid UTF-8, and otherwise decodes the
 * whole file as code page 1251.
 */
#include <gtest/gtest.h>

#include "common/testing/test_dir.h"
#include "shell/core/line_store.h"
#include "shell/core/report_text.h"

namespace shell {
namespace {

TEST(ReportText, Cp1251CoversEveryByteAndMarksTheUnassignedOne) {
  EXPECT_EQ(Cp1251ToUnicode('A'), U'A');
  EXPECT_EQ(Cp1251ToUnicode(0x97), U'\u2014');  // the rule character
  EXPECT_EQ(Cp1251ToUnicode(0x98), U'\uFFFD');
  EXPECT_EQ(Cp1251ToUnicode(0xC0), U'А');
  EXPECT_EQ(Cp1251ToUnicode(0xFF), U'я');
  EXPECT_EQ(Cp1251ToUnicode(0xA8), U'Ё');
  EXPECT_EQ(Cp1251ToUnicode(0xB9), U'№');
  // Every byte except 0x98, which maps to U+FFFD, goes to Unicode and back unchanged; a character
  // outside the code page gives -1.
  for (int b = 0; b < 256; ++b) {
    if (b == 0x98) continue;
    EXPECT_EQ(UnicodeToCp1251(Cp1251ToUnicode(static_cast<unsigned char>(b))), b) << b;
  }
  EXPECT_EQ(UnicodeToCp1251(U'\u4E00'), -1);
}

TEST(ReportText, Utf8ValidityRefusesMalformedSequences) {
  EXPECT_TRUE(IsValidUtf8("plain"));
  EXPECT_TRUE(IsValidUtf8("\xD0\x96 \xE2\x80\x94 \xF0\x9F\x98\x80"));
  EXPECT_FALSE(IsValidUtf8("\xC6"));              // code page 1251 'Ж' alone
  EXPECT_FALSE(IsValidUtf8("\xC0\x80"));          // overlong
  EXPECT_FALSE(IsValidUtf8("\xED\xA0\x80"));      // surrogate
  EXPECT_FALSE(IsValidUtf8("\xE2\x80"));          // cut short
  EXPECT_FALSE(IsValidUtf8("\xF4\x90\x80\x80"));  // above U+10FFFF
  // Decoding and then encoding valid UTF-8 with one to four bytes per character gives the same
  // bytes back.
  EXPECT_EQ(EncodeUtf8(DecodeUtf8("a\xD0\x96\xE2\x80\x94\xF0\x9F\x98\x80")), "a\xD0\x96\xE2\x80\x94\xF0\x9F\x98\x80");
}

TEST(ReportText, DosMapMovesCyrillicAndBlanksTheRest) {
  const struct {
    unsigned char in, out;
  } cases[] = {{0x80, 0xC0}, {0xAF, 0xEF}, {0xE0, 0xF0}, {0xEF, 0xFF}, {0xB3, ' '}, {0xF1, ' '}, {0x7F, 0x7F}, {'a', 'a'}};
  // The cases show the two blocks moved, one byte between them and one after them blanked, and
  // bytes below 0x80 kept.
  for (const auto& c : cases) EXPECT_EQ(DosToWindows(c.in), c.out) << int(c.in);
}

TEST(ReportText, SymbolFontTakesCharactersByTheirCp1251Byte) {
  // A character is mapped through its code page 1251 byte to the symbol font's glyph for that
  // byte. A character with no such byte, or with no glyph, comes back unchanged.
  EXPECT_EQ(SymbolGlyph(U'a'), U'α');
  EXPECT_EQ(SymbolGlyph(U'D'), U'Δ');
  EXPECT_EQ(SymbolGlyph(U'Ж'), U'∅');   // byte 0xC6
  EXPECT_EQ(SymbolGlyph(U'1'), U'1');
  EXPECT_EQ(SymbolGlyph(U'€'), U'€');   // byte 0x88: unassigned in the symbol encoding
  EXPECT_EQ(SymbolGlyph(U'\u4E00'), U'\u4E00');  // not in code page 1251
}

TEST(LoadReport, SplitsLinesDecodesOnceAndMeasuresInCharacters) {
  testing_support::TempDir dir("load_report");
  // Width counts characters, not bytes: the 8-byte UTF-8 line has width 4. A final newline adds no
  // empty line, and a lone CR stays inside its line. In the mixed case, D0 96 is read as two code
  // page 1251 characters.
  const struct {
    const char* name;
    std::string bytes;
    std::vector<std::u32string> lines;
    int width;
  } cases[] = {
      {"crlf", "ab\r\ncde\r\n\r\nx", {U"ab", U"cde", U"", U"x"}, 3},
      {"lf", "ab\ncde\n\nx", {U"ab", U"cde", U"", U"x"}, 3},
      {"final newline", "one\ntwo\n", {U"one", U"two"}, 3},
      {"inner cr stays", "a\rb\n", {U"a\rb"}, 3},
      // The same text in UTF-8 and in code page 1251.
      {"utf8", "\xD0\x96\xD0\x96|\xE2\x80\x94\n", {U"ЖЖ|—"}, 4},
      {"cp1251", "\xC6\xC6|\x97\n", {U"ЖЖ|—"}, 4},
      {"cp1251 unassigned byte", "\x98", {U"\uFFFD"}, 1},
      // One invalid byte makes the whole file code page 1251, valid UTF-8 lines included.
      {"mixed", "\xD0\x96\n\xC6\n", {U"\u0420\u2013", U"Ж"}, 2},
      {"empty", "", {}, 0},
  };
  // The same file is rewritten for each case, and the store and width start fresh, so no case
  // inherits the last one's result.
  for (const auto& c : cases) {
    dir.Write("r.out", c.bytes);
    LineStore lines;
    int width = 0;
    ASSERT_TRUE(LoadReport(dir.File("r.out"), false, lines, width)) << c.name;
    EXPECT_EQ(lines, c.lines) << c.name;
    EXPECT_EQ(width, c.width) << c.name;
  }
}

TEST(LoadReport, KeepsLongLinesWholeAndAppliesTheDosMapBeforeDecoding) {
  testing_support::TempDir dir("load_report_long");
  dir.Write("long.out", std::string(300, 'x') + "\n" + "\x80\xE0\xB3\n");
  LineStore lines;
  int width = 0;
  // The true argument applies the DOS map to the bytes before decoding, so 0x80 and 0xE0 come out
  // as Cyrillic letters and 0xB3 as a space. The 300-character line is not split.
  ASSERT_TRUE(LoadReport(dir.File("long.out"), true, lines, width));
  ASSERT_EQ(lines.size(), 2u);
  EXPECT_EQ(lines[0].size(), 300u);
  EXPECT_EQ(lines[1], U"Ар ");
  EXPECT_EQ(width, 300);
}

TEST(LoadReport, AnUnreadableFileLeavesAnEmptyStoreOfWidth60) {
  testing_support::TempDir dir("load_report_missing");
  LineStore lines{U"old"};
  int width = 5;
  // A failed load clears the store and sets the width to kUnloadedTextWidth.
  EXPECT_FALSE(LoadReport(dir.File("missing.out"), false, lines, width));
  EXPECT_TRUE(lines.empty());
  EXPECT_EQ(width, kUnloadedTextWidth);
  // A directory is refused like a missing file.
  EXPECT_FALSE(LoadReport(dir.str(), false, lines, width));  // a directory
}

}  // namespace
}  // namespace shell
