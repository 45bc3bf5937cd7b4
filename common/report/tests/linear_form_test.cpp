#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "common/report/linear_form.h"
#include "common/testing/printer_test_support.h"

namespace {

using common::LinearFormOptions;
using common::PrintLinearForm;
using printer_test::Capture;

TEST(LinearForm, SignsUnitCoefficientsAndTitles) {
  const std::vector<double> form = {2, 0, -1, 1};
  const std::vector<double> negativeFirst = {-1, 2.5, -3};
  const std::vector<double> zeros = {0, 0};
  struct Case {
    std::string what;
    const std::vector<double>* coefficients;
    std::string title;
    int indent;
    bool finalLineEnd;
    std::string expected;
  };
  const std::vector<Case> cases = {
      {"first positive term has no sign", &form, "", 0, true, "2 x1 - x3 + x4 \n"},
      {"without final line end", &form, "", 0, false, "2 x1 - x3 + x4 "},
      {"negative first term", &negativeFirst, "", 0, true, "- x1 + 2.5 x2 - 3 x3 \n"},
      {"title filled up to the indent", &form, " obj:", 7, true, " obj:  2 x1 - x3 + x4 \n"},
      {"title longer than the indent", &form, " obj: ", 2, true, " obj: 2 x1 - x3 + x4 \n"},
      {"no terms: the title line alone", &zeros, "obj:", 0, true, "obj:\n"},
      {"no terms and nothing else: nothing", &zeros, "", 0, true, ""},
  };
  for (const Case& c : cases) {
    LinearFormOptions o;
    o.title = c.title;
    o.indent = c.indent;
    o.finalLineEnd = c.finalLineEnd;
    EXPECT_EQ(Capture([&](std::FILE* f) { PrintLinearForm(f, c.coefficients->data(), 'd', static_cast<int>(c.coefficients->size()), o); }),
              c.expected)
        << c.what;
  }
}

TEST(LinearForm, IntegerAndFloatCodes) {
  const std::vector<int16_t> shorts = {3, -1};
  const std::vector<int32_t> ints = {0, -2, 1};
  const std::vector<float> floats = {0.5f, -1.0f};
  EXPECT_EQ(Capture([&](std::FILE* f) { EXPECT_EQ(PrintLinearForm(f, shorts.data(), 'h', 2), 2); }), "3 x1 - x2 \n");
  EXPECT_EQ(Capture([&](std::FILE* f) { PrintLinearForm(f, ints.data(), 'i', 3); }), "- 2 x2 + x3 \n");
  EXPECT_EQ(Capture([&](std::FILE* f) { PrintLinearForm(f, ints.data(), 'l', 3); }), "- 2 x2 + x3 \n");
  EXPECT_EQ(Capture([&](std::FILE* f) { PrintLinearForm(f, floats.data(), 'f', 2); }), "0.5 x1 - x2 \n");
  EXPECT_EQ(Capture([&](std::FILE* f) { EXPECT_EQ(PrintLinearForm(f, ints.data(), 's', 3), 0); }), "");
}

TEST(LinearForm, BreaksByWidthAndByTerms) {
  const std::vector<double> ones = {1, 1, 1, 1, 1};
  struct Case {
    std::string what;
    std::string title;
    int count, indent, width, termsPerLine;
    std::string expected;
  };
  const std::vector<Case> cases = {
      // "ab" + "x1 " + "+ x2 " is 10 characters: it fits a width of 10.
      {"line of exactly the width", "ab", 2, 0, 10, 0, "abx1 + x2 \n"},
      // "abc" + "x1 " + "+ x2 " would be 11: the break comes first.
      {"break before the 11th character", "abc", 2, 0, 10, 0, "abcx1 \n+ x2 \n"},
      {"broken lines start with the indent", "c1:", 5, 4, 14, 0, "c1: x1 + x2 \n    + x3 + x4 \n    + x5 \n"},
      {"terms per line", "", 5, 2, 0, 2, "  x1 + x2 \n  + x3 + x4 \n  + x5 \n"},
      {"terms per line ignores the width", "", 3, 0, 1, 3, "x1 + x2 + x3 \n"},
      // A term longer than the width still gets a line of its own, never an empty one.
      {"narrow width", "", 2, 0, 2, 0, "x1 \n+ x2 \n"},
  };
  for (const Case& c : cases) {
    LinearFormOptions o;
    o.title = c.title;
    o.indent = c.indent;
    o.width = c.width;
    o.termsPerLine = c.termsPerLine;
    EXPECT_EQ(Capture([&](std::FILE* f) { PrintLinearForm(f, ones.data(), 'd', c.count, o); }), c.expected)
        << c.what;
  }
}

TEST(LinearForm, IndexListOfADenseRow) {
  // A dense row with the list of its non-zero positions; the variable is the position + 1.
  const std::vector<float> row = {0, 3, 0, -2.5f, 0};
  const std::vector<int32_t> positions = {3, 1, -1, 9};
  LinearFormOptions o;
  o.index = std::span<const int32_t>(positions);
  o.arrayLength = 5;  // -1 and 9 lie outside the row
  int terms = 0;
  EXPECT_EQ(Capture([&](std::FILE* f) { terms = PrintLinearForm(f, row.data(), 'f', 4, o); }), "- 2.5 x4 + 3 x2 \n");
  EXPECT_EQ(terms, 2);
}

TEST(LinearForm, TextReceivesTheLastLine) {
  const std::vector<double> ones = {1, 1, 1, 1};
  std::string text = "old";
  LinearFormOptions o;
  o.title = " c1: ";
  o.indent = 5;
  o.termsPerLine = 2;
  o.text = &text;
  // Finished lines go to the file; the caller goes on with the last line.
  EXPECT_EQ(Capture([&](std::FILE* f) { PrintLinearForm(f, ones.data(), 'd', 4, o); }), " c1: x1 + x2 \n");
  EXPECT_EQ(text, "     + x3 + x4 ");
  // Without a file nothing is lost: the text holds every line.
  EXPECT_EQ(PrintLinearForm(nullptr, ones.data(), 'd', 4, o), 4);
  EXPECT_EQ(text, " c1: x1 + x2 \n     + x3 + x4 ");
}

TEST(LinearForm, ShortestNumbersReadBackExactly) {
  // "%g" keeps six digits; the shortest form keeps what is needed to read the value back.
  const std::vector<double> form = {0.1, -1.0 / 3, 1234567.0, 1e-20, -1};
  LinearFormOptions o;
  EXPECT_EQ(Capture([&](std::FILE* f) { PrintLinearForm(f, form.data(), 'd', 5, o); }),
            "0.1 x1 - 0.333333 x2 + 1.23457e+06 x3 + 1e-20 x4 - x5 \n");
  o.shortestNumbers = true;
  EXPECT_EQ(Capture([&](std::FILE* f) { PrintLinearForm(f, form.data(), 'd', 5, o); }),
            "0.1 x1 - 0.3333333333333333 x2 + 1234567 x3 + 1e-20 x4 - x5 \n");
}

}  // namespace
