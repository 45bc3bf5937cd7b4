/*
 * Builds, checks and evaluates piecewise-linear functions kept as four parallel arrays a, b, k1,
 * k2, where piece i is y = k1 x + k2 on [a, b]. The piece constructor, FromPoints,
 * FromBreakPoints, Read and ReadRows all run the same three steps in order: CheckPieces refuses a
 * piece with a > b, CheckContinuity compares touching pieces and sets the end values, and
 * MergePieces joins collinear touching pieces. Check records why a constructed function is invalid
 * in errorCode_, while FinishRead returns a code to the readers and empties the arrays on order
 * faults. Value, IsMonotone, IsNotGreater, ToRecord and Print refuse an invalid function.
 */
#include "battplan/model/piecewise_function.h"

#include <cmath>

#include "battplan/expression/expression.h"
#include "common/report/array_printer.h"
#include "common/table/table_writer.h"
#include "common/table/text_table.h"
#include "common/text/line_fields.h"

namespace battplan {
namespace {

// Difference of two single-precision values, taken in double.
double Difference(float x, float y) { return std::fabs(static_cast<double>(x) - static_cast<double>(y)); }

// One row of exactly n numbers (expressions when asked). 0 or kFunctionRowLength; a field that
// fails as an expression is named in `fieldError`.
int ReadValues(bool expressions, std::string_view line, char separator, std::vector<float>& values, int n,
               std::string& fieldError) {
  // The vector holds n zeros even when the row is refused; a field count other than n fails before
  // any parsing.
  values.assign(static_cast<size_t>(n), 0.0f);
  if (common::CountFields(line, separator) != n) return kFunctionRowLength;
  if (!expressions) return common::ReadFloatMas(line, n, values, separator) == n ? 0 : kFunctionRowLength;
  const int parsed = EvaluateFields(line, n, std::span<float>(values), separator);
  if (parsed == n) return 0;
  // A negative result carries the failing field's index as its bitwise complement: parsed = -3
  // names field ~(-3) = 2.
  if (parsed < 0) fieldError = FieldExpressionError(line, ~parsed, separator);
  return kFunctionRowLength;
}

}  // namespace

TLinearPieceWiseFunction::TLinearPieceWiseFunction(std::span<const float> a, std::span<const float> b,
                                                   std::span<const float> k1, std::span<const float> k2,
                                                   float eps, float mergeEps) {
  const size_t n = a.size();
  // Empty or unequal arrays leave the default state: no pieces, invalid, with error code 0.
  if (n == 0 || b.size() != n || k1.size() != n || k2.size() != n) return;
  a_.assign(a.begin(), a.end());
  b_.assign(b.begin(), b.end());
  k1_.assign(k1.begin(), k1.end());
  k2_.assign(k2.begin(), k2.end());
  valid_ = true;
  Check(eps, mergeEps);
}

TLinearPieceWiseFunction TLinearPieceWiseFunction::FromPoints(std::span<const float> x, std::span<const float> y,
                                                              float eps, float mergeEps) {
  TLinearPieceWiseFunction f;
  if (x.size() < 2 || y.size() != x.size()) {
    f.errorCode_ = kFunctionNoPieces;
    return f;
  }
  // n points give n - 1 pieces. For (0, 1) and (2, 5): d = 2, k1 = 2, k2 = 1 - 2*0 = 1. A
  // descending x makes a piece with a > b, which Check then reports as kFunctionBadOrder.
  const size_t n = x.size() - 1;
  for (size_t i = 0; i < n; ++i) {
    const float d = x[i + 1] - x[i];
    if (d == 0) {
      f.errorCode_ = kFunctionEqualPoints;
      f.errorIndex_ = static_cast<int>(i);
      f.a_.clear(), f.b_.clear(), f.k1_.clear(), f.k2_.clear();
      return f;
    }
    const float k1 = (y[i + 1] - y[i]) / d;
    f.a_.push_back(x[i]);
    f.b_.push_back(x[i + 1]);
    f.k1_.push_back(k1);
    f.k2_.push_back(y[i] - k1 * x[i]);
  }
  f.valid_ = true;
  f.Check(eps, mergeEps);
  return f;
}

TLinearPieceWiseFunction TLinearPieceWiseFunction::FromBreakPoints(std::span<const float> x,
                                                                   std::span<const float> k1,
                                                                   std::span<const float> k2, float eps,
                                                                   float mergeEps) {
  // Fewer than two break points give an invalid function with error code 0; x = {0, 1, 3} gives
  // pieces [0, 1] and [1, 3], and k1, k2 must then hold two values each or the constructor
  // refuses.
  if (x.size() < 2) return TLinearPieceWiseFunction();
  return TLinearPieceWiseFunction(x.first(x.size() - 1), x.subspan(1), k1, k2, eps, mergeEps);
}

void TLinearPieceWiseFunction::Check(float eps, float mergeEps) {
  // Order is checked before continuity, and merging runs only on a continuous function.
  if (CheckPieces() != 0) {
    valid_ = false;
    errorCode_ = kFunctionBadOrder;
    return;
  }
  valid_ = CheckContinuity(eps);
  if (!valid_) {
    errorCode_ = kFunctionNotContinuous;
    return;
  }
  MergePieces(mergeEps);
}

void TLinearPieceWiseFunction::Free() {
  // errorCode_, the end values and the read's error text are left as they were.
  a_.clear(), b_.clear(), k1_.clear(), k2_.clear();
  valid_ = false;
  errorIndex_ = 0;
}

const std::vector<float>* TLinearPieceWiseFunction::GetArray(int i) const {
  switch (i) {
    case 0: return &a_;
    case 1: return &b_;
    case 2: return &k1_;
    case 3: return &k2_;
    default: return nullptr;
  }
}

int TLinearPieceWiseFunction::Read(bool expressions, common::RowSource rows, std::string& line, char separator,
                                   bool points, int& rowsRead, float eps, float mergeEps) {
  *this = TLinearPieceWiseFunction();
  // The reset above drops any earlier pieces, error text and index before reading.
  rowsRead = 0;
  if (!rows.Valid()) return kFunctionBadCall;
  auto next = [&] {
    if (!rows.ReadLine(line)) return false;
    ++rowsRead;
    return true;
  };
  if (!next()) return kFunctionNoRow;
  // The field count of the first row fixes the length of every later row.
  const int h = common::CountFields(line, separator);
  if (h <= 0) return kFunctionNoRow;

  std::string fieldError;
  int rc = 0;
  if (points) {
    std::vector<float> x, y;
    rc = ReadValues(expressions, line, separator, x, h, fieldError);
    if (rc == 0 && !next()) rc = kFunctionMissingRow;
    if (rc == 0) rc = ReadValues(expressions, line, separator, y, h, fieldError);
    if (rc == 0) {
      *this = FromPoints(x, y, eps, mergeEps);
      // The points' own faults (equal or descending x) leave no pieces; a step between pieces
      // keeps them for the debug print, as the pieces form does.
      rc = valid_ ? 0 : (errorCode_ != 0 ? errorCode_ : kFunctionNotContinuous);
      // Equal points, bad order and a single point drop the arrays but keep the failing index, so
      // ErrorIndex still names the pair or piece at fault.
      if (rc != 0 && rc != kFunctionNotContinuous) {
        const int index = errorIndex_;
        *this = TLinearPieceWiseFunction();
        errorIndex_ = index;
      }
      return rc;
    }
    *this = TLinearPieceWiseFunction();
    // Stored after the reset, which would otherwise clear it.
    fieldError_ = std::move(fieldError);
    return rc;
  }
  // The left ends are plain numbers, the other rows may be expressions.
  rc = ReadValues(false, line, separator, a_, h, fieldError);
  // The rows b, k1 and k2 follow in this order; the first failure stops the loop with its code.
  std::vector<float>* more[] = {&b_, &k1_, &k2_};
  for (std::vector<float>* values : more) {
    if (rc != 0) break;
    if (!next()) {
      rc = kFunctionMissingRow;
      break;
    }
    rc = ReadValues(expressions, line, separator, *values, h, fieldError);
  }
  rc = FinishRead(rc, eps, mergeEps);
  // Set after FinishRead, since its reset on failure would clear the text.
  fieldError_ = std::move(fieldError);
  return rc;
}

int TLinearPieceWiseFunction::FinishRead(int rc, float eps, float mergeEps) {
  // Piece order is checked only when every row was read.
  if (rc == 0) rc = CheckPieces();
  if (rc != 0) {
    // The index survives the reset so ErrorIndex still points at the piece with a > b.
    const int index = errorIndex_;
    *this = TLinearPieceWiseFunction();
    errorIndex_ = index;
    return rc;
  }
  // A continuity failure keeps the pieces but leaves the function invalid; merging runs only on
  // success.
  valid_ = CheckContinuity(eps);
  if (!valid_) return kFunctionNotContinuous;
  MergePieces(mergeEps);
  return 0;
}

int TLinearPieceWiseFunction::ReadRows(bool expressions, common::RowSource rows, std::string& line, char separator,
                                       int& rowsRead, float eps, float mergeEps) {
  *this = TLinearPieceWiseFunction();
  rowsRead = 0;
  if (!rows.Valid()) return kFunctionBadCall;
  if (!rows.ReadLine(line)) return kFunctionNoRow;
  ++rowsRead;
  int32_t n = 0;
  const common::FieldTarget count[] = {&n};
  // Anything but exactly one parsed integer of at least 1 ends the read as kFunctionNoPieces.
  if (common::ParseLine(line, "i", count, separator) != 1 || n < 1) return kFunctionNoPieces;
  int rc = 0;
  std::vector<float> piece;
  std::string fieldError;
  // Pieces read so far stay until FinishRead, which empties them when rc is not 0.
  for (int32_t i = 0; i < n && rc == 0; ++i) {
    if (!rows.ReadLine(line)) {
      rc = kFunctionNoPieceRow;
      break;
    }
    ++rowsRead;
    // Every refused piece row, including a failing expression, gives kFunctionPieceRowLength; the
    // expression's text still goes to fieldError.
    if (ReadValues(expressions, line, separator, piece, 4, fieldError) != 0) {
      rc = kFunctionPieceRowLength;
      break;
    }
    a_.push_back(piece[0]), b_.push_back(piece[1]), k1_.push_back(piece[2]), k2_.push_back(piece[3]);
  }
  rc = FinishRead(rc, eps, mergeEps);
  fieldError_ = std::move(fieldError);
  return rc;
}

std::string TLinearPieceWiseFunction::ErrorText(int code) {
  // Several codes share one text; codes without a case, kFunctionPieceRowLength among them, give
  // an empty string.
  switch (code) {
    case kFunctionNoRow: return "End of file encountered";
    case kFunctionNoPieces: return "Invalid data <less than two points>";
    case kFunctionMissingRow: return "End of file encountered";
    case kFunctionNoPieceRow: return "End of file encountered";
    case kFunctionRowLength: return "Not enough data";
    case kFunctionBadOrder: return "Invalid data <a > b>";
    case kFunctionNotContinuous: return "Invalid data <not continuous>";
    case kFunctionEqualPoints: return "Invalid data <equal points>";
    case kFunctionBadCall: return "Invalid call";
    default: return {};
  }
}

// A linear scan over closed intervals, so the first holding piece wins: with [0, 1] and [1, 2], x
// = 1 uses piece 0. An x in a gap or outside all pieces returns false and leaves y untouched.
bool TLinearPieceWiseFunction::Value(float x, float& y) const {
  if (!valid_) return false;
  for (size_t i = 0; i < a_.size(); ++i) {
    if (a_[i] <= x && x <= b_[i]) {
      y = x * k1_[i] + k2_[i];
      return true;
    }
  }
  return false;
}

int TLinearPieceWiseFunction::CheckPieces() {
  for (size_t i = 0; i < a_.size(); ++i) {
    if (a_[i] > b_[i]) {
      errorIndex_ = static_cast<int>(i);
      return kFunctionBadOrder;
    }
  }
  return 0;
}

// Only pieces whose b equals the next a exactly are compared; gaps and overlaps are skipped. With
// eps 0.001, end values 0.5 and 0.5005 differ by 0.0005 and pass.
bool TLinearPieceWiseFunction::CheckContinuity(float eps) {
  if (a_.empty()) return false;
  left_ = k1_.front() * a_.front() + k2_.front();
  right_ = k1_.back() * b_.back() + k2_.back();
  for (size_t i = 0; i + 1 < a_.size(); ++i) {
    if (b_[i] != a_[i + 1]) continue;
    const float here = b_[i] * k1_[i] + k2_[i];
    const float there = b_[i] * k1_[i + 1] + k2_[i + 1];
    if (Difference(here, there) > eps) {
      errorIndex_ = static_cast<int>(i);
      return false;
    }
  }
  return true;
}

void TLinearPieceWiseFunction::MergePieces(float eps) {
  // Runs from the last pair down (i = size - 2 to 0), so erasing i + 1 never shifts pairs still to
  // visit and a run collapses fully: collinear [0, 1], [1, 2], [2, 3] become [1, 3] at i = 1, then
  // [0, 3] at i = 0. An empty function makes no pass.
  for (size_t i = a_.size() - (a_.empty() ? 0 : 1); i-- > 0;) {
    // Only touching pieces: joining across a gap would fill it, joining overlapping ones
    // could shrink the domain.
    if (b_[i] != a_[i + 1]) continue;
    if (Difference(k1_[i], k1_[i + 1]) > eps || Difference(k2_[i], k2_[i + 1]) > eps) continue;
    b_[i] = b_[i + 1];
    a_.erase(a_.begin() + static_cast<std::ptrdiff_t>(i) + 1);
    b_.erase(b_.begin() + static_cast<std::ptrdiff_t>(i) + 1);
    k1_.erase(k1_.begin() + static_cast<std::ptrdiff_t>(i) + 1);
    k2_.erase(k2_.begin() + static_cast<std::ptrdiff_t>(i) + 1);
  }
}

bool TLinearPieceWiseFunction::IsMonotone(bool increasing) const {
  // Non-strict: each piece must rise (or fall) from a to b, and across a gap or overlap the next
  // piece's start may not step back. Values come from Value, so at an overlapped x the earlier
  // piece decides.
  if (!valid_ || a_.empty()) return false;
  auto ordered = [&](float from, float to) { return increasing ? to >= from : to <= from; };
  for (size_t i = 0; i < a_.size(); ++i) {
    float fa = 0, fb = 0;
    if (!Value(a_[i], fa) || !Value(b_[i], fb) || !ordered(fa, fb)) return false;
    if (i + 1 < a_.size() && b_[i] != a_[i + 1]) {
      float next = 0;
      if (!Value(a_[i + 1], next) || !ordered(fb, next)) return false;
    }
  }
  return true;
}

bool TLinearPieceWiseFunction::IsNotGreater(bool greater) const {
  if (!valid_ || a_.empty()) return false;
  auto holds = [&](float x) {
    float y = 0;
    return Value(x, y) && (greater ? y >= x : y <= x);
  };
  for (size_t i = 0; i < a_.size(); ++i) {
    if (!holds(a_[i])) return false;
    // A touching end equals the next piece's start, already tested, so only the last end and ends
    // before a gap are checked.
    const bool lastOrGap = i + 1 == a_.size() || b_[i] != a_[i + 1];
    if (lastOrGap && !holds(b_[i])) return false;
  }
  return true;
}

int TLinearPieceWiseFunction::ToRecord(common::TableRecord& record, const std::string& suffix) const {
  // Nothing is added for an invalid function.
  if (!valid_) return -2;
  record.AddArray("a" + suffix, std::span<const float>(a_));
  record.AddArray("b" + suffix, std::span<const float>(b_));
  record.AddArray("k1" + suffix, std::span<const float>(k1_));
  record.AddArray("k2" + suffix, std::span<const float>(k2_));
  return 0;
}

void TLinearPieceWiseFunction::Print(std::FILE* file, const char* title,
                                     const std::function<float(float)>& reference) const {
  // Nothing is printed for a null file or an invalid function.
  if (!file || !valid_) return;
  if (title) std::fprintf(file, "%s\n", title);
  const std::pair<const char*, const std::vector<float>*> arrays[] = {{"a", &a_}, {"b", &b_}, {"k1", &k1_}, {"k2", &k2_}};
  for (const auto& [name, values] : arrays) {
    std::fprintf(file, "%s\n", name);
    common::PrintMas(file, values->data(), 'f', static_cast<int>(values->size()));
  }
  for (size_t i = 0; i < a_.size(); ++i) {
    float fa = 0, fb = 0;
    if (!Value(a_[i], fa) || !Value(b_[i], fb)) continue;
    std::fprintf(file, "i=%d k1=%g k2=%g a=%g res=%g", static_cast<int>(i), k1_[i], k2_[i], a_[i], fa);
    if (reference) std::fprintf(file, " fto=%g", reference(a_[i]));
    std::fprintf(file, " b=%g res=%g", b_[i], fb);
    if (reference) std::fprintf(file, " fto=%g", reference(b_[i]));
    std::fputs("\n", file);
  }
  // Flushed so the debug output is complete even if the program stops right after.
  std::fflush(file);
}

}  // namespace battplan
