#pragma once

namespace common {

// Rounds x at `decimals` decimals (negative: tens, hundreds, ...) by scaling, adding `addend`
// away from zero and truncating toward zero; computed in double. A value whose scaled form
// is not finite is returned unchanged.
float RoundValue(float x, int decimals, double addend);

float Round(float x, int decimals);     // half away from zero: -2.5 -> -3
float RoundUp(float x, int decimals);   // adds one unit before truncating: 2.3 and 2.0 -> 3
float Truncate(float x, int decimals);  // toward zero: -2.7 -> -2
void RoundInPlace(float& x, int decimals);
void RoundUpInPlace(float& x, int decimals);
void TruncateInPlace(float& x, int decimals);

// The value printed with the format and read back ("%.2f" of 2.345 gives 2.35 here, since
// the printed number is read back whatever scanf would make of the format). Unchanged when
// the format takes no real or prints no number.
float RoundByFormat(float x, const char* format);
void RoundByFormatInPlace(float& x, const char* format);

}  // namespace common
