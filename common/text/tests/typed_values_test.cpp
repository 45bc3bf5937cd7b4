/*
 * Tests the typed-value formatting and parsing layer, the float rounding helpers and the blank
 * helpers. Most tests are a table of cases run through one loop, with each row naming its inputs
 * and the expected text, length or stored value. A one-letter code chooses how the void pointer is
 * read: d double, f float, h int16_t, i and l int32_t, c char, s std::string. The decimal comma is
 * a program-wide flag, so only one test turns it on, through a guard. The FormatValue test writes
 * to its own directory under the system temporary directory and removes it afterwards.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <limits>
#include <string>
#include <vector>

#include "common/text/decimal_comma.h"
#include "common/text/rounding.h"
#include "common/text/text_blanks.h"
#include "common/text/typed_values.h"
#include "platform/files.h"

namespace {

namespace fs = std::filesystem;

// Restores the program-wide flag however a test ends.
struct DecimalCommaOn {
  // The destructor sets false rather than the value seen before, so this guard expects the flag to
  // be off when a test starts.
  DecimalCommaOn() { common::SetDecimalComma(true); }
  ~DecimalCommaOn() { common::SetDecimalComma(false); }
};

// A fixed-notation fraction loses its trailing zeros and then a lone '.', so "%.3f" of 3.0 prints
// "3.000" and becomes "3" with length 1. A zero is dropped entirely unless printZero is set.
TEST(TypedValues, FormatTypedValueDropsOnlyFixedFractionZeros) {
  const double d0 = 0, d100 = 100, dBig = 1.5e20, dOne = 1.0, dThree = 3.0, dHalf = 2.5, dSmall = 1e-5, dTwo = 2.0;
  const float f0 = 0, f15 = 1.5f;
  // l123456 is int32_t because code 'l' is read through a 32-bit pointer, the same as 'i'.
  const int32_t i40000 = 40000, iMinus7 = -7, iZero = 0, l123456 = 123456;
  const int16_t hMinus300 = -300;
  const std::string sNumberLike = "x1.0", sBlanks = "  ab  ", sZeros = "2.500";
  const char cA = 'A', cNone = '\0', cBlank = ' ';
  // value is read as the type named by code; length is the expected return, which is -1 only for a
  // null value.
  struct Case {
    const char* format;
    char code;
    const void* value;
    bool printZero, keepBlanks;
    std::string text;
    int length;
  };
  // "%#.0f" of 2.0 prints "2.", and the bare '.' is then removed. "%5d" of -7 prints "   -7",
  // which is trimmed unless keepBlanks is set. An unknown code such as 'z' gives empty text and 0,
  // even with printZero.
  const std::vector<Case> cases = {
      {"%g", 'f', &f0, false, false, "", 0},
      {"%g", 'f', &f0, true, false, "0", 1},
      {"%f", 'f', &f15, false, false, "1.5", 3},
      {"%g", 'd', &d100, false, false, "100", 3},
      {"%g", 'd', &dBig, false, false, "1.5e+20", 7},  // the exponent keeps its zero
      {"%e", 'd', &dOne, false, false, "1.000000e+00", 12},
      {"%g", 'd', &dSmall, false, false, "1e-05", 5},
      {"%.3f", 'd', &dThree, false, false, "3", 1},
      {"%.3f", 'd', &dHalf, false, false, "2.5", 3},
      {"%#.0f", 'd', &dTwo, false, false, "2", 1},
      {"%lf", 'd', &d0, false, false, "", 0},
      {"%d", 'i', &i40000, false, false, "40000", 5},  // the whole 32-bit value
      {"%ld", 'l', &l123456, false, false, "123456", 6},
      {"%5d", 'i', &iMinus7, false, false, "-7", 2},
      {"%5d", 'i', &iMinus7, false, true, "   -7", 5},
      {"%d", 'i', &iZero, false, false, "", 0},
      {"%d", 'i', &iZero, true, false, "0", 1},
      {"%d", 'h', &hMinus300, false, false, "-300", 4},
      {"%s", 's', &sNumberLike, false, false, "x1.0", 4},  // a text is never shortened
      {"%s", 's', &sZeros, false, false, "2.500", 5},
      {"%s", 's', &sBlanks, false, false, "ab", 2},
      {"%s", 's', &sBlanks, false, true, "  ab  ", 6},
      {"%c", 'c', &cA, false, false, "A", 1},
      {"%c", 'c', &cNone, true, false, "", 0},
      {"%c", 'c', &cBlank, false, false, " ", 1},  // c is not trimmed
      {"%d", 'z', &iZero, true, false, "", 0},
      {"%s", 'i', &i40000, false, false, "", 0},  // a format that does not fit is refused
      {"%d %d", 'i', &i40000, false, false, "", 0},
      {"%g", 'd', nullptr, true, false, "", -1},
  };
  for (const Case& c : cases) {
    // out starts as "junk" so that each row also shows the call clears it, including on the 0 and
    // -1 paths.
    std::string out = "junk";
    EXPECT_EQ(common::FormatTypedValue(out, c.format, c.code, c.value, c.printZero, c.keepBlanks), c.length)
        << c.format << " " << c.code;
    EXPECT_EQ(out, c.text) << c.format << " " << c.code;
  }
  std::string out;
  // The typed wrappers pass their fixed code and use the default printZero and keepBlanks.
  EXPECT_EQ(common::FormatInt(out, "%d", &i40000), 5);
  EXPECT_EQ(out, "40000");
  // "%4d" of -300 is already four characters, so keeping blanks changes nothing and the length is
  // 4.
  EXPECT_EQ(common::FormatShort(out, "%4d", &hMinus300, false, true), 4);
  // "%.2f" gives "2.50", and dropping the zero leaves "2.5" with length 3.
  EXPECT_EQ(common::FormatDouble(out, "%.2f", &dHalf), 3);
  EXPECT_EQ(out, "2.5");
  EXPECT_EQ(common::FormatChar(out, "%c", &cA), 1);
}

// With the flag on, a '.' in formatted numbers becomes ',', and ',' in numeric input becomes '.'
// before it is scanned. Text values are left as they are in both directions.
TEST(TypedValues, DecimalCommaChangesNumbersOnly) {
  const DecimalCommaOn on;
  const double half = 2.5;
  const std::string text = "a.0";
  std::string out;
  // "2.50" first loses its zero, and only then is the '.' swapped. Zero-dropping looks for '.', so
  // the swap has to come last.
  common::FormatTypedValue(out, "%.2f", 'd', &half);
  EXPECT_EQ(out, "2,5");
  common::FormatTypedValue(out, "%s", 's', &text);
  EXPECT_EQ(out, "a.0");
  double read = 0;
  EXPECT_TRUE(common::ParseTypedValue("2,75", "%lf", 'd', &read));
  EXPECT_DOUBLE_EQ(read, 2.75);
  // ParseFieldValue does the same ',' to '.' swap even though it takes no format.
  EXPECT_TRUE(common::ParseFieldValue("0,5", 'd', &read));
  EXPECT_DOUBLE_EQ(read, 0.5);
  EXPECT_EQ(common::FormatFieldValue("%g", 'd', &half), "2,5");
}

// Each destination starts at -99. Numeric codes zero it before scanning, so a refused read leaves
// 0. "40000" scans fine with "%d" for 'h', but it is beyond the int16_t range, so it is refused
// and the destination stays 0. "2147483648" is refused for 'l' for the same reason at 32 bits.
TEST(TypedValues, ParseTypedValueChecksRangeAndFormat) {
  struct Case {
    std::string text;
    const char* format;
    char code;
    bool read;
    double value;  // what the destination holds afterwards
  };
  const std::vector<Case> cases = {
      {"2.5", "%lf", 'd', true, 2.5},
      {" -1.25", "%g", 'f', true, -1.25},
      {"1e39", "%g", 'f', false, 0},      // does not fit a float
      {"1e39", "%lf", 'f', false, 0},
      {"nan", "%lf", 'd', false, 0},
      {"123", "%d", 'h', true, 123},      // "%d" is read safely into 16 bits
      {"40000", "%hd", 'h', false, 0},
      {"40000", "%d", 'h', false, 0},
      {"12abc", "%d", 'i', true, 12},
      {"2147483647", "%ld", 'l', true, 2147483647.0},
      {"2147483648", "%ld", 'l', false, 0},
      {"   ", "%d", 'i', false, 0},
      {"7", "%lf", 'i', false, 0},        // a real format for an integer is refused
      {"x=4", "x=%d", 'i', true, 4},
  };
  for (const Case& c : cases) {
    double value = -99;
    bool read = false;
    // The destination must have the type the code names, because the parser casts the void pointer
    // by code. The default branch covers 'i' and 'l' with int32_t.
    switch (c.code) {
      case 'd':
        read = common::ParseTypedValue(c.text, c.format, 'd', &value);
        break;
      case 'f': {
        float f = -99;
        read = common::ParseTypedValue(c.text, c.format, 'f', &f);
        value = f;
        break;
      }
      case 'h': {
        int16_t h = -99;
        read = common::ParseTypedValue(c.text, c.format, 'h', &h);
        value = h;
        break;
      }
      default: {
        int32_t i = -99;
        read = common::ParseTypedValue(c.text, c.format, c.code, &i);
        value = i;
      }
    }
    EXPECT_EQ(read, c.read) << c.text << " " << c.format;
    EXPECT_DOUBLE_EQ(value, c.value) << c.text << " " << c.format;
  }
  // 's' assigns only after a successful scan, so the failed "%d" read below leaves "a b". "%s"
  // stops at the first blank.
  std::string word = "old";
  EXPECT_TRUE(common::ParseTypedValue("hello world", "%s", 's', &word));
  EXPECT_EQ(word, "hello");
  EXPECT_TRUE(common::ParseTypedValue("a b,c", "%[^,]", 's', &word));
  EXPECT_EQ(word, "a b");
  EXPECT_FALSE(common::ParseTypedValue("x", "%d", 's', &word));
  EXPECT_EQ(word, "a b");
  // 'c' ignores the format and takes the first character. Empty text stores '\0' and returns
  // false.
  char c = 'q';
  EXPECT_TRUE(common::ParseTypedValue("xyz", "%c", 'c', &c));
  EXPECT_EQ(c, 'x');
  EXPECT_FALSE(common::ParseTypedValue("", "%c", 'c', &c));
  EXPECT_EQ(c, '\0');
  int32_t i = 5;
  // An unknown code and a null destination are both refused.
  EXPECT_FALSE(common::ParseTypedValue("1", "%d", 'z', &i));
  EXPECT_FALSE(common::ParseTypedValue("1", "%d", 'i', nullptr));
}

// FormatValue reprints a real rounded to min(decimals, width - digitsBeforePoint - 1) places. For
// pi with width 3 and decimals 2, "3.141590" has 1 digit before the point, so the places are
// min(2, 1) = 1. That prints "3.100000", which becomes "3.1". Decimals 0 skips rounding, so
// "3.141590" only loses its trailing zero.
TEST(TypedValues, FormatValueRoundsToTheWidth) {
  const double pi = 3.14159, big = 1.5e20, half = 2.5;
  const float third = 1.0f / 3.0f;
  const int32_t wide = 40000;
  struct Case {
    const char* format;
    char code;
    const void* value;
    int width, decimals;
    bool keepBlanks;
    std::string text;
  };
  // "%-10f" of 2.5 is reprinted as "2.500000  ", and the trailing blanks go together with the
  // zeros. "%8.3f" with kept blanks has 4 characters before the point, giving "   3.100" and then
  // "   3.1". Code 'h' has no case in FormatValue, so it gives empty text.
  const std::vector<Case> cases = {
      {"%f", 'd', &pi, 8, 2, false, "3.14"},
      {"%f", 'd', &pi, 4, 2, false, "3.14"},   // room for 2 decimals only
      {"%f", 'd', &pi, 3, 2, false, "3.1"},    // room for 1
      {"%f", 'd', &pi, 8, 0, false, "3.14159"},
      {"%g", 'd', &big, 10, 2, false, "1.5e+20"},
      {"%-10f", 'd', &half, 12, 3, false, "2.5"},  // blanks behind the fraction go too
      {"%8.3f", 'd', &pi, 8, 1, true, "   3.1"},
      {"%f", 'f', &third, 6, 3, false, "0.333"},
      {"%d", 'i', &wide, 5, 2, false, "40000"},
      {"%d", 'h', &wide, 5, 2, false, ""},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(common::FormatValue(c.format, c.code, c.value, c.width, c.decimals, c.keepBlanks), c.text)
        << c.format << " w=" << c.width << " d=" << c.decimals;
  }

  const fs::path dir = fs::temp_directory_path() / "ebus_typed_values_FormatValueRoundsToTheWidth";
  // The directory name is fixed, so leftovers from an earlier run are removed before it is
  // created.
  fs::remove_all(dir);
  fs::create_directories(dir);
  const std::string path = (dir / "values.out").string();
  {
    // The FilePtr goes out of scope before the file is read back.
    platform::FilePtr file = platform::OpenFile(path, "w");
    // FormatValue gives "   3.14" here, and PrintValue trims it to "3.14" before the ';'. " 40000"
    // from "%6d" is likewise trimmed after the "n=" title.
    common::PrintValue(file.get(), "%8.3f", 'd', &pi, ';', 8, 2);
    common::PrintTitleValue(file.get(), "n=", "%6d", 'i', &wide, '\n', 6, 0);
  }
  std::string content;
  ASSERT_TRUE(platform::ReadWholeFile(path, content));
  EXPECT_EQ(content, "3.14;n=40000\n");
  fs::remove_all(dir);
}

// Field formatting always trims, has no width or rounding, and accepts only codes c d f i l.
// "%10f" of 2.5 gives "  2.500000", which becomes "2.5".
TEST(TypedValues, FieldValuesUseTheirOwnFormats) {
  const int32_t wide = 40000, zero = 0;
  const double half = 2.5;
  const float quarter = 0.25f;
  const char x = 'x';
  EXPECT_EQ(common::FormatFieldValue("%d", 'i', &wide), "40000");  // not read as 16 bits
  EXPECT_EQ(common::FormatFieldValue("%ld", 'l', &wide), "40000");
  EXPECT_EQ(common::FormatFieldValue("%d", 'i', &zero), "");
  EXPECT_EQ(common::FormatFieldValue("%d", 'i', &zero, true), "0");
  EXPECT_EQ(common::FormatFieldValue("%10f", 'd', &half), "2.5");
  EXPECT_EQ(common::FormatFieldValue("%f", 'f', &quarter), "0.25");
  EXPECT_EQ(common::FormatFieldValue("%c", 'c', &x), "x");
  EXPECT_EQ(common::FormatFieldValue("%d", 'h', &wide), "");

  int32_t i = 1;
  // The destination is zeroed before parsing, so the blank text that follows fails and leaves 0.
  EXPECT_TRUE(common::ParseFieldValue(" 40000", 'i', &i));
  EXPECT_EQ(i, 40000);
  EXPECT_FALSE(common::ParseFieldValue("  ", 'l', &i));
  EXPECT_EQ(i, 0);
  double d = 1;
  EXPECT_TRUE(common::ParseFieldValue("+7.5e1", 'd', &d));
  EXPECT_DOUBLE_EQ(d, 75);
  char c = 0;
  EXPECT_TRUE(common::ParseFieldValue("yes", 'c', &c));  // one character, never more
  EXPECT_EQ(c, 'y');
  int16_t h = 3;
  // 'h' has no case in ParseFieldValue, so it is refused.
  EXPECT_FALSE(common::ParseFieldValue("3", 'h', &h));

  // Byte size for each code. 'c', 's' and unknown codes all give 0.
  for (auto [code, size] : std::vector<std::pair<char, int>>{
           {'c', 0}, {'d', 8}, {'f', 4}, {'h', 2}, {'i', 4}, {'l', 4}, {'s', 0}, {'q', 0}}) {
    EXPECT_EQ(common::TypeSize(code), size) << code;
  }
}

// Negative decimals round to tens and hundreds, so 1234 at -2 is 1200. Halves go away from zero,
// so 1250 gives 1300 and -2.5 gives -3. Truncate moves toward zero. In this table RoundUp moves
// away from zero even from a whole value, so 2.0 gives 3.0. A scale or result that would overflow
// leaves the value unchanged.
TEST(TypedValues, RoundingTable) {
  struct Case {
    float (*op)(float, int);
    float x;
    int decimals;
    float result;
  };
  const std::vector<Case> cases = {
      {common::Round, -2.5f, 0, -3.0f},
      {common::Round, 2.5f, 0, 3.0f},
      {common::Round, 1234.0f, -2, 1200.0f},
      {common::Round, 1250.0f, -2, 1300.0f},
      {common::Round, 2.345f, 2, 2.35f},
      {common::Round, 7.30f, 2, 7.3f},
      {common::Truncate, -2.7f, 0, -2.0f},
      {common::Truncate, 2.79f, 1, 2.7f},
      {common::RoundUp, 2.3f, 0, 3.0f},
      {common::RoundUp, 2.0f, 0, 3.0f},
      {common::RoundUp, -2.3f, 0, -3.0f},
      {common::Round, 1e30f, 40, 1e30f},
      {common::Round, 5.5f, 400, 5.5f},              // scale overflows: unchanged
      {common::RoundUp, 3.0e38f, -38, 3.0e38f},      // result would not fit a float
  };
  for (const Case& c : cases) EXPECT_FLOAT_EQ(c.op(c.x, c.decimals), c.result) << c.x << " " << c.decimals;
  // NaN passes through as NaN.
  EXPECT_TRUE(std::isnan(common::Round(std::numeric_limits<float>::quiet_NaN(), 2)));

  float v = 2.345f;
  common::RoundInPlace(v, 2);
  EXPECT_FLOAT_EQ(v, 2.35f);
  v = 2.1f;
  common::RoundUpInPlace(v, 0);
  EXPECT_FLOAT_EQ(v, 3.0f);
  v = -2.7f;
  common::TruncateInPlace(v, 0);
  EXPECT_FLOAT_EQ(v, -2.0f);
  // The places come from the format's precision. "%d" has none, so the value comes back unchanged.
  EXPECT_FLOAT_EQ(common::RoundByFormat(2.346f, "%.2f"), 2.35f);
  EXPECT_FLOAT_EQ(common::RoundByFormat(2.346f, "%d"), 2.346f);  // unusable format: unchanged
  v = 0.123456f;
  common::RoundByFormatInPlace(v, "%.1f");
  EXPECT_FLOAT_EQ(v, 0.1f);
}

TEST(TypedValues, BlanksHelpers) {
  struct TrimCase {
    std::string in, out;
  };
  // Only spaces and tabs count as blanks.
  for (const TrimCase& c : std::vector<TrimCase>{{"  a b  ", "a b"}, {"\tx\t", "x"}, {"   ", ""}, {"", ""}}) {
    std::string t = c.in;
    common::Trim(t);
    EXPECT_EQ(t, c.out) << "[" << c.in << "]";
  }
  std::string t = "abcdef";
  common::PadRight(t, 3);
  EXPECT_EQ(t, "abc");
  t = "ab";
  common::PadRight(t, 4);
  EXPECT_EQ(t, "ab  ");
  struct CompactCase {
    std::string in;
    char c;
    std::string out;
  };
  for (const CompactCase& c : std::vector<CompactCase>{
           {"a,  b, c", ',', "a,b,c   "}, {"|  x|y  ", '|', "|x|y    "}, {"no marks", ',', "no marks"}}) {
    t = c.in;
    common::CompactBlanks(t, c.c);
    EXPECT_EQ(t, c.out) << "[" << c.in << "]";
  }
  // "   42" becomes "42   ". "%s" takes no integer, so the result is empty.
  EXPECT_EQ(common::FormatLeftAligned("%5d", 42), "42   ");
  EXPECT_EQ(common::FormatLeftAligned("%s", 42), "");

  struct ZerosCase {
    std::string in, out;
  };
  // Only text ending in '.' followed by digits is shortened. "1.50 km" ends in letters and stays
  // as it is, the exponent of "1.5e+20" is kept, and "-0.000" keeps its sign.
  for (const ZerosCase& c : std::vector<ZerosCase>{{"2.500", "2.5"},
                                                   {"3.000", "3"},
                                                   {"100", "100"},
                                                   {"1.5e+20", "1.5e+20"},
                                                   {"-0.000", "-0"},
                                                   {"1.50 km", "1.50 km"},
                                                   {"7.", "7"}}) {
    t = c.in;
    common::DropFractionZeros(t);
    EXPECT_EQ(t, c.out) << c.in;
  }
}

}  // namespace
