// Table fields read as expressions.
#include <cmath>
#include <limits>

#include "battplan/expression/expression.h"
#include "common/table/text_table.h"
#include "common/text/line_fields.h"
#include "common/text/quoted_row.h"

namespace battplan {
namespace {

// Converts an evaluated value into the destination type and refuses what would not fit. Floating
// destinations are checked after conversion, so 1e39 into a float becomes infinity and is refused.
// Integers are truncated toward zero, 3.9 to 3 and -3.9 to -3, and 40000.0 is refused for int16_t.
template <class T>
bool Store(double value, T& destination) {
  if constexpr (std::is_floating_point_v<T>) {
    const T v = static_cast<T>(value);
    if (!std::isfinite(v)) return false;
    destination = v;
  } else {
    const double t = std::trunc(value);
    // Written as a negated conjunction so that NaN, for which both comparisons are false, is
    // refused too.
    if (!(t >= static_cast<double>(std::numeric_limits<T>::min()) &&
          t <= static_cast<double>(std::numeric_limits<T>::max())))
      return false;
    destination = static_cast<T>(t);
  }
  return true;
}

// Field i goes to values[map[i]], or to values[i] with no map. Fields before a failing one are
// already stored when ~i comes back. ~0 is -1, so a negative result means failure.
template <class T>
int Evaluate(std::string_view line, int n, std::span<T> values, char separator, std::span<const int> map) {
  line = line.substr(0, common::CleanLine(line, separator));
  // An empty row is 0, not a failure of field 0.
  if (line.empty()) return 0;
  size_t scan = 0, start = 0, end = 0;
  for (int i = 0; i < n; ++i) {
    if (!common::NextField(line, separator, scan, start, end)) return ~i;
    const size_t at = map.empty() ? static_cast<size_t>(i) : static_cast<size_t>(map[static_cast<size_t>(i)]);
    double value = 0;
    if (at >= values.size() || !EvaluateText(line.substr(start, end - start), value) || !Store(value, values[at]))
      return ~i;
    scan = end;
  }
  return n;
}

}  // namespace

// Walks to the field again and evaluates it with its own TExpression, which exposes the compile
// and evaluation codes that EvaluateText does not return.
std::string FieldExpressionError(std::string_view line, int field, char separator) {
  line = line.substr(0, common::CleanLine(line, separator));
  size_t scan = 0, start = 0, end = 0;
  for (int i = 0; i <= field; ++i) {
    if (!common::NextField(line, separator, scan, start, end)) return {};
    scan = end;
  }
  const std::string_view text = line.substr(start, end - start);
  TExpression expression(text);
  double value = 0;
  std::string why;
  // A float target, so that the message matches what EvaluateFields into floats refused.
  float stored = 0;
  if (!expression.Evaluate({}, value)) {
    why = ExpressionErrorText(expression.CompileError(), expression.EvaluationError());
  } else if (!Store(value, stored)) {
    why = "its value does not fit a single-precision number";
  } else {
    return {};
  }
  return "Invalid expression <" + common::QuotedRow(text) + ">: " + why;
}

int EvaluateFields(std::string_view line, int n, std::span<double> values, char separator, std::span<const int> map) {
  return Evaluate(line, n, values, separator, map);
}
int EvaluateFields(std::string_view line, int n, std::span<float> values, char separator, std::span<const int> map) {
  return Evaluate(line, n, values, separator, map);
}
int EvaluateFields(std::string_view line, int n, std::span<int32_t> values, char separator,
                   std::span<const int> map) {
  return Evaluate(line, n, values, separator, map);
}
int EvaluateFields(std::string_view line, int n, std::span<int16_t> values, char separator,
                   std::span<const int> map) {
  return Evaluate(line, n, values, separator, map);
}

}  // namespace battplan
