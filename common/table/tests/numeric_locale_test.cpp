// Numbers are printed and parsed in the "C" locale even while the process has a decimal-comma
// LC_NUMERIC (a host program of our libraries may set one).
#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <string>

#include "common/table/text_table.h"
#include "common/testing/decimal_comma_locale.h"
#include "common/text/number_text.h"
#include "common/text/printf_format.h"
#include "common/text/sprintf.h"
#include "common/text/typed_values.h"

namespace {

TEST(NumericLocale, WritersAndReadersKeepTheDecimalPoint) {
  testing_support::DecimalCommaLocale comma;
  if (!comma.Active()) GTEST_SKIP() << "no decimal-comma locale installed (scripts/install-deps.sh makes de_DE.UTF-8)";
  ASSERT_EQ(std::string(std::localeconv()->decimal_point), ",");

  EXPECT_EQ(common::ShortestText(1.5), "1.5");
  std::string text;
  common::AppendShortest(text, 0.25f);
  EXPECT_EQ(text, "0.25");
  EXPECT_EQ(common::Sprintf("%g|%.2f|%e", 1.5, 2.25, 1e5), "1.5|2.25|1.000000e+05");
  EXPECT_TRUE(common::PrintfReal("%g", 0.75, text));
  EXPECT_EQ(text, "0.75");

  double d = 0;
  float f = 0;
  int16_t h = 0;
  int32_t i = 0;
  const std::array<common::FieldTarget, 4> targets = {&d, &f, &h, &i};
  EXPECT_EQ(common::ParseLine("1.5,2.5,3,4", "dfhi", targets, ','), 4);
  EXPECT_EQ(d, 1.5);
  EXPECT_EQ(f, 2.5f);
  EXPECT_TRUE(common::ScanfDouble("1.5", "%lf", d));
  EXPECT_EQ(d, 1.5);
  EXPECT_TRUE(common::ScanfFloat("0.5", "%f", f));
  EXPECT_EQ(f, 0.5f);
  EXPECT_TRUE(common::ParseTypedValue("2.75", "%lf", 'd', &d));
  EXPECT_EQ(d, 2.75);

  // The host's locale is still in force after our calls.
  EXPECT_EQ(std::string(std::localeconv()->decimal_point), ",");
}

}  // namespace
