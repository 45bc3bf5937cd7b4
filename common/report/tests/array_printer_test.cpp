/*
 * Checks the array printer with table-driven cases: row layout and titles, every type code with
 * its default format, shift, mapping and format, header styles and empty input, row prefixes,
 * index selection, the size-limited text form, and the file, step and column wrappers. Capture
 * hands a FILE* to a lambda and returns what was written as a string. FreshDir gives each file
 * case its own directory, and ReadAll reads a written file back.
 */
#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "common/report/array_printer.h"
#include "common/text/sprintf.h"
#include "common/testing/printer_test_support.h"

namespace {

using common::PrintMas;
using common::PrintMasOptions;
using printer_test::Capture;

const std::vector<int32_t> kOneToFive = {1, 2, 3, 4, 5};

// Options with only perRow and the title set; the header flag and row ends stay on and the header
// style stays 0.
PrintMasOptions Rows(int k, std::string title = {}) {
  PrintMasOptions o;
  o.perRow = k;
  o.title = std::move(title);
  return o;
}

TEST(PrintMas, RowsOfKAndTitles) {
  struct Case {
    int k;
    std::string title;
    bool rowEnd;
    std::string expected;
  };
  // With k = 2, five elements fill rows of 2, 2 and 1; with rowEnd off, the same elements run on
  // without line breaks.
  const std::vector<Case> cases = {
      {2, "", true, "1 2 \n3 4 \n5 \n"},
      {5, "", true, "1 2 3 4 5 \n"},
      {7, "", true, "1 2 3 4 5 \n"},  // k above n: one short row
      {1, "", true, "1 \n2 \n3 \n4 \n5 \n"},
      {2, "", false, "1 2 3 4 5 "},
      {2, "arr", true, "arr 1 2 \n3 4 \n5 \n"},      // a title without line end gets a blank
      {2, "arr\n", true, "arr\n1 2 \n3 4 \n5 \n"},  // one with a line end stays as it is
  };
  for (const Case& c : cases) {
    PrintMasOptions o = Rows(c.k, c.title);
    o.rowEnd = c.rowEnd;
    int printed = -1;
    EXPECT_EQ(Capture([&](std::FILE* f) { printed = PrintMas(f, kOneToFive.data(), 'i', 5, o); }), c.expected)
        << "k=" << c.k << " title=" << c.title;
    // The return value counts elements, not rows, so it is 5 whatever the row layout.
    EXPECT_EQ(printed, 5);
  }
}

// MinusOne ignores the extra argument; Times multiplies the shifted value by it, which shows that
// mapExtra reaches the mapping.
double MinusOne(double v, int) { return v - 1; }
double Times(double v, int extra) { return v * extra; }

TEST(PrintMas, EveryTypeCodeWithDefaultFormat) {
  // 200 shows that b and u read bytes as unsigned.
  const std::vector<uint8_t> bytes = {0, 1, 200};
  const std::string chars = "ab";
  const std::vector<double> doubles = {1.5, -2};
  const std::vector<float> floats = {0.25f, 3};
  const std::vector<int16_t> shorts = {-7, 300};
  const std::vector<int32_t> ints = {-40000, 7};
  int16_t s1 = 4;
  int32_t n1 = 70000;
  float q1 = 2.5f;
  double r1 = -0.125;
  uint8_t t1 = 9;
  // The null middle entry prints nothing, so three entries give two numbers.
  const std::vector<const int16_t*> shortPtrs = {&s1, nullptr, &s1};  // a null pointer prints nothing
  const std::vector<const int32_t*> intPtrs = {&n1};
  const std::vector<const float*> floatPtrs = {&q1};
  const std::vector<const double*> doublePtrs = {&r1};
  const std::vector<const uint8_t*> bytePtrs = {&t1};
  const std::vector<const void*> pointers = {&s1, nullptr};
  const std::vector<std::string> names = {"a", "long name"};

  struct Case {
    char code;
    const void* array;
    int n;
    std::string expected;
  };
  const std::vector<Case> cases = {
      {'b', bytes.data(), 3, "0 1 200 "},
      {'c', chars.data(), 2, "ab"},
      {'d', doubles.data(), 2, "1.5 -2 "},
      {'e', ints.data(), 3, "0 1 2 "},
      {'f', floats.data(), 2, "0.25 3 "},
      {'h', shorts.data(), 2, "-7 300 "},
      {'i', ints.data(), 2, "-40000 7 "},
      {'l', ints.data(), 2, "-40000 7 "},
      {'m', shortPtrs.data(), 3, "4 4 "},
      {'n', intPtrs.data(), 1, "70000 "},
      {'o', intPtrs.data(), 1, "70000 "},
      {'p', pointers.data(), 2, common::Sprintf("%p %p ", pointers[0], pointers[1])},
      {'q', floatPtrs.data(), 1, "2.5 "},
      {'r', doublePtrs.data(), 1, "-0.125 "},
      {'s', names.data(), 2, "<a> <long name> "},
      {'t', bytePtrs.data(), 1, "9 "},
      {'u', bytes.data(), 3, "0 1 200 "},
      {'z', ints.data(), 2, ""},  // no array code: no elements
  };
  for (const Case& c : cases) {
    PrintMasOptions o = Rows(10);
    o.rowEnd = false;
    EXPECT_EQ(Capture([&](std::FILE* f) { PrintMas(f, c.array, c.code, c.n, o); }), c.expected) << c.code;
  }
}

TEST(PrintMas, ShiftMappingAndFormat) {
  const std::vector<int32_t> ints = {1, -3, 4};
  const std::vector<uint8_t> flags = {0, 1, 2};
  const std::vector<float> floats = {0.1f, 1.5f};
  const std::vector<double> doubles = {1.5, -2};
  struct Case {
    std::string what;
    char code;
    const void* array;
    int n;
    float shift;
    common::MasMapping map;
    int extra;
    std::string format;
    std::string expected;
  };
  const std::vector<Case> cases = {
      {"code e with shift 1", 'e', ints.data(), 3, 1.0f, nullptr, 0, "", "1 2 3 "},
      {"integer sums are truncated toward zero", 'i', ints.data(), 3, 1.5f, nullptr, 0, "", "2 -1 5 "},
      {"float shift", 'f', floats.data(), 2, 0.5f, nullptr, 0, "", "0.6 2 "},
      {"b with mapping prints a flag", 'b', flags.data(), 3, 0.0f, MinusOne, 0, "", "0 0 1 "},
      {"u with mapping prints the mapped value", 'u', flags.data(), 3, 0.0f, MinusOne, 0, "", "-1 0 1 "},
      {"mapping after the shift", 'i', ints.data(), 3, 1.0f, Times, 3, "", "6 -6 15 "},
      {"doubles are mapped untruncated", 'd', doubles.data(), 2, 0.0f, Times, 2, "%g;", "3;-4;"},
      {"caller's format", 'i', ints.data(), 3, 0.0f, nullptr, 0, "%3d|", "  1| -3|  4|"},
      {"separator format", 'd', doubles.data(), 2, 0.0f, nullptr, 0, "%g,", "1.5,-2,"},
  };
  for (const Case& c : cases) {
    PrintMasOptions o = Rows(10);
    o.rowEnd = false;
    o.shift = c.shift;
    o.map = c.map;
    o.mapExtra = c.extra;
    o.format = c.format;
    EXPECT_EQ(Capture([&](std::FILE* f) { PrintMas(f, c.array, c.code, c.n, o); }), c.expected) << c.what;
  }
}

TEST(PrintMas, HeaderStylesAndNoElements) {
  const int32_t* array = kOneToFive.data();
  const std::string address = common::Sprintf("%p", static_cast<const void*>(array));
  struct Case {
    std::string what;
    const int32_t* array;
    int n, k;
    std::string title;
    bool header;
    int style;
    std::string expected;
  };
  const std::vector<Case> cases = {
      {"style 1 header line", array, 3, 10, "mas", true, 1, "mas=" + address + " num_elem=3\n1 2 3 \n"},
      {"style 1 without header flag: plain title", array, 3, 10, "mas", false, 1, "mas 1 2 3 \n"},
      {"no elements with title", array, 0, 10, "mas\n", true, 0, "No elements\n"},
      {"k of 0 counts as no elements", array, 3, 0, "mas\n", true, 0, "No elements\n"},
      {"null array counts as no elements", nullptr, 3, 10, "mas\n", true, 0, "No elements\n"},
      {"no elements without title", array, 0, 10, "", true, 0, ""},
      {"no elements without header flag", array, 0, 10, "mas\n", false, 0, ""},
      {"no elements in style 1", array, 0, 10, "mas\n", true, 1, ""},
      {"negative n", array, -4, 10, "mas\n", true, 0, "No elements\n"},
  };
  for (const Case& c : cases) {
    PrintMasOptions o = Rows(c.k, c.title);
    o.header = c.header;
    o.headerStyle = c.style;
    EXPECT_EQ(Capture([&](std::FILE* f) { PrintMas(f, c.array, 'i', c.n, o); }), c.expected) << c.what;
  }
  // Without a file, nothing is printed and 0 is returned even with elements present.
  EXPECT_EQ(PrintMas(static_cast<std::FILE*>(nullptr), array, 'i', 3), 0);
}

TEST(PrintMas, RowPrefixNamesRowAndPositions) {
  PrintMasOptions o = Rows(2);
  o.rowPrefix = true;
  // The prefix gives the row number, the row's first position (in) and its last position (ik),
  // each in six columns; the short last row has in = ik = 4.
  EXPECT_EQ(Capture([&](std::FILE* f) { PrintMas(f, kOneToFive.data(), 'i', 5, o); }),
            "row=     0 in=     0 ik=     1 1 2 \n"
            "row=     1 in=     2 ik=     3 3 4 \n"
            "row=     2 in=     4 ik=     4 5 \n");
}

TEST(PrintMas, IndexArraySelectsElementsAndSkipsEntriesOutsideTheArray) {
  const std::vector<int32_t> values = {10, 20, 30, 40};
  const std::vector<int32_t> index = {3, 0, -1, 7, 1};
  PrintMasOptions o = Rows(2);
  o.index = std::span<const int32_t>(index);
  o.arrayLength = 4;
  int printed = 0;
  // Rows are laid out by index position; entries -1 and 7 lie outside the array.
  EXPECT_EQ(Capture([&](std::FILE* f) { printed = PrintMas(f, values.data(), 'i', 5, o); }), "40 10 \n\n20 \n");
  EXPECT_EQ(printed, 3);

  // Code e prints the entries themselves, even -1, since it reads nothing.
  o.perRow = 10;
  o.shift = 1;
  // Each entry plus the shift: 3 + 1, 0 + 1, -1 + 1, 7 + 1, 1 + 1.
  EXPECT_EQ(Capture([&](std::FILE* f) { PrintMas(f, values.data(), 'e', 5, o); }), "4 1 0 8 2 \n");

  // An index shorter than n limits the count; an empty index prints nothing.
  o.shift = 0;
  o.index = std::span<const int32_t>(index.data(), 2);
  EXPECT_EQ(Capture([&](std::FILE* f) { PrintMas(f, values.data(), 'i', 5, o); }), "40 10 \n");
  o.title = "t\n";
  o.index = std::span<const int32_t>();
  // An empty index counts as no elements, so the header's "No elements" line appears with the
  // title "t\n".
  EXPECT_EQ(Capture([&](std::FILE* f) { PrintMas(f, values.data(), 'i', 5, o); }), "No elements\n");
}

TEST(PrintMasText, SizeLimitDropsTheElementThatWouldReachItAndEverythingAfter) {
  struct Case {
    std::string start;
    std::size_t limit;
    std::string title;
    std::string expected;
    int printed;
  };
  const std::vector<Case> cases = {
      {"", 8, "", "1 2 3 ", 3},                  // "1 2 3 4 " would reach 8
      {"", 9, "", "1 2 3 4 ", 4},                // "5 " would reach 9
      {"", 12, "", "1 2 3 4 5 \n", 5},           // exactly below the size
      {"", 11, "", "1 2 3 4 5 ", 5},             // the row end is dropped
      {"ab", 8, "", "ab1 2 ", 2},                // what the text held counts too
      {"", 100, "mas:", "mas:1 2 3 4 5 \n", 5},  // the title as it is, no blank, no header
      {"", 4, "long title", "", 0},              // a title that does not fit drops everything
      {"xyz", 2, "", "xyz", 0},                  // a text already beyond the size is left alone
  };
  for (const Case& c : cases) {
    std::string text = c.start;
    PrintMasOptions o = Rows(10, c.title);
    // Set to show that the text form ignores row prefixes.
    o.rowPrefix = true;  // file output only
    EXPECT_EQ(PrintMas(text, c.limit, kOneToFive.data(), 'i', 5, o), c.printed) << c.limit;
    EXPECT_EQ(text, c.expected) << c.limit;
  }
}

TEST(PrintMasText, MessageOfOneRowAndNoElements) {
  // The way a "not in array" message lists the allowed values.
  const std::vector<int16_t> allowed = {1, 2, 5};
  std::string message = "Value 3 is not in array <";
  PrintMas(message, 1000, allowed.data(), 'h', 3, Rows(3));
  message += ">";
  // Three elements with k = 3 make one row, and its row end lands inside the message.
  EXPECT_EQ(message, "Value 3 is not in array <1 2 5 \n>");

  std::string empty = "<";
  PrintMasOptions titled = Rows(3, "title");
  EXPECT_EQ(PrintMas(empty, 1000, allowed.data(), 'h', 0, titled), 0);
  EXPECT_EQ(PrintMas(empty, 1000, nullptr, 'h', 3, titled), 0);
  // Neither zero elements nor a null array appends the title.
  EXPECT_EQ(empty, "<");  // nothing at all, not even the title
}

TEST(PrintMasWrappers, RowsPathStepAndColumns) {
  const auto dir = printer_test::FreshDir();
  const std::string path = (dir / "mas.txt").string();

  PrintMasOptions o = Rows(2, "v\n");
  // These settings would change the output of PrintMas; PrintMasRows still ends rows and leaves
  // values unmapped.
  o.rowEnd = false;  // PrintMasRows always ends rows and never maps
  o.map = Times;
  o.mapExtra = 10;
  EXPECT_EQ(common::PrintMasPath(path, kOneToFive.data(), 'i', 3, o), 1);
  EXPECT_EQ(printer_test::ReadAll(path), "v\n1 2 \n3 \n");
  // The file cannot be created in a directory that does not exist, so 0 is returned.
  EXPECT_EQ(common::PrintMasPath((dir / "missing" / "x.txt").string(), kOneToFive.data(), 'i', 3, o), 0);

  const std::vector<double> tens = {0, 10, 20, 30, 40, 50, 60, 70, 80, 90};
  // Positions 1, 4 and 7 hold 10, 40 and 70.
  EXPECT_EQ(Capture([&](std::FILE* f) { common::PrintMasStep(f, tens.data(), 'd', 1, 3, 3, Rows(10)); }),
            "10 40 70 \n");
  // PrintMasColumn takes count before step, unlike PrintMasStep; both are 3 here, and rows of 2
  // wrap the third value.
  EXPECT_EQ(Capture([&](std::FILE* f) { common::PrintMasColumn(f, tens.data(), 'd', 1, 3, 3, Rows(2)); }),
            "10 40 \n70 \n");
  // Start 8 with step -4 visits 8, 4, 0 and -4; the last is below 0 and skipped, so only three
  // values print.
  EXPECT_EQ(Capture([&](std::FILE* f) { common::PrintMasStep(f, tens.data(), 'd', 8, -4, 4, Rows(10)); }),
            "80 40 0 \n");  // the position below 0 is skipped
  const std::vector<std::string> names = {"a", "b"};
  // An unsupported code prints nothing, not even the title.
  EXPECT_EQ(Capture([&](std::FILE* f) { common::PrintMasStep(f, names.data(), 's', 0, 1, 2, Rows(10, "t\n")); }),
            "");  // only d f h i l

  // Column-major 2 x 3 block: rows take every second element.
  const std::vector<int32_t> block = {1, 2, 3, 4, 5, 6};
  // Two rows of three: row 0 takes positions 0, 2, 4 and row 1 takes 1, 3, 5.
  EXPECT_EQ(Capture([&](std::FILE* f) { common::PrintMasColumns(f, block.data(), 'i', 2, 3, Rows(10, "M\n")); }),
            "M\n1 3 5 \n2 4 6 \n");
  // Rows of 2 wrap each block row on its own, so the third element of each starts a new line.
  EXPECT_EQ(Capture([&](std::FILE* f) { common::PrintMasColumns(f, block.data(), 'i', 2, 3, Rows(2)); }),
            "1 3 \n5 \n2 4 \n6 \n");
  PrintMasOptions styled = Rows(10, "M");
  styled.headerStyle = 1;
  // The header counts the whole block, 2 * 3 = 6 elements.
  EXPECT_EQ(Capture([&](std::FILE* f) { common::PrintMasColumns(f, block.data(), 'i', 2, 3, styled); }),
            common::Sprintf("M=%p num_elem=6\n", static_cast<const void*>(block.data())) + "1 3 5 \n2 4 6 \n");
  EXPECT_EQ(Capture([&](std::FILE* f) { common::PrintMasColumns(f, block.data(), 'i', 0, 3, Rows(10, "M\n")); }),
            "No elements\n");
}

}  // namespace

TEST(PrintMasWrappers, FileNumberedInTheDirectory) {
  // The number goes in front of the extension (none below 0); the directory text gains its
  // trailing '/' and the path built is handed back.
  const std::string root = printer_test::FreshDir().string();
  struct Case {
    std::string dir, name;
    int number;
    std::string dirAfter, path;
    int result;
  };
  const std::vector<Case> cases = {
      {root, "mas.txt", 3, root + "/", root + "/mas3.txt", 1},
      {root + "/", "mas.txt", -1, root + "/", root + "/mas.txt", 1},
      {root, "mas", 0, root + "/", root + "/mas0", 1},
      {root + "/missing", "mas.txt", 1, root + "/missing/", root + "/missing/mas1.txt", 0},
  };
  for (const Case& c : cases) {
    std::string dir = c.dir, path;
    EXPECT_EQ(common::PrintMasFile(dir, c.name, c.number, path, kOneToFive.data(), 'i', 3, Rows(2, "v\n")), c.result)
        << c.path;
    EXPECT_EQ(dir, c.dirAfter);
    EXPECT_EQ(path, c.path);
    // The file is read back only when it was created.
    if (c.result) {
      EXPECT_EQ(printer_test::ReadAll(path), "v\n1 2 \n3 \n") << c.path;
    }
  }
}
