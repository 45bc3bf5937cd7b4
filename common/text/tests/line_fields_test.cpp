/*
 * Tests the line-splitting helpers of line_fields.h. These count and walk fields, where runs of
 * separators merge, and record field positions, where every separator counts. They also search for
 * delimited words, keys, characters and substrings, and read an integer key line by line from an
 * open file. A trailing "\n" or "\r\n" ends the line in every field count.
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "common/text/line_fields.h"
#include "platform/files.h"

namespace {

namespace fs = std::filesystem;

TEST(LineFields, CountFieldsMergesSeparatorRuns) {
  struct Case {
    std::string line;
    char sep;
    int fields;
  };
  // Empty fields never count, and the line ending is not a field, so ",a,,b,\n" has 2. Blanks are
  // part of a field unless the blank is itself the separator.
  const std::vector<Case> cases = {
      {"a", ',', 1},           {",,a,,b,,", ',', 2},   {",,,\n", ',', 0},     {",a,,b,\n", ',', 2},
      {"a,b,c\r\n", ',', 3},   {"", ',', 0},           {"\r\n", ',', 0},      {"a b  c", ' ', 3},
      {" x ,y", ',', 2},       {"a;b,c", ';', 2},      {"a,\r\n", ',', 1},
  };
  for (const Case& c : cases) EXPECT_EQ(common::CountFields(c.line, c.sep), c.fields) << c.line;
}

TEST(LineFields, NextFieldSkipsSeparatorRuns) {
  struct Case {
    std::string line;
    std::vector<std::string> fields;
  };
  const std::vector<Case> cases = {
      {"a,,b", {"a", "b"}},
      {",,x, y ,", {"x", " y "}},
      {"", {}},
      {",,,", {}},
      {"long field,2", {"long field", "2"}},
  };
  for (const Case& c : cases) {
    std::vector<std::string> got;
    // scan is where NextField resumes, and start and end bound the found field, with end one past
    // its last character. The ASSERT stops a loop that would never end.
    size_t scan = 0, start = 0, end = 0;
    while (common::NextField(c.line, ',', scan, start, end)) {
      got.emplace_back(c.line.substr(start, end - start));
      ASSERT_LE(got.size(), 10u);
    }
    EXPECT_EQ(got, c.fields) << c.line;
  }
  // Continuing from end + 1, as the table readers do, gives the same fields.
  const std::string line = "a,,b";
  size_t scan = 0, start = 0, end = 0;
  ASSERT_TRUE(common::NextField(line, ',', scan, start, end));
  // Resuming at end + 1 steps over the separator that closed "a". NextField then skips the rest of
  // the run itself and finds "b".
  scan = end + 1;
  ASSERT_TRUE(common::NextField(line, ',', scan, start, end));
  EXPECT_EQ(line.substr(start, end - start), "b");
  scan = end + 1;
  EXPECT_FALSE(common::NextField(line, ',', scan, start, end));
}

TEST(LineFields, FieldPositionsCountEverySeparator) {
  // Unlike CountFields, each separator opens a field, so the empty field between ",," is listed at
  // 4. A trailing separator or line ending adds no position, and an empty line still has field 0.
  EXPECT_EQ(common::FieldPositions("a,b,,c", ','), (std::vector<size_t>{0, 2, 4, 5}));
  EXPECT_EQ(common::FieldPositions("a,b,", ','), (std::vector<size_t>{0, 2}));
  EXPECT_EQ(common::FieldPositions("a,b,\r\n", ','), (std::vector<size_t>{0, 2}));
  EXPECT_EQ(common::FieldPositions("", ','), (std::vector<size_t>{0}));
}

TEST(LineFields, WordsKeysAndCharacters) {
  // A word counts only when bounded by the separator or the line's ends, and an empty word is
  // never found.
  EXPECT_TRUE(common::HasDelimitedWord("ab,r1,c", "r1", ','));
  EXPECT_TRUE(common::HasDelimitedWord("r1", "r1", ','));
  EXPECT_TRUE(common::HasDelimitedWord("r10,r1", "r1", ','));  // a later occurrence qualifies
  EXPECT_FALSE(common::HasDelimitedWord("r10,xr1", "r1", ','));
  EXPECT_FALSE(common::HasDelimitedWord("abc", "", ','));

  const std::vector<std::string_view> keys = {"dir", "", "dir_ini", "meth"};
  // Keys are tried in table order and match only at the start of the line when the separator
  // follows at once.
  EXPECT_EQ(common::FindKeyIndex("dir_ini=x", keys, '='), 2);  // "dir" is not followed by '='
  EXPECT_EQ(common::FindKeyIndex("dir=x", keys, '='), 0);
  EXPECT_EQ(common::FindKeyIndex("meth", keys, '='), -1);
  EXPECT_EQ(common::FindKeyIndex("=1", keys, '='), -1);  // the empty key is skipped

  // The occurrence count starts at 1, and 0 or a count past the last occurrence gives -1.
  EXPECT_EQ(common::NthCharPos("a,b,c", ',', 1), 1);
  EXPECT_EQ(common::NthCharPos("a,b,c", ',', 2), 3);
  EXPECT_EQ(common::NthCharPos("a,b,c", ',', 3), -1);
  EXPECT_EQ(common::NthCharPos("a,b,c", ',', 0), -1);

  std::string text = "a.b.c.d";
  // Occurrences are replaced from the first index up to but not including the second, and that end
  // is returned. In "a.b.c.d" only the dot at 3 lies in [2,5).
  EXPECT_EQ(common::ReplaceChar(2, 5, text, '.', ','), 5u);
  EXPECT_EQ(text, "a.b,c.d");
  EXPECT_EQ(common::ReplaceChar(0, 100, text, '.', '_'), 100u);  // bounded by the text
  EXPECT_EQ(text, "a_b,c_d");
}

TEST(LineFields, FindSubstringFindsOccurrencesAtTheEnd) {
  struct Case {
    std::string text, pattern;
    int found, position;
  };
  // FindSubstring returns 1 with the 1-based position of the first match, or 0 with position left
  // as it was (-7). "cd" starts at index 2 of "abcdef", so its position is 3.
  const std::vector<Case> cases = {
      {"abcdef", "cd", 1, 3},
      {"abcdef", "ef", 1, 5},      // ends at the last character
      {"abc", "abc", 1, 1},        // the whole text
      {"abc", "abcd", 0, -7},
      {"abc", "x", 0, -7},
      {"aab", "ab", 1, 2},
      {"abc", "", 0, -7},
      {"", "a", 0, -7},
  };
  for (const Case& c : cases) {
    int position = -7;
    EXPECT_EQ(common::FindSubstring(c.text, c.pattern, position), c.found) << c.text << "/" << c.pattern;
    EXPECT_EQ(position, c.position) << c.text << "/" << c.pattern;
  }
}

TEST(LineFields, ReadIntKeyReadsOneLine) {
  const fs::path dir = fs::temp_directory_path() / "ebus_line_fields_ReadIntKeyReadsOneLine";
  fs::remove_all(dir);
  fs::create_directories(dir);
  const fs::path path = dir / "keys.txt";
  // Each line is one case in turn: a match gives its value; "=" instead of ',' gives -4; another
  // key gives -3; a non-number or empty value gives -5; " -7 rest" gives -7. The end of the file
  // gives -2, and a null file gives -1.
  std::ofstream(path, std::ios::binary) << "nit,25\r\nnit=25\nmeth,3\nnit,x\nnit,\nnit, -7 rest\n";
  platform::FilePtr file = platform::OpenFile(path.string(), "r");
  ASSERT_TRUE(file);
  std::string line;
  EXPECT_EQ(common::ReadIntKey(file.get(), line, ',', "nit"), 25);
  // The line is handed back without its "\r\n".
  EXPECT_EQ(line, "nit,25");
  EXPECT_EQ(common::ReadIntKey(file.get(), line, ',', "nit"), -4);
  EXPECT_EQ(common::ReadIntKey(file.get(), line, ',', "nit"), -3);
  EXPECT_EQ(common::ReadIntKey(file.get(), line, ',', "nit"), -5);
  EXPECT_EQ(common::ReadIntKey(file.get(), line, ',', "nit"), -5);  // nothing after the separator
  EXPECT_EQ(common::ReadIntKey(file.get(), line, ',', "nit"), -7);
  EXPECT_EQ(common::ReadIntKey(file.get(), line, ',', "nit"), -2);
  EXPECT_EQ(common::ReadIntKey(nullptr, line, ',', "nit"), -1);
  file.reset();
  fs::remove_all(dir);
}

}  // namespace
