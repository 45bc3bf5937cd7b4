#pragma once
#include <cstdio>
#include <functional>
#include <span>
#include <string>
#include <vector>

#include "common/table/table_lines.h"

namespace common {
class TableRecord;
}

namespace battplan {

// Tolerances of the import: touching pieces may differ by the continuity tolerance at their
// common end; pieces whose slopes and intercepts differ by at most the merge tolerance are
// joined.
inline constexpr float kContinuityTolerance = 0.001f;
inline constexpr float kMergeTolerance = 0.000001f;

// Codes of the readers.
enum FunctionCode : int {
  kFunctionBadCall = -1,
  kFunctionNoRow = -2,        // first row missing or empty
  kFunctionNoPieces = -3,     // fewer than one piece (also a points row of one point)
  kFunctionMissingRow = -4,
  kFunctionRowLength = -5,    // a row with another number of values
  kFunctionBadOrder = -8,     // a piece with a > b
  kFunctionNotContinuous = -14,
  kFunctionEqualPoints = -15,
  kFunctionNoPieceRow = -24,      // row form: a piece's row missing
  kFunctionPieceRowLength = -25,  // row form: a piece's row without four values
};

// A piecewise-linear function of one real variable: piece i is y = k1[i] x + k2[i] on
// [a[i], b[i]]. Pieces keep their order; they may touch, leave gaps or overlap (a value is
// taken from the first piece that holds x). Single-precision values.
class TLinearPieceWiseFunction {
 public:
  TLinearPieceWiseFunction() = default;
  // The pieces as given.
  TLinearPieceWiseFunction(std::span<const float> a, std::span<const float> b, std::span<const float> k1,
                           std::span<const float> k2, float eps = kContinuityTolerance,
                           float mergeEps = kMergeTolerance);
  // Through consecutive points (x[i], y[i]): at least two points, no two equal x in a row.
  static TLinearPieceWiseFunction FromPoints(std::span<const float> x, std::span<const float> y,
                                             float eps = kContinuityTolerance, float mergeEps = kMergeTolerance);
  // n pieces between the n + 1 break points x: piece i runs from x[i] to x[i + 1].
  static TLinearPieceWiseFunction FromBreakPoints(std::span<const float> x, std::span<const float> k1,
                                                  std::span<const float> k2, float eps = kContinuityTolerance,
                                                  float mergeEps = kMergeTolerance);

  // Reads the rows a, b, k1, k2 (or, with `points`, the rows x and y) from `rows`. With
  // `expressions` the fields b, k1, k2 (and x, y) may be expressions. rowsRead counts the
  // rows taken. 0 or a FunctionCode; the function is invalid after a failure.
  int Read(bool expressions, common::RowSource rows, std::string& line, char separator, bool points,
           int& rowsRead, float eps = kContinuityTolerance, float mergeEps = kMergeTolerance);

  // Reads the row form: a row with the number of pieces, then one row a, b, k1, k2 per piece
  // (b, k1, k2 expressions with `expressions`). rowsRead counts the rows taken. 0 or a
  // FunctionCode (kFunctionNoRow, kFunctionNoPieces for a count below 1, kFunctionNoPieceRow,
  // kFunctionPieceRowLength, then the checks of Read).
  int ReadRows(bool expressions, common::RowSource rows, std::string& line, char separator, int& rowsRead,
               float eps = kContinuityTolerance, float mergeEps = kMergeTolerance);

  // The text of a reader's code ("" for codes without one).
  static std::string ErrorText(int code);
  // The text of the last read's failure: the refused expression and why, when a field failed
  // as an expression; else ErrorText(code).
  std::string ReadErrorText(int code) const { return fieldError_.empty() ? ErrorText(code) : fieldError_; }

  // Frees the pieces: no pieces, invalid, error index 0.
  void Free();

  bool Value(float x, float& y) const;
  bool Valid() const { return valid_; }
  int Count() const { return static_cast<int>(a_.size()); }
  const std::vector<float>& A() const { return a_; }
  const std::vector<float>& B() const { return b_; }
  const std::vector<float>& K1() const { return k1_; }
  const std::vector<float>& K2() const { return k2_; }
  float LeftValue() const { return left_; }
  float RightValue() const { return right_; }
  // a, b, k1 or k2 for 0 to 3; null for other numbers.
  const std::vector<float>* GetArray(int i) const;
  int ErrorIndex() const { return errorIndex_; }
  // Why a constructed function is invalid: kFunctionEqualPoints, kFunctionBadOrder or
  // kFunctionNotContinuous; 0 for a valid one.
  int ErrorCode() const { return errorCode_; }

  // 0, or kFunctionBadOrder at the first piece with a > b.
  int CheckPieces();
  // Touching pieces meet within eps; sets the end values.
  bool CheckContinuity(float eps);
  // Joins touching pieces of equal slope and intercept (within eps).
  void MergePieces(float eps);
  bool IsMonotone(bool increasing) const;
  // f(x) <= x (flag false) or f(x) >= x (flag true) at every break point.
  bool IsNotGreater(bool greater) const;

  // The four arrays a, b, k1, k2 added to a record (text rows, or JSON arrays under the keys
  // "a<suffix>", "b<suffix>", ...). -2 for an invalid function.
  int ToRecord(common::TableRecord& record, const std::string& suffix) const;
  // Debug print: the title, the arrays and the value at each end of each piece, each followed
  // by the value of the reference function there when one is given (" fto=").
  void Print(std::FILE* file, const char* title, const std::function<float(float)>& reference = {}) const;

 private:
  void Check(float eps, float mergeEps);
  // The checks after reading the pieces: a code so far or pieces with a > b leave the function
  // empty; else continuity decides, and collinear pieces are joined.
  int FinishRead(int rc, float eps, float mergeEps);

  std::vector<float> a_, b_, k1_, k2_;
  std::string fieldError_;  // the last read's refused expression
  int errorIndex_ = 0;
  int errorCode_ = 0;
  bool valid_ = false;
  float left_ = 0;
  float right_ = 0;
};

}  // namespace battplan
