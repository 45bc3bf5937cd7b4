/*
 * Tests the text-table readers. CountRows and SkipLines find and pass the comment block at the
 * head of a file. ParseLine, the ReadMas family and ReadMasToPointers read one row into typed
 * destinations, and ReadMasFromFile fills an array line by line. The tests pin down the result
 * codes: n on success, ~i (-i-1) when field i has no value, ~n when the line ends early, -n-2 for
 * a bad type letter, and kNoDestination when the destinations cannot take the fields. Each field
 * read inside a row is also checked against ParseFieldNumber reading that field alone.
 */
#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "common/text/decimal_comma.h"
#include "common/text/field_number.h"
#include "common/text/sprintf.h"
#include "common/table/text_table.h"
#include "platform/files.h"

#include "common/testing/test_dir.h"

namespace {

namespace fs = std::filesystem;
using testing_support::ReadFile;
using testing_support::WriteFile;





// Header lines are the unbroken run of lines holding "//" at the top of the file. Counting stops
// at the first empty line, so "after,4" is never counted.
TEST(TextTable, CountRowsCountsOnlyTheLeadingCommentLines) {
  const testing_support::TempDir tmp("text_table");
  const fs::path dir = tmp.path();
  struct Case {
    std::string content;
    int rows, comments;
  };
  // The second line of this length ends in "//" but still counts as data, because the header has
  // already ended.
  const std::string longName(100000, 'n');
  const std::vector<Case> cases = {
      {"// a\n// b\nx,1\ny,2\nz,3\n\nafter,4\n", 5, 2},
      {"// a\r\n// b\r\nx,1\r\ny,2\r\n\r\nafter\r\n", 4, 2},
      {"// head\nC,2\nA//B,1\n", 3, 1},  // "//" inside a later data row is data
      {"x,1\n// not a header\n", 2, 0},
      {"// only\n// comments\n", 2, 2},
      {"", 0, 0},
      {"x,1\ny,2", 2, 0},  // no newline at the end
      {"// c\n" + longName + ",1\n" + longName + "//,2\n", 3, 1},  // long lines are single rows
  };
  int index = 0;
  for (const Case& c : cases) {
    const fs::path path = dir / common::Sprintf("t%d.txt", index++);
    WriteFile(path, c.content);
    int comments = -1;
    // The count is asked for both with and without the comment output, and both must give the same
    // rows.
    EXPECT_EQ(common::CountRows(path.string(), &comments), c.rows) << path;
    EXPECT_EQ(comments, c.comments) << path;
    EXPECT_EQ(common::CountRows(path.string()), c.rows);
  }
  int comments = -1;
  // A file that cannot be opened gives 0 rows and still sets the comment count to 0.
  EXPECT_EQ(common::CountRows((dir / "missing.txt").string(), &comments), 0);
  EXPECT_EQ(comments, 0);
}

TEST(TextTable, ReadingAfterTheHeaderKeepsADataRowWithSlashes) {
  const testing_support::TempDir tmp("text_table");
  const fs::path dir = tmp.path();
  const fs::path path = dir / "stations.txt";
  // The CRLF line ends and the slashes in "Station A//1" must not confuse either the header count
  // or the field reading.
  WriteFile(path, "// full,short,p,cc,oc\r\nStation B,SB,300,20,2\r\nStation A//1,SA,150,10,1\r\n");
  int comments = 0;
  const int rows = common::CountRows(path.string(), &comments);
  // The data rows are the counted rows minus the leading comment lines.
  ASSERT_EQ(rows - comments, 2);
  platform::FilePtr file = platform::OpenFile(path.string(), "r");
  // This consumes exactly the one header line, so the next ReadLine returns the first data row.
  ASSERT_EQ(common::SkipLines(file.get(), comments), 1);
  std::vector<std::string> names;
  std::string line;
  for (int r = 0; r < rows - comments; ++r) {
    ASSERT_TRUE(platform::ReadLine(file.get(), line));
    std::string full, shortName;
    float power = 0, capital = 0, operating = 0;
    const std::array<common::FieldTarget, 5> targets = {&full, &shortName, &power, &capital, &operating};
    // The row's slashes are plain text in a string field.
    ASSERT_EQ(common::ParseLine(line, "ssfff", targets, ','), 5) << line;
    names.push_back(full);
  }
  EXPECT_EQ(names, (std::vector<std::string>{"Station B", "Station A//1"}));
  // At end of file no line is left to skip, so 0 comes back.
  EXPECT_EQ(common::SkipLines(file.get(), 3), 0);
}

TEST(TextTable, ParseLineResultCodes) {
  struct Case {
    std::string line, types;
    int result;
    std::string s0, s1, s2;
    int32_t i1;
  };
  // Field k goes to the integer i1 when its letter is 'i', else to the text s<k>.
  const std::vector<Case> cases = {
      {"A, Bus stop 1 ,5", "ssi", 3, "A", " Bus stop 1 ", "", 5},  // blanks kept in s fields
      {"a,b", "sss", -4, "a", "b", "", -1},                      // ~3: the line ended early
      {"a,b,c,d", "sss", 3, "a", "b", "c", -1},                  // further fields ignored
      {",,,", "sss", 0, "", "", "", -1},
      {"\r\n", "sss", 0, "", "", "", -1},
      {"a,b", "sx", -4, "", "", "", -1},                         // -n-2 for n = 2
      {"a", "sx", -4, "", "", "", -1},
      {"a", "s", -4, "", "", "", -1},                            // type string shorter than n = 2
      {"a,x", "si", -2, "a", "", "", -1},                        // ~1
      {"a,   ,c", "sis", -2, "a", "", "", -1},                   // a blank-only number is no value
      {"a,,,7,,", "si", 2, "a", "", "", 7},                      // separator runs
      {",a,7\r\n", "si", 2, "a", "", "", 7},                     // CRLF and a leading separator
      {"a,7 km,z", "sis", 3, "a", "", "z", 7},                   // text after a number is ignored
      {"a,+7", "si", 2, "a", "", "", 7},
      {"a,-+7", "si", -2, "a", "", "", -1},
      {"a,2147483648", "si", -2, "a", "", "", -1},
      {"A\r,7", "si", 2, "A", "", "", 7},                        // a line end before a separator
      {"a,\r,c", "sss", -2, "a", "", "", -1},                    // is no part of the field
  };
  // Every case starts from fresh destinations. A field that fails or is never reached keeps "" or
  // -1, which the expected values check.
  for (const Case& c : cases) {
    std::string s0, s1, s2;
    int32_t i1 = -1;
    std::vector<common::FieldTarget> targets;
    // At least two targets are built, so the case with the one-letter type string has more targets
    // than letters and must give -n-2 = -4.
    const size_t n = std::max<size_t>(c.types.size(), 2);
    for (size_t k = 0; k < n; ++k) {
      // Positions past the type string get string targets, so only the letter check can fail
      // there.
      const char letter = k < c.types.size() ? c.types[k] : 's';
      if (letter == 'i') {
        targets.emplace_back(&i1);
      } else {
        targets.emplace_back(k == 0 ? &s0 : k == 1 ? &s1 : &s2);
      }
    }
    EXPECT_EQ(common::ParseLine(c.line, c.types, targets, ','), c.result) << c.line << " " << c.types;
    EXPECT_EQ(s0, c.s0) << c.line;
    EXPECT_EQ(s1, c.s1) << c.line;
    EXPECT_EQ(s2, c.s2) << c.line;
    EXPECT_EQ(i1, c.i1) << c.line;
  }
}

TEST(TextTable, ParseLineNumberTypes) {
  double d = 0;
  float f = 0;
  int16_t h = 0;
  int32_t i = 0;
  const std::array<common::FieldTarget, 4> targets = {&d, &f, &h, &i};
  // The ";;" run is one gap, so "-0.25" is field 1. The blanks around 32767 are allowed, and the
  // trailing ';' is removed before reading.
  EXPECT_EQ(common::ParseLine(" 1.5e3;;-0.25; 32767 ;-2147483648;", "dfhi", targets, ';'), 4);
  EXPECT_DOUBLE_EQ(d, 1500);
  EXPECT_FLOAT_EQ(f, -0.25f);
  EXPECT_EQ(h, 32767);
  EXPECT_EQ(i, -2147483648);
  // 40000 does not fit in int16, so field 2 fails with ~2 = -3.
  EXPECT_EQ(common::ParseLine("1;2;40000;4", "dfhi", targets, ';'), -3);  // ~2: too big for 16 bits
  EXPECT_EQ(h, 32767) << "a field with no value leaves its destination";
  // The int field 3 holds "x", so the result is ~3 = -4.
  EXPECT_EQ(common::ParseLine("1;2;3;x", "dfhi", targets, ';'), -4);
  // A float field that spells nan has no value, which gives ~1 = -2.
  EXPECT_EQ(common::ParseLine("1;nan;3;4", "dfhi", targets, ';'), -2);
  // 1e39 is beyond the float range, which also gives ~1.
  EXPECT_EQ(common::ParseLine("1;1e39;3;4", "dfhi", targets, ';'), -2);
  EXPECT_EQ(common::ParseLine("1e-400;1e-50;3;4", "dfhi", targets, ';'), 4);  // underflow reads as 0
  EXPECT_EQ(d, 0);
  EXPECT_EQ(f, 0);
  // Four fields are wanted but the line ends after three, which gives ~4 = -5.
  EXPECT_EQ(common::ParseLine("1;2;3", "dfhi", targets, ';'), -5);  // ~n
  // Fields before an early end are stored (a short "probl.txt" row keeps its later defaults).
  EXPECT_EQ(common::ParseLine("9;8", "dfhi", targets, ';'), -5);
  // Fields 0 and 1 were stored before the early end. h and i keep their earlier values.
  EXPECT_DOUBLE_EQ(d, 9);
  EXPECT_FLOAT_EQ(f, 8);

  // With no targets, nothing can receive the field.
  EXPECT_EQ(common::ParseLine("1", "d", {}, ','), common::kNoDestination);
  const std::array<common::FieldTarget, 1> wrongType = {&f};
  // Letter 'd' needs a double target but a float target is given, so the call is refused before
  // anything is read.
  EXPECT_EQ(common::ParseLine("1", "d", wrongType, ','), common::kNoDestination);
  const std::array<common::FieldTarget, 1> null = {static_cast<double*>(nullptr)};
  EXPECT_EQ(common::ParseLine("1", "d", null, ','), common::kNoDestination);
}

TEST(TextTable, ReadMasShiftIndexAndStrictness) {
  std::array<int32_t, 3> values{};
  // A shift of -1 is added to each value: 1,2,3 becomes 0,1,2.
  EXPECT_EQ(common::ReadIntMas("1,2,3", 3, values, ',', {}, -1), 3);
  EXPECT_EQ(values, (std::array<int32_t, 3>{0, 1, 2}));
  const std::array<int, 3> index = {2, 0, 1};
  // Trace: field 0 (1) goes to position 2, field 1 (2) to position 0 and field 2 (3) to position
  // 1.
  EXPECT_EQ(common::ReadMas("1,2,3", 3, std::span<int32_t>(values), ',', index), 3);
  EXPECT_EQ(values, (std::array<int32_t, 3>{2, 3, 1}));  // position index[i] receives field i

  std::array<float, 3> floats = {9, 9, 9};
  // Shift 1.0: 0.5 becomes 1.5 and 2.5 becomes 3.5. The unreadable middle field leaves its 9 in
  // place.
  EXPECT_EQ(common::ReadFloatMas("0.5,x,2.5", 3, floats, ',', {}, 1.0f, false), 3);  // not strict: skipped
  EXPECT_EQ(floats, (std::array<float, 3>{1.5f, 9, 3.5f}));
  // Strict by default, so the bad field 1 stops the read with ~1 = -2.
  EXPECT_EQ(common::ReadFloatMas("0.5,x,2.5", 3, floats, ','), -2);
  EXPECT_EQ(common::ReadFloatMas("0.5, ,2.5", 3, floats, ','), -2);  // blank-only field
  // Cleaning leaves "0.5". The line then ends with two fields still wanted, which gives ~3 = -4.
  EXPECT_EQ(common::ReadFloatMas("0.5\r\n", 3, floats, ','), -4);

  std::array<double, 2> doubles{};
  // The blank is the separator here. A shift of 0.5 turns 1.25 into 1.75 and 2.5 into 3.0.
  EXPECT_EQ(common::ReadDoubleMas("1.25 2.5", 2, doubles, ' ', {}, 0.5f), 2);
  EXPECT_EQ(doubles, (std::array<double, 2>{1.75, 3.0}));

  std::array<int16_t, 2> shorts{};
  // -1 is ~0: field 0 already fails.
  EXPECT_EQ(common::ReadShortMas("32767,5", 2, shorts, ',', {}, 1.9f), -1);  // 32767 + 1 does not fit
  // -3 - 1 = -4 and 5 - 1 = 4.
  EXPECT_EQ(common::ReadShortMas("-3,5", 2, shorts, ',', {}, -1.9f), 2);     // shift truncated to -1
  EXPECT_EQ(shorts, (std::array<int16_t, 2>{-4, 4}));

  // Destinations that cannot take the fields are refused, never overrun.
  EXPECT_EQ(common::ReadIntMas("1,2,3", 4, values, ','), common::kNoDestination);
  // Position 3 lies outside the three entries.
  const std::array<int, 3> outside = {0, 1, 3};
  EXPECT_EQ(common::ReadIntMas("1,2,3", 3, values, ',', outside), common::kNoDestination);
  // The index has fewer entries than the three fields.
  const std::array<int, 2> shortIndex = {0, 1};
  EXPECT_EQ(common::ReadIntMas("1,2,3", 3, values, ',', shortIndex), common::kNoDestination);
  // A negative count is refused as well.
  EXPECT_EQ(common::ReadIntMas("1,2,3", -1, values, ','), common::kNoDestination);
}

// A field in a row reads as the field alone reads (ParseFieldNumber), wherever it stands and
// whatever the separator: numbers that end at the separator, numbers with text after them,
// blanks, signs, out-of-range values and separators that a number can hold.
TEST(TextTable, RowFieldsReadAsTheFieldAlone) {
  // The spellings cover plain numbers, signs, blanks, trailing text and CR, range limits and text
  // that only starts like a number.
  const char* const spellings[] = {"7",    "-7",  "+7",   "++7",  "+-7",   " 7",   "\t7",  "7x",   "7\r",
                                   "x7",   "-",   "007",  "1.5",  "-0.25", ".5",    "1e3",  "1e-50", "1e39",
                                   "inf",  "nan", "2147483647", "2147483648", "-2147483648", "-2147483649",
                                   "99999999999999999999", "0x10", "1.5.2"};
  // '.', '-', 'e' and '1' can occur inside number text, so with them every field goes the
  // field-by-field way. ' ', ',' and ';' let plain numbers be read in place.
  for (const char separator : {' ', ',', ';', '.', '-', 'e', '1'}) {
    for (const char* spelling : spellings) {
      const std::string field = spelling;
      // A spelling that holds the separator would split into several fields, so it is left out.
      if (field.find(separator) != std::string::npos) continue;
      // The spelling is the middle field of three, with a plain number on each side.
      const std::string line = std::string("5") + separator + field + separator + "6";
      SCOPED_TRACE(testing::Message() << "line <" << line << ">");
      std::array<int32_t, 3> ints = {-9, -9, -9};
      int32_t expectedInt = -9;
      const bool intRead = common::ParseFieldNumber(field, expectedInt);
      // When the field alone has no value, the row fails at field 1 with ~1.
      EXPECT_EQ(common::ReadIntMas(line, 3, ints, separator), intRead ? 3 : ~1);
      // Both start at -9, so the row's entry must match whatever ParseFieldNumber left, whether
      // the read succeeded or failed.
      EXPECT_EQ(ints[1], expectedInt);
      std::array<float, 3> floats = {-9, -9, -9};
      float expectedFloat = -9;
      const bool floatRead = common::ParseFieldNumber(field, expectedFloat);
      EXPECT_EQ(common::ReadFloatMas(line, 3, floats, separator), floatRead ? 3 : ~1);
      EXPECT_EQ(floats[1], expectedFloat);
    }
  }
}

TEST(TextTable, ReadMasStopsAfterTheLastFieldRead) {
  std::array<int32_t, 2> values{};
  size_t stop = 0;
  // Trailing blanks are cleaned off first. "12" ends at 4 and "-3" runs from 6 to 8, and the
  // fields are counted from 0.
  EXPECT_EQ(common::ReadIntMas("  12  -3   4 ", 2, values, ' ', {}, 0, true, &stop), 2);
  EXPECT_EQ(stop, 8u);  // after "-3": a third field follows
  // The cleaned line is "12 -3", so the stop is its length, 5.
  EXPECT_EQ(common::ReadIntMas("12 -3  ", 2, values, ' ', {}, 0, true, &stop), 2);
  EXPECT_EQ(stop, 5u);  // only separators follow
  std::array<float, 2> floats{};
  // "2.5x" is no plain number, so the field is cut at the next comma at position 8 and read as a
  // whole field.
  EXPECT_EQ(common::ReadFloatMas("1.5,2.5x,3", 2, floats, ',', {}, 0, true, &stop), 2);
  EXPECT_EQ(stop, 8u);
}

TEST(TextTable, ReadMasNamesAndPointers) {
  std::vector<std::string> names;
  // Text fields keep their blanks: " r 2 " stays as it is.
  EXPECT_EQ(common::ReadMas("r1, r 2 ,r3", 3, names, ','), 3);
  EXPECT_EQ(names, (std::vector<std::string>{"r1", " r 2 ", "r3"}));
  const std::array<int, 2> index = {3, 1};
  // 'a' goes to position 3, which grows the vector to four names. 'b' replaces "r 2" at position
  // 1.
  EXPECT_EQ(common::ReadMas("a,b", 2, names, ',', index), 2);
  EXPECT_EQ(names, (std::vector<std::string>{"r1", "b", "r3", "a"}));
  std::vector<std::string> few;
  // Not strict, yet the line ends with one of two fields read, which gives ~2 = -3. The name
  // already read is kept.
  EXPECT_EQ(common::ReadMas("a", 2, few, ',', {}, false), -3);  // ~n: the count of names read is short
  EXPECT_EQ(few.at(0), "a");

  int32_t a = 0, b = 0;
  const std::array<common::FieldTarget, 2> targets = {&a, &b};
  // Code 'i' matches the int32_t targets, so each field is stored through its pointer.
  EXPECT_EQ(common::ReadMasToPointers('i', "4,5", 2, targets, ','), 2);
  EXPECT_EQ(a, 4);
  EXPECT_EQ(b, 5);
  // Code 'f' does not match the int32_t targets, so nothing is read.
  EXPECT_EQ(common::ReadMasToPointers('f', "4,5", 2, targets, ','), common::kNoDestination);
  // 'x' is no type letter, so the result is -n-2 = -4.
  EXPECT_EQ(common::ReadMasToPointers('x', "4,5", 2, targets, ','), -4);
}

TEST(TextTable, DecimalCommaReadsCommasAsPoints) {
  common::SetDecimalComma(true);
  std::array<float, 2> values{};
  // With the decimal comma on, "1,5" is read as 1.5 and the ';' still splits the fields.
  const int result = common::ReadFloatMas("1,5;2,25", 2, values, ';');
  // The setting is switched off before any check, so a failing EXPECT cannot leave it on.
  common::SetDecimalComma(false);
  EXPECT_EQ(result, 2);
  EXPECT_EQ(values, (std::array<float, 2>{1.5f, 2.25f}));
}

TEST(TextTable, ReadMasFromFileStopsAtTheTotal) {
  const testing_support::TempDir tmp("text_table");
  const fs::path dir = tmp.path();
  const fs::path path = dir / "values.txt";
  // Trace: "1,2" gives 2 values and the blank line none. "3" gives 1, then only 2 of "4,5,6" are
  // still needed. "7" is never read.
  WriteFile(path, "1,2\r\n\r\n3\n4,5,6\n7\n");
  std::array<int32_t, 5> values{};
  EXPECT_EQ(common::ReadMasFromFile(path.string(), values, ','), 2);  // the last line read gave 2 of 3
  EXPECT_EQ(values, (std::array<int32_t, 5>{1, 2, 3, 4, 5}));

  std::array<float, 4> floats{};
  const std::array<int, 4> index = {3, 2, 1, 0};
  // Four positions in reverse with shift 0.5: 1 goes to position 3 and 2 to position 2. 3 goes to
  // position 1, and the 4 of the fourth line goes to position 0.
  EXPECT_EQ(common::ReadMasFromFile(path.string(), floats, ',', index, 0.5f), 1);
  EXPECT_EQ(floats, (std::array<float, 4>{4.5f, 3.5f, 2.5f, 1.5f}));

  WriteFile(path, "1,x\n2\n");
  // Field 1 of the first line fails, so the read stops there with ~1 = -2.
  EXPECT_EQ(common::ReadMasFromFile(path.string(), values, ','), -2);
  // A missing file gives kNoDestination, not 0.
  EXPECT_EQ(common::ReadMasFromFile((dir / "missing").string(), values, ','), common::kNoDestination);
  EXPECT_EQ(common::ReadMasFromStream(nullptr, values, ','), common::kNoDestination);
}

}  // namespace
