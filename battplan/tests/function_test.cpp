// Piecewise-linear functions: reading, checks, merging and evaluation.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "battplan/model/piecewise_function.h"
#include "common/table/table_lines.h"
#include "common/testing/test_dir.h"

using battplan::TLinearPieceWiseFunction;

namespace {

// Reads a function from the text of its rows.
int ReadText(const std::string& text, TLinearPieceWiseFunction& f, bool points = false, bool expressions = false) {
  // Writes the text to a temporary file, loads its lines and reads one function with ',' as the
  // separator; the row count that Read reports is dropped.
  testing_support::TempDir dir("function");
  dir.Write("f.txt", text);
  common::TableLines lines;
  EXPECT_TRUE(lines.Load(dir.File("f.txt")));
  std::string line;
  int rows = 0;
  return f.Read(expressions, lines, line, ',', points, rows);
}

// The pieces form is four rows, a, b, k1 and k2; the points form is an x row and then a y row.
struct ReadCase {
  const char* what;
  std::string text;
  bool points;
  int code;
  std::vector<float> a, b;  // pieces after the read (when code 0)
};

// Tracing the cases: "only the first two collinear" has a third piece 2x-2 that meets x at 2 but
// has another slope, so it stays apart. A step of 0.002 at x=1 is refused with -14, while one of
// 0.0005 passes. In the points form, x 0,1,3 with y 0,1,2 gives the pieces [0,1] and [1,3].
TEST(PiecewiseFunction, ReadMergeAndCheck) {
  const std::vector<ReadCase> cases = {
      {"collinear touching pieces are joined", "0,1\n1,2\n1,1\n0,0\n", false, 0, {0}, {2}},
      {"only the first two collinear", "0,1,2\n1,2,3\n1,1,2\n0,0,-2\n", false, 0, {0, 2}, {2, 3}},
      {"collinear across a gap stay apart", "0,2\n1,3\n1,1\n0,0\n", false, 0, {0, 2}, {1, 3}},
      {"collinear overlapping pieces stay apart", "0,1\n2,1.5\n1,1\n0,0\n", false, 0, {0, 1}, {2, 1.5}},
      {"step above the tolerance", "0,1\n1,2\n1,0\n0,1.002\n", false, -14, {}, {}},
      {"step within the tolerance", "0,1\n1,2\n1,0\n0,1.0005\n", false, 0, {0, 1}, {1, 2}},
      {"a > b", "0,2\n1,1\n1,1\n0,0\n", false, -8, {}, {}},
      {"short row", "0,1\n1,2\n1\n0,0\n", false, -5, {}, {}},
      {"long row", "0,1\n1,2\n1,1,1\n0,0\n", false, -5, {}, {}},
      {"missing row", "0,1\n1,2\n1,1\n", false, -4, {}, {}},
      {"no row", "", false, -2, {}, {}},
      {"points", "0,1,3\n0,1,2\n", true, 0, {0, 1}, {1, 3}},
      {"points with equal x", "0,1,1,2\n0,1,2,3\n", true, -15, {}, {}},
      {"one point", "5\n7\n", true, -3, {}, {}},
      {"points of another count", "0,1\n0\n", true, -5, {}, {}},
  };
  for (const ReadCase& c : cases) {
    SCOPED_TRACE(c.what);
    TLinearPieceWiseFunction f;
    EXPECT_EQ(ReadText(c.text, f, c.points), c.code);
    EXPECT_EQ(f.Valid(), c.code == 0);
    if (c.code == 0) {
      EXPECT_EQ(f.A(), c.a);
      EXPECT_EQ(f.B(), c.b);
    }
    float y = 0;
    if (c.code != 0) {
      // A failed read leaves no usable function, so Value fails.
      EXPECT_FALSE(f.Value(0.5f, y));
    }
  }
}

TEST(PiecewiseFunction, ValuesAndShapeChecks) {
  TLinearPieceWiseFunction f;
  // Here IsMonotone(true) tests for never falling and IsMonotone(false) for never rising, while
  // IsNotGreater(false) tests f(x) <= x.
  ASSERT_EQ(ReadText("0,2\n1,3\n1,0\n0,5\n", f), 0);  // y = x on [0,1], 5 on [2,3]
  float y = -1;
  EXPECT_FALSE(f.Value(1.5f, y));  // in the gap
  EXPECT_EQ(y, -1);
  ASSERT_TRUE(f.Value(2.5f, y));
  EXPECT_EQ(y, 5);
  EXPECT_TRUE(f.IsMonotone(true));
  EXPECT_FALSE(f.IsMonotone(false));
  EXPECT_FALSE(f.IsNotGreater(false));  // 5 > 2 at the second piece

  // At a shared end the first piece gives the value.
  TLinearPieceWiseFunction shared;
  // The pieces differ by 0.0004 at x=1, which is within the step tolerance.
  ASSERT_EQ(ReadText("0,1\n1,2\n1,0\n0,1.0004\n", shared), 0);
  ASSERT_TRUE(shared.Value(1, y));
  EXPECT_EQ(y, 1);

  // Above the identity only at an inner break point.
  TLinearPieceWiseFunction inner;
  // The pieces are 1.5x on [0,1] and 0.5x+1 on [1,2]: f(0)=0 and f(2)=2, but f(1)=1.5 > 1.
  ASSERT_EQ(ReadText("0,1\n1,2\n1.5,0.5\n0,1\n", inner), 0);
  EXPECT_FALSE(inner.IsNotGreater(false));

  TLinearPieceWiseFunction discharge;
  // The single piece x-38 on [30,180] lies below the identity everywhere and rises.
  ASSERT_EQ(ReadText("30\n180\n1\n-38\n", discharge), 0);
  EXPECT_TRUE(discharge.IsNotGreater(false));
  EXPECT_TRUE(discharge.IsMonotone(true));
  TLinearPieceWiseFunction decreasing;
  // The single piece -x+1 on [0,1] only falls.
  ASSERT_EQ(ReadText("0\n1\n-1\n1\n", decreasing), 0);
  EXPECT_FALSE(decreasing.IsMonotone(true));
  EXPECT_TRUE(decreasing.IsMonotone(false));
}

TEST(PiecewiseFunction, ExpressionsInTheRowsAfterTheFirst) {
  TLinearPieceWiseFunction f;
  testing_support::TempDir dir("function_exp");
  // With ';' the rows give a={0,3}, b={3,4}, k1={50,20} and k2={20,110}. The pieces meet at 3
  // (50*3+20 = 20*3+110 = 170); LeftValue is 20 and RightValue is 20*4+110 = 190.
  dir.Write("f.txt", "0;3\n3;4\n100/2;20\n20;50*3-40\n");
  common::TableLines lines;
  ASSERT_TRUE(lines.Load(dir.File("f.txt")));
  std::string line;
  int rows = 0;
  ASSERT_EQ(f.Read(true, lines, line, ';', false, rows), 0);
  // All four rows are taken.
  EXPECT_EQ(rows, 4);
  EXPECT_EQ(f.K1(), (std::vector<float>{50, 20}));
  EXPECT_EQ(f.K2(), (std::vector<float>{20, 110}));
  EXPECT_EQ(f.LeftValue(), 20);
  EXPECT_EQ(f.RightValue(), 190);
}

// The row form: a count row, then one row a, b, k1, k2 per piece.
TEST(PiecewiseFunction, RowFormReadsACountThenOnePieceARow) {
  // `rows` starts at -1 so that each case shows ReadRows sets it. "two touching pieces" takes the
  // count row and two piece rows (3) and leaves "next" unread.
  struct RowCase {
    const char* what;
    std::string text;
    bool expressions;
    int code;
    int rows;                  // rows taken
    std::vector<float> a, b;  // pieces after the read (when code 0)
  };
  const RowCase cases[] = {
      {"two touching pieces", "2\n0,3,50,20\n3,4,20,110\nnext\n", false, 0, 3, {0, 3}, {3, 4}},
      {"collinear pieces are joined", "2\n0,1,1,0\n1,2,1,0\n", false, 0, 3, {0}, {2}},
      {"expressions in every field", "1\n1-1,6/2,100/2,4*5\n", true, 0, 2, {0}, {3}},
      {"no count row", "", false, -2, 0, {}, {}},
      {"a count of 0", "0\n", false, -3, 1, {}, {}},
      {"a count that is no number", "two\n0,1,1,0\n", false, -3, 1, {}, {}},
      {"a piece row missing", "2\n0,1,1,0\n", false, -24, 2, {}, {}},
      {"a piece row of three values", "1\n0,1,1\n", false, -25, 2, {}, {}},
      {"a piece with a > b", "1\n2,1,1,0\n", false, -8, 2, {}, {}},
      {"a step between the pieces", "2\n0,1,1,0\n1,2,1,0.5\n", false, -14, 3, {}, {}},
  };
  for (const RowCase& c : cases) {
    SCOPED_TRACE(c.what);
    testing_support::TempDir dir("function_rows");
    dir.Write("f.txt", c.text);
    common::TableLines lines;
    // Only empty text may fail to load.
    ASSERT_TRUE(lines.Load(dir.File("f.txt")) || c.text.empty());
    std::string line;
    int rows = -1;
    TLinearPieceWiseFunction f;
    EXPECT_EQ(f.ReadRows(c.expressions, lines, line, ',', rows), c.code);
    EXPECT_EQ(rows, c.rows);
    EXPECT_EQ(f.Valid(), c.code == 0);
    if (c.code == 0) {
      EXPECT_EQ(f.A(), c.a);
      EXPECT_EQ(f.B(), c.b);
    }
  }
  EXPECT_EQ(TLinearPieceWiseFunction::ErrorText(-24), "End of file encountered");
}

}  // namespace
