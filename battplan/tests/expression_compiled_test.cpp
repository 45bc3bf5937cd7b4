// The compiled form of an expression: its counts, its export and its evaluation outside the
// expression, and the debug prints of an expression.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <functional>
#include <string>
#include <vector>

#include "battplan/expression/expression.h"
#include "common/testing/printed_text.h"

using battplan::TExpression;

using testing_support::PrintedText;

namespace {

// The variable names. A name's position gives its operand code 300 + position, so x is 300 and Y
// is 301.
const std::string_view kNames[] = {"x", "Y"};

// Operand codes seen in the cases: 300s are variables, 600s are the results of earlier operations
// (600 the first), and 800s are constants (800 the first). Operation codes are 400s for two
// operands and 500s for one.
struct CompiledCase {
  const char* text;
  std::vector<double> values;  // of x and Y
  double value;
  int operations, temporaries, constants;
  std::vector<int> codes, firsts, seconds;  // the exported operations (empty: not checked)
};

// The exported form evaluates to the expression's own value, and holds its operations in
// evaluation order with their operand codes.
TEST(ExpressionCompiled, ExportedFormEvaluatesAsTheExpression) {
  // Tracing "2*(3+4)": the constants are 2, 3 and 4, so 800, 801 and 802. First 400 adds 801 and
  // 802 into 600 (7), then 402 multiplies 800 by 600, giving 14. "10-2-3" runs left to right,
  // (10-2)-3 = 5. "-x+1" is compiled as 0-x+1, so it holds two constants.
  const std::vector<CompiledCase> cases = {
      {"2*(3+4)", {}, 14, 2, 2, 3, {400, 402}, {801, 800}, {802, 600}},
      {"x*2+Y", {3, 4}, 10, 2, 2, 1, {402, 400}, {300, 600}, {800, 301}},
      {"(3)", {}, 3, 1, 0, 1, {500}, {800}, {0}},
      {"x", {1.5, 0}, 1.5, 1, 0, 0, {500}, {300}, {0}},
      {"sqrt(16)+min(Y,5)", {0, 2}, 6, 3, 3, 2, {508, 419, 400}, {800, 301, 600}, {0, 801, 601}},
      {"10-2-3", {}, 5, 2, 2, 3, {401, 401}, {800, 600}, {801, 802}},
      {"1<2", {}, 1, 1, 1, 2, {408}, {800}, {801}},
      {"-x+1", {2, 0}, -1, 2, 2, 2, {}, {}, {}},
  };
  for (const CompiledCase& c : cases) {
    SCOPED_TRACE(c.text);
    TExpression e(c.text, kNames);
    int operations = -1, temporaries = -1, constants = -1;
    ASSERT_TRUE(e.GetCounts(operations, temporaries, constants));
    EXPECT_EQ(operations, c.operations);
    EXPECT_EQ(temporaries, c.temporaries);
    EXPECT_EQ(constants, c.constants);
    double own = 0;
    ASSERT_TRUE(e.Evaluate(c.values, own));
    EXPECT_DOUBLE_EQ(own, c.value);

    std::vector<int> codes(static_cast<size_t>(operations)), firsts(codes.size()), seconds(codes.size());
    std::vector<double> results(codes.size()), consts(static_cast<size_t>(constants));
    ASSERT_TRUE(e.ExportCompiled(codes, firsts, seconds, results, consts));
    if (!c.codes.empty()) {
      EXPECT_EQ(codes, c.codes);
      EXPECT_EQ(firsts, c.firsts);
      EXPECT_EQ(seconds, c.seconds);
    }
    // The results of the evaluation just made are exported with the operations.
    EXPECT_DOUBLE_EQ(results.back(), c.value);

    std::vector<double> fresh(codes.size(), -1);
    double value = -1;
    int error = -1;
    // Runs only from the exported arrays, with no TExpression involved, and must reproduce both
    // the value and every intermediate result.
    ASSERT_TRUE(battplan::EvaluateCompiled(c.values, fresh, consts, operations, codes, firsts, seconds, value, error));
    EXPECT_EQ(error, 0);
    EXPECT_DOUBLE_EQ(value, c.value);
    EXPECT_EQ(fresh, results);

    // Arrays one entry short are refused.
    if (operations > 0) {
      std::vector<int> shortCodes(codes.size() - 1);
      EXPECT_FALSE(e.ExportCompiled(shortCodes, firsts, seconds, results, consts));
    }
    if (constants > 0) {
      std::vector<double> shortConsts(consts.size() - 1);
      EXPECT_FALSE(e.ExportCompiled(codes, firsts, seconds, results, shortConsts));
    }
  }
}

// A compiled form that names no value, or that is shorter than its count, is not evaluated.
TEST(ExpressionCompiled, BrokenFormsFailWithTheirError) {
  struct BrokenCase {
    const char* what;
    std::vector<int> codes, firsts, seconds;
    int operations;
    size_t results;
    int error;
  };
  // Constant codes are 800 for 6, 801 for 3 and 802 for 0. The one value exists only as operand
  // 300.
  const std::vector<double> constants = {6, 3, 0};
  const std::vector<double> values = {2};
  const std::vector<BrokenCase> cases = {
      {"6/3", {403}, {800}, {801}, 1, 1, 0},
      {"6/0", {403}, {800}, {802}, 1, 1, 1},
      {"an unknown operation", {499}, {800}, {801}, 1, 1, 9},
      {"a temporary of the operation itself", {400}, {600}, {800}, 1, 1, battplan::kMissingValue},
      {"a temporary of a later operation", {400, 400}, {601, 800}, {800, 800}, 2, 2, battplan::kMissingValue},
      {"a variable without a value", {400}, {301}, {800}, 1, 1, battplan::kMissingValue},
      {"a constant beyond the constants", {400}, {803}, {800}, 1, 1, battplan::kMissingValue},
      {"an operand code of no kind", {400}, {700}, {800}, 1, 1, battplan::kMissingValue},
      {"no operation", {400}, {800}, {801}, 0, 1, battplan::kBadCompiledForm},
      {"results shorter than the count", {400, 400}, {800, 600}, {801, 801}, 2, 1, battplan::kBadCompiledForm},
      {"codes shorter than the count", {400}, {800}, {801}, 2, 2, battplan::kBadCompiledForm},
  };
  for (const BrokenCase& c : cases) {
    SCOPED_TRACE(c.what);
    std::vector<double> results(c.results);
    double value = -1;
    int error = -1;
    const bool ok =
        battplan::EvaluateCompiled(values, results, constants, c.operations, c.codes, c.firsts, c.seconds, value, error);
    // The call succeeds exactly when no error code is set.
    EXPECT_EQ(ok, c.error == 0);
    EXPECT_EQ(error, c.error);
    if (c.error == 0) {
      EXPECT_EQ(value, 2);
    } else {
      // Every failure leaves the value at 0, not at the -1 set before the call.
      EXPECT_EQ(value, 0);
    }
  }
}

TEST(ExpressionCompiled, CompileErrorsGiveNoCountsAndNoExport) {
  // Two operators in a row fail to compile, and so does an empty expression.
  TExpression e("2*-3");
  int operations = -1, temporaries = -1, constants = -1;
  EXPECT_FALSE(e.GetCounts(operations, temporaries, constants));
  std::vector<int> codes(4), firsts(4), seconds(4);
  std::vector<double> results(4), consts(4);
  EXPECT_FALSE(e.ExportCompiled(codes, firsts, seconds, results, consts));
  EXPECT_FALSE(TExpression().GetCounts(operations, temporaries, constants));
}

TEST(ExpressionCompiled, SinglePrecisionValuesGoThroughTheWorkArray) {
  TExpression e("x*Y", kNames);
  const float values[] = {1.5f, 0.25f};
  // The float values are widened into the leading entries of the work array, and the trailing
  // entry is left at -1. A single entry cannot hold both values, so that call is refused and the
  // value is set to 0.
  std::vector<double> work(3, -1);
  double value = 0;
  ASSERT_TRUE(e.EvaluateFloat(values, work, value));
  EXPECT_EQ(value, 0.375);
  EXPECT_EQ(work, (std::vector<double>{1.5, 0.25, -1}));
  std::vector<double> tooShort(1);
  EXPECT_FALSE(e.EvaluateFloat(values, tooShort, value));
  EXPECT_EQ(value, 0);
}

TEST(ExpressionCompiled, ResetForgetsTheCompiledFormAndTheErrors) {
  TExpression e("x/Y", kNames);
  double value = 0;
  const double zero[] = {1, 0};
  // Dividing by the value 0 gives evaluation error 1.
  EXPECT_FALSE(e.Evaluate(zero, value));
  EXPECT_EQ(e.EvaluationError(), 1);
  e.Reset();
  EXPECT_EQ(e.EvaluationError(), 0);
  // After Reset the counts print as 0 and no data is shown, while the text and the names remain.
  // The next Evaluate compiles again and gives 6/3 = 2.
  EXPECT_EQ(PrintedText([&](std::FILE* f) { e.Print(f); }),
            "Expression=#x/Y#\nnum_com=0 num_const=0 num_pol=0 pos=0 n_data=2\nName=<x> <Y> \nData=\n");
  const double values[] = {6, 3};
  ASSERT_TRUE(e.Evaluate(values, value));
  EXPECT_EQ(value, 2);

  TExpression bad("2*-3");
  EXPECT_FALSE(bad.Compile());
  EXPECT_EQ(bad.CompileError(), battplan::kTwoOperators);
  bad.Reset();
  EXPECT_EQ(bad.CompileError(), 0);
  EXPECT_FALSE(bad.Compile());  // the text stays: compiled again, it fails again
  EXPECT_EQ(bad.CompileError(), battplan::kTwoOperators);
}

TEST(ExpressionPrints, ExpressionOperandsAndErrors) {
  TExpression e("x * 2 + Y", kNames);
  const double values[] = {3, 4};
  double value = 0;
  ASSERT_TRUE(e.Evaluate(values, value));
  // The evaluated values of x and Y are printed with the compiled counts and the constant 2.
  EXPECT_EQ(PrintedText([&](std::FILE* f) { e.Print(f); }),
            "Expression=#x*2+Y#\nnum_com=2 num_const=1 num_pol=5 pos=0 n_data=2\nName=<x> <Y> \nData=3 4 \nConst=2 \n");
  // The short form stops after the counts line.
  EXPECT_EQ(PrintedText([&](std::FILE* f) { e.Print(f, true); }),
            "Expression=#x*2+Y#\nnum_com=2 num_const=1 num_pol=5 pos=0\n");
  TExpression constants("-1.5+2");
  // A leading minus is already stored as "0-" before compiling, while the counts stay 0 until
  // Compile. Compile then gives the three constants 0, 1.5 and 2.
  EXPECT_EQ(PrintedText([&](std::FILE* f) { constants.Print(f); }),
            "Expression=#0-1.5+2#\nnum_com=0 num_const=0 num_pol=0 pos=0 n_data=0\n");
  ASSERT_TRUE(constants.Compile());
  EXPECT_EQ(PrintedText([&](std::FILE* f) { constants.Print(f); }),
            "Expression=#0-1.5+2#\nnum_com=2 num_const=3 num_pol=5 pos=0 n_data=0\nConst=0 1.5 2 \n");

  struct OperandCase {
    int code;
    const char* text;
  };
  // Codes that name nothing print nothing: 302 is past the two names, 801 is past the single
  // constant 2, and 500, 0 and 999 have no text of their own.
  const OperandCase operands[] = {
      {300, "<x> "},       {301, "<Y> "},          {302, ""},            {402, "Oper2T(*) "},
      {412, "Oper2T(|) "}, {418, "Oper2N<pow> "},  {422, "Oper2N<roundr> "}, {508, "Oper1(sqrt) "},
      {511, "Oper1(log10) "}, {601, "<tmp1> "},   {800, "2 "},          {801, ""},
      {500, ""},           {0, ""},                {999, ""},
  };
  for (const OperandCase& c : operands) {
    SCOPED_TRACE(c.code);
    EXPECT_EQ(PrintedText([&](std::FILE* f) { e.PrintOperations(f, c.code); }), c.text);
  }

  EXPECT_EQ(PrintedText([&](std::FILE* f) { e.PrintError(f); }), "");
  TExpression bad("2 * -3");
  EXPECT_FALSE(bad.Compile());
  // Spaces are dropped from the stored text, and the error is placed at position 1.
  EXPECT_EQ(PrintedText([&](std::FILE* f) { bad.PrintError(f); }), "Error 1 in #2*-3# pos=1\n");
}

// Each operator and function is in its table once, and is found again by its code.
TEST(ExpressionTables, EntriesAreDistinctAndFoundByCode) {
  const auto terms = battplan::OperatorTable();
  const auto names = battplan::FunctionTable();
  // 18 operators and 19 functions.
  EXPECT_EQ(terms.size(), 18u);
  EXPECT_EQ(names.size(), 19u);
  for (size_t i = 0; i < terms.size(); ++i) {
    for (size_t j = i + 1; j < terms.size(); ++j) EXPECT_FALSE(terms[i] == terms[j]) << terms[i].character;
    EXPECT_EQ(battplan::FindTermByCode(terms[i].code), &terms[i]);
  }
  for (size_t i = 0; i < names.size(); ++i) {
    for (size_t j = i + 1; j < names.size(); ++j) {
      EXPECT_FALSE(names[i] == names[j]) << names[i].name;
      // The names order strictly: for two different entries exactly one comes before the other.
      EXPECT_NE(names[i] < names[j], names[j] < names[i]);
    }
    EXPECT_EQ(battplan::FindNameByCode(names[i].code), &names[i]);
  }
  // 418 is a two-operand function (pow) and is absent from the operator table.
  EXPECT_EQ(battplan::FindTermByCode(418), nullptr);
  EXPECT_EQ(battplan::FindNameByCode(500), nullptr);  // the copy of a lone operand has no name
}

}  // namespace
