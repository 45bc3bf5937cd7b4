/*
 * Tests the model and solution checks on a small three-row model whose first column leaves an
 * unused slot, comparing the captured stream text exactly. The cases trace CheckSolution through
 * rounding, bound violations and row violations. CheckModel and CompareModel are traced through a
 * column running past the coefficient arrays and an empty model, and CheckNumNz through a matching
 * and a mismatched total. The row printers and small utilities are checked against hand-computed
 * values.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "common/lp/lp_text.h"
#include "common/lp/lp_utilities.h"
#include "common/lp/model_checks.h"
#include "common/lp/solution_check.h"
#include "common/testing/printer_test_support.h"
#include "common/testing/sparse_model_support.h"

namespace {

using printer_test::Capture;
using testing_support::OwnedModel;

// x1 + x2 >= 1, x1 - x2 <= 0.5, 2 x2 'R' 3; x1 in [0, 1] binary, x2 in [0, 4]; an unused slot
// after x1.
OwnedModel SmallModel() {
  OwnedModel m;
  m.AddRow('G', 1);
  m.AddRow('L', 0.5);
  m.AddRow('R', 3);
  // Column 0 takes slots 0 and 1 and leaves slot 2 unused, so column 1 starts at slot 3 and the
  // arrays hold 6 slots.
  m.AddColumn(1, 0, 1, 'B', {{0, 1}, {1, 1}}, 1);
  m.AddColumn(2, 0, 4, 'C', {{0, 1}, {1, -1}, {2, 2}});
  return m;
}

// The rows' dense matrix as WriteLpRow fills it.
std::vector<double> DenseOf(const common::SparseModel& m) {
  // The dense rows come out row-major, 3 x 2: {1, 1, 1, -1, 0, 2}; the text WriteLpRow writes is
  // ignored.
  std::vector<double> dense(static_cast<size_t>(m.numrows * m.numcols), 0.0);
  common::DenseRow row;
  Capture([&](std::FILE* f) {
    for (int r = 0; r < m.numrows; ++r) {
      common::GetRow(row, r, m);
      common::WriteLpRow(f, row, r, m.sense[r], m.rhs[r], {}, &dense);
    }
  });
  return dense;
}

TEST(CheckSolution, BoundAndRowViolations) {
  const OwnedModel m = SmallModel();
  struct Case {
    std::string what;
    std::vector<double> x;
    bool ok;
    std::string messageStart;
  };
  // Traces: {1, 4} gives rows 5 >= 1 and -3 <= 0.5, with the 'R' row open; {0.00001, 0.5} rounds
  // x1 to 0, so c1 sums 0.5, below 1; x2 = -0.1 lies under its bound by more than the 1e-6
  // tolerance and x2 = 5 lies above 4, so no row is reached in those cases.
  const std::vector<Case> cases = {
      // x1 = 0.3 is rounded to 1 as a 0-1 column: x1 - x2 = 0.5 holds.
      {"feasible after rounding", {0.3, 0.5}, true, ""},
      // The 'R' row (2 x2 = 10, its rhs 3) is never violated.
      {"R row never violated", {1, 5.0 / 2 + 2.5}, false, "Violaltion i=1 x[i]=5 lb[i]=0 ub[i]=4\n"},
      {"R row with x2 within bounds", {1, 4}, true, ""},
      {"row violation", {0.00001, 0.5}, false, "Violation i=0 sn=#G#  rhs[i]=1 bl=1 br=3.40282e+38 eq[i]=0.5\n c1: x1 + x2  >= 1\n"},
      {"bound violation", {1, -0.1}, false, "Violaltion i=1 x[i]=-0.1 lb[i]=0 ub[i]=4\n"},
  };
  for (const Case& c : cases) {
    std::vector<double> x = c.x;
    bool ok = false;
    const std::string text = Capture([&](std::FILE* f) { ok = common::CheckSolution(f, x, m.View()); });
    EXPECT_EQ(ok, c.ok) << c.what;
    // Only the start of the text is compared, since a violated row is followed by its printed
    // terms; a passing case must print nothing.
    EXPECT_EQ(text.substr(0, c.messageStart.size()), c.messageStart) << c.what << "\n" << text;
    if (c.ok) {
      EXPECT_EQ(text, "") << c.what;
    }
  }
}

TEST(CheckSolution, ViolatedRowIsPrintedWithItsValues) {
  const OwnedModel m = SmallModel();
  // Row c1 sums 0 + 0.5 < 1; in its listing x1 has a non-zero coefficient but x = 0, so it appears
  // only among the zeros.
  std::vector<double> x = {0, 0.5};
  std::vector<double> dense(6, 0.0);
  common::SolutionCheckOptions withDense;
  withDense.denseMatrix = &dense;
  const std::string text = Capture([&](std::FILE* f) { EXPECT_FALSE(common::CheckSolution(f, x, m.View(), withDense)); });
  EXPECT_EQ(text,
            "Violation i=0 sn=#G#  rhs[i]=1 bl=1 br=3.40282e+38 eq[i]=0.5\n"
            " c1: x1 + x2  >= 1\n"
            "x2=0.5 \n"
            "The number of non-zero elements is equal to 1\n"
            "x1=0 \n"
            "The number of zero elements is equal to 1\n");
  // Row-major 3 x 2 coefficients filled during the column pass, with row 2 holding only x2's 2.
  EXPECT_EQ(dense, (std::vector<double>{1, 1, 1, -1, 0, 2}));
  // A range that ends before the last row skips the bounds and lists the row values.
  x = {0, 9};
  // x2 = 9 lies above its bound of 4, yet the check passes, since row c1 gives 9 >= 1, the value
  // then listed.
  common::SolutionCheckOptions firstRow;
  firstRow.endRow = 1;
  const std::string part = Capture([&](std::FILE* f) { EXPECT_TRUE(common::CheckSolution(f, x, m.View(), firstRow)); });
  EXPECT_EQ(part, "Constraint values\n9 \n");
}

TEST(CheckModel, EmptySlotsAndFaults) {
  OwnedModel m = SmallModel();
  const int n = m.NumCoefficients();
  const std::vector<double> dense = DenseOf(m.View());  // before any other capture
  // With a null stream the result is the same and nothing is written.
  EXPECT_TRUE(common::CheckModel(nullptr, dense, n, "t", m.View()));
  const std::string ok = Capture([&](std::FILE* f) { EXPECT_TRUE(common::CheckModel(f, dense, n, "t", m.View())); });
  EXPECT_EQ(ok, "");

  // The last column reaches past the coefficient arrays.
  OwnedModel past = m;
  // Column 1 now claims slots 3 to 6, one past the 6 slots, while the dense matrix still holds 3
  // non-zeros for it.
  past.matcnt[1] = 4;
  const std::string text = Capture([&](std::FILE* f) { EXPECT_FALSE(common::CheckModel(f, dense, n, "title", past.View())); });
  EXPECT_NE(text.find("title\nCheckModel 1 Error in col=1 nel=3 matcnt[col]=4\n"), std::string::npos) << text;
  EXPECT_NE(text.find("CheckModel 1 Error i=3 matval[i]=1 j=1 numcols=2 matbeg[j]=3 matcnt[j]=4 matbeg[j+1]=7\n"),
            std::string::npos) << text;
  EXPECT_NE(text.find("CheckModel 1 matcnt\n2 4 \nCheckModel 1 matbeg\n0 3 \nCheckModel 1 matval\n"), std::string::npos);

  // An empty model fails on its zero counts alone, with only the title and one message written.
  const std::string empty = Capture([&](std::FILE* f) { EXPECT_FALSE(common::CheckModel(f, {}, 0, "e", OwnedModel{}.View())); });
  EXPECT_EQ(empty, "e\nCheckModel 1 Error numrows=0 numcols=0 n_nz=0\n");

  // Entry 5 is row 2, column 1 (2 x 2 + 1) and differs by 0.01, above 0.001; entry 0 differs by
  // 0.0005 and is not reported, so the count is 1.
  std::vector<double> copy = dense;
  copy[5] = 2.01;
  copy[0] = 1.0005;
  EXPECT_EQ(Capture([&](std::FILE* f) { EXPECT_EQ(common::CompareModel(f, dense, copy, "cmp", 2, 3), 1); }),
            "cmp\nCheckModel 2 Error in col=1 row=2 k=5 matr[k]=2 matrcp[k]=2.01\n");
}

TEST(CheckNumNz, RunningSumsAndMismatch) {
  const auto dir = printer_test::FreshDir();
  std::string dirText = dir.string(), path;
  std::vector<int> matbeg(3, -1);
  const std::vector<int> matcnt = {2, 0, 3};
  // The running sums of {2, 0, 3} are {0, 2, 2} with total 5, so nothing is written and path stays
  // empty.
  EXPECT_EQ(Capture([&](std::FILE* f) { EXPECT_EQ(common::CheckNumNz(f, 5, "t", matbeg, matcnt, dirText, path), 0); }), "");
  EXPECT_EQ(matbeg, (std::vector<int>{0, 2, 2}));
  EXPECT_TRUE(path.empty());
  // Against 6 the total 5 fails, and the counts go to cntmatcnt.dat in the directory.
  EXPECT_EQ(Capture([&](std::FILE* f) { EXPECT_EQ(common::CheckNumNz(f, 6, "model", matbeg, matcnt, dirText, path), 1); }),
            "model\nCheckNumNz Error k=5 numNZ=6\n");
  EXPECT_EQ(path, (dir / "cntmatcnt.dat").string());
  EXPECT_EQ(printer_test::ReadAll(path), "Matcnt 2 0 3 \n");
}

TEST(PrintRowNz, LinesOfKAndCounts) {
  common::DenseRow row;
  row.values = {1, 2, 0, 3, 4, 5};
  row.positions = {0, 1, 3, 4, 5};
  // Position 2 is not listed, so x3 = 7 is never printed. The non-zero pairs are positions 0, 3, 4
  // and 5 (two full lines of 2); the zeros are x2 = 0 and x4 = 5e-05 (one full line).
  const std::vector<double> x = {1, 0, 7, 0.00005, 2, 3};
  EXPECT_EQ(Capture([&](std::FILE* f) { common::PrintRowNz(f, row, x, 2, true); }),
            "x1=1 x4=5e-05 \n"
            "x5=2 x6=3 \n"
            "The number of non-zero elements is equal to 4\n"
            "The number of rows of 2 non-zero elements is equal to 2\n"
            "x2=0 x4=5e-05 \n"
            "The number of zero elements is equal to 2\n"
            "The number of rows of 2 zero elements is equal to 1\n");
  // 1 x 1 + 3 x 0.00005 + 4 x 2 + 5 x 3; position 1 adds nothing, since its x is 0.
  EXPECT_EQ(common::RowValue(row, x), 1 + 3 * 0.00005 + 8 + 15);
}

TEST(PrintRows, RoundsBinariesAndPrintsValues) {
  const OwnedModel m = SmallModel();
  std::vector<double> x = {0.5, 1};
  // Rows [1, 2) print only c2, after x1 = 0.5 is rounded to 1 in the caller's vector.
  const std::string text = Capture([&](std::FILE* f) { common::PrintRows(f, x, m.View(), 1, 2); });
  EXPECT_EQ(x[0], 1.0);
  EXPECT_EQ(text,
            " c2: x1 - x2  <= 0.5\nx1=1 x2=1 \nThe number of non-zero elements is equal to 2\n"
            "The number of zero elements is equal to 0\n");
  // From row 2 to the last: 2 x2 = 2 against rhs 3, with no zero listing.
  EXPECT_EQ(Capture([&](std::FILE* f) { common::PrintConstraintValues(f, x, m.View(), 2, 0); }),
            "x2=1 \nThe number of non-zero elements is equal to 1\ni=2 val=2 rhs=3\n");
}

TEST(LpUtilities, RoundToDigitsAndFindNthChars) {
  EXPECT_EQ(common::RoundToDigits(2.718281828, 2), 2.71);  // cut, not rounded
  EXPECT_EQ(common::RoundToDigits(2.718281828, -1), 2.718282);
  EXPECT_EQ(common::RoundToDigits(-1.999, 0), -1.0);
  EXPECT_EQ(common::RoundToDigits(1e300, 1), 1e300);  // longer than any fixed buffer
  // 2 x 1 + 4 x (-1) = -2; the 1e-9 entry lies within the tolerance and is skipped.
  EXPECT_EQ(common::CalcObjValue(std::vector<double>{2, 3, 4}, std::vector<double>{1, 1e-9, -1}, 1e-6), -2.0);
  const std::vector<int> nth = {2, 1, 3, 1};
  // In "a,b;c,d,e" the commas sit at 1, 5 and 7 and the semicolon at 3: the 2nd comma gives 5, the
  // 1st semicolon 3, the 3rd comma 7, and the absent 'z' gives -1.
  EXPECT_EQ(common::FindNthChars("a,b;c,d,e", ",;,z", nth), (std::vector<int>{5, 3, 7, -1}));
}

}  // namespace
