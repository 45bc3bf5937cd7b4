// The function tables of a small depot with one fault each: the import gives the code of the
// fault and "errors.out" says what it is (pieces out of order, an expression that fails and why).
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "battplan/problem/problem.h"
#include "common/testing/test_dir.h"
#include "small_depot.h"

namespace {

// `expressions` and `points` become the ImportOptions of the run, and `code` is what Import
// returns, where 0 means no "errors.out" is written.
struct FaultCase {
  const char* what;
  const char* file;
  std::string text;
  bool expressions;
  bool points;
  int code;
  std::string message;  // a part of "errors.out"
  std::string absent;   // a text "errors.out" must not hold (the message it gave before)
};

TEST(FunctionImportMessages, EachFaultGivesItsCodeAndSaysWhy) {
  // The suffix that each message about the charging function of B1 at DC22 ends with.
  const std::string station = " in charging function of battery <B1> at charging station <DC22>";
  const std::vector<FaultCase> cases = {
      {"points that rise", "fbatteries.txt", "B1\n0,5,10\n10,120,230\n", false, true, 0, "", ""},
      {"x of the points falling", "fbatteries.txt", "B1\n4,3,0\n10,20,30\n", false, true, -18,
       "Invalid data <a > b>" + station, "not continuous"},
      {"x of the points falling with expressions", "fbatteries.txt", "B1\n4,3,0\n10,20,30\n", true, true, -18,
       "Invalid data <a > b>" + station, "not continuous"},
      {"equal x of the points", "fbatteries.txt", "B1\n0,5,5\n10,20,30\n", false, true, -25,
       "Invalid data <equal points>" + station, ""},
      {"pieces with a > b", "fbatteries.txt", "B1\n10\n0\n22\n10\n", false, false, -18, "Invalid data <a > b>" + station,
       ""},
      {"a division by zero", "fbatteries.txt", "B1\n0\n10\n4/0\n10\n", true, false, -15,
       "Invalid expression <4/0>: division by zero (evaluation error 1)" + station, "Not enough data"},
      {"two operators in a row", "fbatteries.txt", "B1\n0\n10\n4**2\n10\n", true, false, -15,
       "Invalid expression <4**2>: two operators in a row (compile error 1)" + station, "Not enough data"},
      {"a failing expression in a point", "fbatteries.txt", "B1\n0,sqrt(0-4)\n10,20\n", true, true, -15,
       "Invalid expression <sqrt(0-4)>: square root of a negative number (evaluation error 4)" + station,
       "Not enough data"},
      {"a value no float holds", "fbatteries.txt", "B1\n0\n10\nexp(100)\n10\n", true, false, -15,
       "Invalid expression <exp(100)>: its value does not fit a single-precision number", "Not enough data"},
      {"a short row stays \"Not enough data\"", "fbatteries.txt", "B1\n0,1\n1,10\n22\n10,10\n", true, false, -15,
       "Not enough data" + station, "Invalid expression"},
      {"a division by zero in a discharge function", "febuses.txt", "EB0\n30\n180\n1/0\n-20\n", true, false, -10,
       "Invalid expression <1/0>: division by zero (evaluation error 1) in discharge function of e-bus <EB0>, "
       "battery <B1>, trip <T0>",
       "Not enough data"},
      {"an expression that is fine", "febuses.txt", "EB0\n30\n180\n2/2\n0-20\n", true, false, 0, "", ""},
      {"cycle-cost points falling", "fcbatteries.txt", "B1\n100,20\n2500,10000\n", false, false, -27,
       "Invalid cycle cost function of battery <B1>: Invalid data <a > b>", "not continuous"},
      {"cycle-cost points equal", "fcbatteries.txt", "B1\n20,20\n10000,2500\n", false, false, -27,
       "Invalid cycle cost function of battery <B1>: Invalid data <equal points>", ""},
  };
  // Each case starts from a fresh directory with the whole small depot, so only the one table
  // changed here differs between cases.
  for (const FaultCase& c : cases) {
    SCOPED_TRACE(c.what);
    testing_support::TempDir dir("function_faults");
    batt_test::WriteDepot(dir.str(), {{{"7.00", "8.00"}}}, batt_test::kDefaultGrids);
    // The discharge functions in the form of the case: SOC 30 -> 10, 180 -> 160.
    if (c.points) dir.Write("febuses.txt", "EB0\n30,180\n10,160\n");
    // Written after the depot, so it replaces the depot's own table of that name.
    dir.Write(c.file, c.text);
    battplan::TProblem problem(dir.str());
    battplan::ImportOptions options;
    options.expressions = c.expressions;
    options.points = c.points;
    // The same fault keeps its code in either form: falling x gives -18 with or without
    // expressions.
    EXPECT_EQ(problem.Import(options), c.code);
    if (c.code == 0) {
      // A successful import leaves no "errors.out" at all.
      EXPECT_FALSE(dir.Exists("errors.out"));
      continue;
    }
    const std::string errors = dir.Read("errors.out");
    // A substring test: other lines in "errors.out" do not matter, and the whole file is printed
    // on a failure.
    EXPECT_NE(errors.find(c.message), std::string::npos) << errors;
    // An empty `absent` skips this check.
    if (!c.absent.empty()) {
      EXPECT_EQ(errors.find(c.absent), std::string::npos) << errors;
    }
  }
}

}  // namespace
