/*
 * Rounds a float at a decimal position by scaling in double, adding an addend away from zero and
 * truncating. It also rounds by a printf format, by printing the value and parsing the text back.
 */
#include "common/text/rounding.h"

#include <cfloat>
#include <cmath>
#include <string>

#include "common/text/field_number.h"
#include "common/text/printf_format.h"

namespace common {

float RoundValue(float x, int decimals, double addend) {
  const double scale = std::pow(10.0, std::fabs(static_cast<double>(decimals)));
  double v = decimals < 0 ? x / scale : x * scale;
  if (!std::isfinite(v) || !std::isfinite(scale) || scale == 0.0) return x;
  // Round(2.345f, 2): 2.345f is 2.34500003, scaled it is 234.500003, plus 0.5 it is 235.000003,
  // truncated 235, divided back 2.35.
  v = v >= 0 ? v + addend : v - addend;
  v = std::trunc(v);
  v = decimals < 0 ? v * scale : v / scale;
  if (!std::isfinite(v) || std::fabs(v) > FLT_MAX) return x;
  return static_cast<float>(v);
}

float Round(float x, int decimals) { return RoundValue(x, decimals, 0.5); }
float RoundUp(float x, int decimals) { return RoundValue(x, decimals, 1.0); }
float Truncate(float x, int decimals) { return RoundValue(x, decimals, 0.0); }
void RoundInPlace(float& x, int decimals) { x = Round(x, decimals); }
void RoundUpInPlace(float& x, int decimals) { x = RoundUp(x, decimals); }
void TruncateInPlace(float& x, int decimals) { x = Truncate(x, decimals); }

float RoundByFormat(float x, const char* format) {
  std::string text;
  if (!PrintfReal(format, x, text)) return x;
  // back starts at x, so text that does not parse leaves the value as it was.
  float back = x;
  ParseFieldNumber(text, back);
  return back;
}

void RoundByFormatInPlace(float& x, const char* format) { x = RoundByFormat(x, format); }

}  // namespace common
