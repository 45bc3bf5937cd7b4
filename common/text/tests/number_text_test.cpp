#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "common/text/number_text.h"
#include "common/text/sprintf.h"

namespace {

// Values where a formatter without a format string most easily parts from printf: signs and
// zeros, halves (printf rounds the exact binary value, ties to even), the switch between the
// fixed and the exponent forms of "%g", float values widened to double as the reports pass
// them, the bounds of whole numbers that are formed as integers, and the extremes.
std::vector<double> Values() {
  const double inf = std::numeric_limits<double>::infinity();
  const double nan = std::numeric_limits<double>::quiet_NaN();
  std::vector<double> values = {
      0.0, -0.0, 1.0, -1.0, 0.5, -0.5, 1.5, 2.5, -2.5, 3.5, 0.49999999999999994, -0.4, 0.1,
      123456.5, 999999.5, 9999995.0, 1e6, -1e6, 123456789.0, 1234567.0, 0.0001, 0.00001,
      0.000123456789, 1e-5, 9.9999949999e-5, 1e15, 1e16, 1e21, 1e300, -1e300, DBL_MAX, -DBL_MAX,
      DBL_MIN, 4.9e-324, 2147483647.0, -2147483648.0, 1500000000.0, 150000000.0, 33.333333333,
      -0.5, -1.5, 999999.0, -999999.0, 999999.4, 1e6 - 0.5, 4503599627370495.5, -4503599627370495.5,
      9007199254740991.0, 9007199254740992.0, 9007199254740993.0 * 2, 1e-300, -1e-300,
      inf, -inf, nan, -nan};
  for (const float f : {0.1f, 1.1f, 2.675f, 1234.5677f, 1500000000.0f, 3.4e38f, -7.25e-3f, 16777217.0f, 0.3f})
    values.push_back(static_cast<double>(f));
  return values;
}

TEST(PrintfNumbers, GAsSnprintf) {
  for (const double value : Values()) {
    std::string out = "x=";
    common::AppendPrintfG(out, value);
    EXPECT_EQ(out, common::Sprintf("x=%g", value)) << value;
  }
}

TEST(PrintfNumbers, RoundedInAFieldAsSnprintf) {
  struct Field {
    int width;
    bool left;
    const char* format;
  };
  const std::vector<Field> fields = {{0, true, "%.0f"},  {10, true, "%-10.0f"}, {12, true, "%-12.0f"},
                                     {14, false, "%14.0f"}, {1, false, "%1.0f"},  {3, true, "%-3.0f"}};
  for (const Field& field : fields) {
    for (const double value : Values()) {
      std::string out = "<";
      common::AppendPrintfFixed0(out, value, field.width, field.left);
      out += '>';
      EXPECT_EQ(out, "<" + common::Sprintf(field.format, value) + ">") << field.format << " " << value;
    }
  }
}

TEST(PrintfNumbers, IntegersAsSnprintf) {
  for (const long long value : {0LL, 7LL, -7LL, 10LL, 2147483647LL, -2147483648LL, 9223372036854775807LL,
                                -9223372036854775807LL - 1}) {
    std::string out = "n";
    common::AppendPrintfInt(out, value);
    EXPECT_EQ(out, common::Sprintf("n%lld", value)) << value;
  }
}

}  // namespace
