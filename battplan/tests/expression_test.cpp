// The expression language: values, compile errors and evaluation errors.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "battplan/expression/expression.h"

using battplan::EvaluateFields;
using battplan::TExpression;

namespace {

// One row of the table: `ok` chooses whether `value` or the two error fields are checked, and
// `evaluationError` defaults to 0, so a row with a compile error lists only four fields.
struct Case {
  std::string text;
  bool ok;
  double value;      // when ok
  int compileError;  // when not ok: the compile error, or 0 for an evaluation error
  int evaluationError = 0;
};

// Each text is compiled with no variable names and evaluated with an empty value list. A leading
// minus is accepted, as in "-3+1" or " -3", but one after an operator is compile error 1.
// "sqrt(-1)" fails at compile time with 6, while "sqrt(0-1)" compiles and fails only on evaluation
// with 4.
TEST(Expression, ValuesAndErrors) {
  const std::vector<Case> cases = {
      {"2*(3+4)", true, 14, 0},
      {"2*3+4", true, 10, 0},
      {"10-2-3", true, 5, 0},
      // *, / and % bind tighter than + and -; left to right these would give 20, 1, 2.04 and 25.
      {"2+3*4", true, 14, 0},
      {"8-6/2", true, 5, 0},
      {"1+50%4", true, 3, 0},
      {"10-2*3+1", true, 5, 0},
      {"-3+1", true, -2, 0},
      {" -3", true, -3, 0},
      {"2*-3", false, 0, 1},
      {"sqrt(-1)", false, 0, 6},
      {"sqrt(0-1)", false, 0, 0, 4},
      {"1e3", false, 0, 2},
      {"round(2.345,2)", true, 2.35, 0},
      {"roundr(7,5)", true, 5, 0},
      {"roundr(7.5,5)", true, 10, 0},
      {"5%20", true, 1, 0},
      {"3>2&2>1", true, 0, 0},  // comparisons and logic bind alike, left to right
      {"1<2", true, 1, 0},
      {"1>=2", true, 0, 0},
      {"1 and 0", true, 0, 0},
      {"SQRT(16)", true, 4, 0},
      {"pow(2,3)", true, 8, 0},
      {"(3)", true, 3, 0},
      {"min(2,max(1,5))", true, 2, 0},
      {"1\xC8" "0", true, 0, 0},           // "И": and
      {"1\xC8\xCB\xC8" "0", true, 1, 0},   // "ИЛИ": or
      {"1\xE8\xEB\xE8" "0", true, 1, 0},   // "или"
      {"2(3+1)", false, 0, 6},
      {"(2,3)", false, 0, 6},
      {"sin(1,2)", false, 0, 6},
      {"", false, 0, battplan::kEmptyExpression},
      {"   ", false, 0, battplan::kEmptyExpression},
      {"sqrt 4", false, 0, 2},  // blanks go: "sqrt4" is no token
      {"sqrt+4", false, 0, 3},
      {"(1+2", false, 0, 5},
      {"1+2)", false, 0, 4},
      {"exp(1000)", false, 0, 0, battplan::kNotFinite},
      {"pow(10,400)", false, 0, 0, battplan::kNotFinite},
      {"99999999999#1", false, 0, 0, battplan::kOutOfIntegerRange},
      {"roundr(1e1,0)", false, 0, 2},
      {"1/0", false, 0, 0, 1},
      {"log(0)", false, 0, 0, 5},
      {"asin(2)", false, 0, 0, 7},
      {"6#3", true, 2, 0},
      {"6^3", true, 7, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    TExpression e(c.text);
    double value = -1;
    // Evaluate returns false for compile and evaluation failures alike; only CompileError and
    // EvaluationError tell them apart.
    EXPECT_EQ(e.Evaluate({}, value), c.ok);
    if (c.ok) {
      // The tolerance lets floating results such as round(2.345,2) match 2.35.
      EXPECT_NEAR(value, c.value, 1e-6);
    } else {
      // When this check fails, the Normalized() text is printed with it.
      EXPECT_EQ(e.CompileError(), c.compileError) << e.Normalized();
      EXPECT_EQ(e.EvaluationError(), c.evaluationError);
    }
  }
}

// Names map to values by position: x takes values[0]=3 and Y takes values[1]=4, so x*2+Y gives
// 3*2+4=10. With no values the same expression fails, and "y" matches no declared name, so it
// fails to compile with kNoToken.
TEST(Expression, VariablesAreCaseSensitiveAndNeedValues) {
  const std::string_view names[] = {"x", "Y"};
  TExpression e("x*2+Y", names);
  double value = 0;
  const double values[] = {3, 4};
  ASSERT_TRUE(e.Evaluate(values, value));
  EXPECT_EQ(value, 10);
  EXPECT_FALSE(e.Evaluate({}, value));
  TExpression lower("y", names);
  EXPECT_FALSE(lower.Evaluate(values, value));
  EXPECT_EQ(lower.CompileError(), battplan::kNoToken);
}

// "1" followed by 100 "+1" holds 101 constants, one over the limit, so it gives kTooLarge. Cutting
// the last "+1" leaves 100 constants, which sum to 100.
TEST(Expression, MoreThanAHundredConstantsIsACompileError) {
  std::string text = "1";
  for (int i = 0; i < 100; ++i) text += "+1";
  TExpression e(text);
  double value = 0;
  EXPECT_FALSE(e.Evaluate({}, value));
  EXPECT_EQ(e.CompileError(), battplan::kTooLarge);
  text.resize(text.size() - 2);  // 100 constants
  TExpression fits(text);
  ASSERT_TRUE(fits.Evaluate({}, value));
  EXPECT_EQ(value, 100);
}

// EvaluateFields returns the number of fields read, or on a failure the bitwise complement of the
// failing field's index.
TEST(EvaluateFields, FieldsAreCutAtTheSeparatorAndMustFit) {
  std::vector<float> f(3);
  EXPECT_EQ(EvaluateFields("1/4;sqrt(16); -3", 3, std::span<float>(f), ';'), 3);
  EXPECT_EQ(f, (std::vector<float>{0.25f, 4, -3}));
  // With ',' the field " -3" reads as -3 as a plain number would.
  EXPECT_EQ(EvaluateFields("1, -3", 2, std::span<float>(f), ','), 2);
  EXPECT_EQ(f[1], -3);
  // Three fields are expected but only two are given, so the third (index 2) fails: ~2.
  EXPECT_EQ(EvaluateFields("1,2", 3, std::span<float>(f), ','), ~2);
  // The second field "x" is no expression: ~1.
  EXPECT_EQ(EvaluateFields("1,x,3", 3, std::span<float>(f), ','), ~1);
  // Empty text returns 0 rather than a complement.
  EXPECT_EQ(EvaluateFields("", 3, std::span<float>(f), ','), 0);
  // 1e39 fits a double but not a float; 40000 no int16.
  EXPECT_EQ(EvaluateFields("pow(10,39)", 1, std::span<float>(f), ';'), ~0);
  std::vector<double> d(1);
  EXPECT_EQ(EvaluateFields("pow(10,39)", 1, std::span<double>(d), ';'), 1);
  std::vector<int16_t> h(1);
  EXPECT_EQ(EvaluateFields("40000", 1, std::span<int16_t>(h), ','), ~0);
  std::vector<int32_t> i(2);
  const int map[] = {1, 0};
  // map sends field j to i[map[j]], so 7.9 lands in i[1] as 7 and -2.5 in i[0] as -2; both
  // conversions cut toward zero.
  EXPECT_EQ(EvaluateFields("7.9,-2.5", 2, std::span<int32_t>(i), ',', map), 2);
  EXPECT_EQ(i, (std::vector<int32_t>{-2, 7}));
}

}  // namespace
