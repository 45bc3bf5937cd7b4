// Piecewise-linear functions built from break points, their arrays, freeing them, why a built
// function is invalid, and the debug print with a reference function.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <functional>
#include <string>
#include <vector>

#include "battplan/model/piecewise_function.h"
#include "common/testing/printed_text.h"

using battplan::TLinearPieceWiseFunction;

using testing_support::PrintedText;

namespace {

// y = 2x on [0, 1], y = 0.5x + 1.5 on [1, 3].
TLinearPieceWiseFunction Bent() {
  // Three break points give two pieces, with slopes in k1 and intercepts in k2. The pieces meet at
  // x=1 (2*1 = 0.5*1+1.5 = 2), and the value at x=3 is 0.5*3+1.5 = 3.
  const float x[] = {0, 1, 3}, k1[] = {2, 0.5f}, k2[] = {0, 1.5f};
  return TLinearPieceWiseFunction::FromBreakPoints(x, k1, k2);
}

TEST(PiecewiseFunctionParts, BreakPointsArraysAndFree) {
  TLinearPieceWiseFunction f = Bent();
  ASSERT_TRUE(f.Valid());
  // A holds the left ends and B the right ends of the pieces; LeftValue is f(0)=0 and RightValue
  // is f(3)=3.
  EXPECT_EQ(f.A(), (std::vector<float>{0, 1}));
  EXPECT_EQ(f.B(), (std::vector<float>{1, 3}));
  EXPECT_EQ(f.LeftValue(), 0);
  EXPECT_EQ(f.RightValue(), 3);
  const std::vector<float>* arrays[] = {&f.A(), &f.B(), &f.K1(), &f.K2()};
  // Indices 0..3 give A, B, K1 and K2 in that order; any other index gives nullptr.
  for (int i = 0; i < 4; ++i) EXPECT_EQ(f.GetArray(i), arrays[i]) << i;
  EXPECT_EQ(f.GetArray(4), nullptr);
  EXPECT_EQ(f.GetArray(-1), nullptr);

  // After Free the function has no pieces and is invalid, and Value fails without writing y.
  f.Free();
  EXPECT_FALSE(f.Valid());
  EXPECT_EQ(f.Count(), 0);
  float y = -1;
  EXPECT_FALSE(f.Value(0.5f, y));
  EXPECT_EQ(y, -1);

  // Break points and slopes that do not fit one another give no function.
  const float x[] = {0, 1, 3}, one[] = {1}, two[] = {1, 1};
  // Three break points need two slopes and two intercepts; one slope is a mismatch.
  EXPECT_FALSE(TLinearPieceWiseFunction::FromBreakPoints(x, one, two).Valid());
  // A single break point encloses no piece.
  EXPECT_FALSE(TLinearPieceWiseFunction::FromBreakPoints(std::span<const float>(x, 1), {}, {}).Valid());
  // Collinear pieces between break points are joined, as after a read.
  const float k1[] = {1, 1}, k2[] = {0, 0};
  // Slope 1 and intercept 0 on both [0,1] and [1,3] give one piece, [0,3].
  EXPECT_EQ(TLinearPieceWiseFunction::FromBreakPoints(x, k1, k2).Count(), 1);
}

TEST(PiecewiseFunctionParts, ConstructorsSayWhyAFunctionIsInvalid) {
  struct Case {
    const char* what;
    std::vector<float> x, y;  // points; empty x: the pieces below
    std::vector<float> a, b, k1, k2;
    // ErrorCode: 0 for a valid function.
    int code;
    // ErrorIndex: the piece the fault was found at. In "equal x", x[1]=x[2] makes piece 1 empty.
    // In "a step", piece 0 ends at 1*1=1 while piece 1 starts at 0*1+1.5=1.5.
    int index;
  };
  const std::vector<Case> cases = {
      {"rising points", {0, 1, 2}, {0, 1, 3}, {}, {}, {}, {}, 0, 0},
      {"equal x", {0, 1, 1}, {0, 1, 3}, {}, {}, {}, {}, battplan::kFunctionEqualPoints, 1},
      {"falling x", {4, 3, 0}, {1, 2, 3}, {}, {}, {}, {}, battplan::kFunctionBadOrder, 0},
      {"a > b in the second piece", {}, {}, {0, 2}, {1, 1}, {1, 1}, {0, 0}, battplan::kFunctionBadOrder, 1},
      {"a step between pieces", {}, {}, {0, 1}, {1, 2}, {1, 0}, {0, 1.5f}, battplan::kFunctionNotContinuous, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // An empty x picks the constructor from the a, b, k1 and k2 arrays; otherwise the points form
    // is used.
    TLinearPieceWiseFunction f = c.x.empty() ? TLinearPieceWiseFunction(c.a, c.b, c.k1, c.k2)
                                             : TLinearPieceWiseFunction::FromPoints(c.x, c.y);
    EXPECT_EQ(f.Valid(), c.code == 0);
    EXPECT_EQ(f.ErrorCode(), c.code);
    EXPECT_EQ(f.ErrorIndex(), c.index);
    if (c.code == 0) continue;
    EXPECT_NE(TLinearPieceWiseFunction::ErrorText(c.code), "");
    f.Free();
    // Free also resets the error index.
    EXPECT_EQ(f.ErrorIndex(), 0);
  }
}

TEST(PiecewiseFunctionParts, PrintShowsTheReferenceFunctionAtEachEnd) {
  const TLinearPieceWiseFunction f = Bent();
  // Print writes the name, then each array on its own line with a blank after every value.
  const std::string arrays = "Curve\na\n0 1 \nb\n1 3 \nk1\n2 0.5 \nk2\n0 1.5 \n";
  // For each piece, res is the function's value at a and at b. fto is the reference function at
  // the same point; with the identity, fto equals that x.
  EXPECT_EQ(PrintedText([&](std::FILE* file) { f.Print(file, "Curve", [](float x) { return x; }); }),
            arrays +
                "i=0 k1=2 k2=0 a=0 res=0 fto=0 b=1 res=2 fto=1\n"
                "i=1 k1=0.5 k2=1.5 a=1 res=2 fto=1 b=3 res=3 fto=3\n");
  // Without a reference function the fto fields are left out.
  EXPECT_EQ(PrintedText([&](std::FILE* file) { f.Print(file, "Curve"); }),
            arrays +
                "i=0 k1=2 k2=0 a=0 res=0 b=1 res=2\n"
                "i=1 k1=0.5 k2=1.5 a=1 res=2 b=3 res=3\n");
  // A null name prints no name line, so the output starts with the first array.
  EXPECT_EQ(PrintedText([&](std::FILE* file) { f.Print(file, nullptr); }).substr(0, 2), "a\n");
  // A function with no pieces prints nothing, even with a name and a reference.
  EXPECT_EQ(PrintedText([&](std::FILE* file) { TLinearPieceWiseFunction().Print(file, "Curve", [](float x) { return x; }); }),
            "");
  f.Print(nullptr, "Curve");  // no file: nothing
}

}  // namespace
