// The quick float-to-integer conversions against the plain rule they shortcut: round with
// the standard function, then clamp into the 32-bit range (NaN 0).
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <limits>
#include <random>
#include <vector>

#include "fleetplan/plan/float_to_int.h"

namespace {

using fleetplan::CeilToInt;
using fleetplan::ClampToInt;
using fleetplan::FloorToInt;
using fleetplan::TruncToInt;

// Each conversion must agree with the rule for the same input: the standard function rounds in
// double first, so only the clamp decides the result once a value leaves the 32-bit range.
void ExpectAsRule(double v) {
  EXPECT_EQ(CeilToInt(v), ClampToInt(std::ceil(v))) << v;
  EXPECT_EQ(FloorToInt(v), ClampToInt(std::floor(v))) << v;
  EXPECT_EQ(TruncToInt(v), ClampToInt(std::trunc(v))) << v;
}

TEST(FloatToInt, EdgesOfTheRangeAndOfEachInteger) {
  constexpr double kMax = std::numeric_limits<int32_t>::max();
  constexpr double kMin = std::numeric_limits<int32_t>::min();
  constexpr double kInf = std::numeric_limits<double>::infinity();
  std::vector<double> values = {0.0, -0.0, 0.5, -0.5, 1.0, -1.0, 1.5, -1.5, 7.0, 6.999999, 7.000001, -7.000001,
                                kInf, -kInf, std::numeric_limits<double>::quiet_NaN(), 1e300, -1e300,
                                std::numeric_limits<double>::denorm_min(), -std::numeric_limits<double>::denorm_min()};
  // Each limit, its inner neighbour and the first integer outside are shifted by quarter steps
  // both ways and by one ulp; for example kMax + 0.25 ceils to kMax + 1, which must clamp back to
  // kMax.
  for (double base : {kMax, kMin, kMax - 1, kMin + 1, kMax + 1, kMin - 1}) {
    for (double step : {0.0, 0.25, 0.5, 0.75}) {
      values.push_back(base + step);
      values.push_back(base - step);
    }
    values.push_back(std::nextafter(base, kInf));
    values.push_back(std::nextafter(base, -kInf));
  }
  // Floats just below and above the range, as the evaluation passes them.
  for (float f : {2147483520.0f, 2147483648.0f, -2147483648.0f, -2147483904.0f, 16777217.0f, 0.1f}) {
    values.push_back(f);
    values.push_back(-f);
  }
  for (double v : values) ExpectAsRule(v);
  EXPECT_EQ(CeilToInt(std::numeric_limits<double>::quiet_NaN()), 0);
  // kMax - 0.5 ceils to kMax itself, a result reached without clamping.
  EXPECT_EQ(CeilToInt(kMax - 0.5), std::numeric_limits<int32_t>::max());
  EXPECT_EQ(FloorToInt(kMin + 0.5), std::numeric_limits<int32_t>::min());
}

TEST(FloatToInt, RandomValuesAtEveryScale) {
  std::mt19937_64 generator(5);
  std::uniform_real_distribution<double> mantissa(-1.0, 1.0);
  for (int scale = -4; scale <= 40; ++scale) {
    // ldexp scales a mantissa in [-1, 1) by 2^scale, giving magnitudes from fractions of one to
    // far past the 32-bit range; the fixed seed makes each run repeat the same values.
    for (int i = 0; i < 2000; ++i) ExpectAsRule(std::ldexp(mantissa(generator), scale));
  }
}

}  // namespace
