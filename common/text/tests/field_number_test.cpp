#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

#include "common/text/field_number.h"

namespace {

// Reals read as the C library reads them: a number too small for its type is 0, a number
// too large or not finite is no value (the destination keeps its old content).
TEST(FieldNumber, RealsUnderflowToZeroAndOverflowToNoValue) {
  struct Case {
    std::string field;
    bool read;
    double value;  // when read
  };
  const std::vector<Case> floats = {
      {"1e-50", true, 0},
      {"-1e-50", true, 0},
      {"0.00001e-45", true, 0},
      {" 1E-99999999999999999999", true, 0},
      {"1e-40", true, 1e-40f},  // still a (subnormal) float
      {"1e50", false, 0},
      {"123456789e35", false, 0},
      {"1e99999999999999999999", false, 0},
      {"inf", false, 0},
      {"nan", false, 0},
      {"2.5", true, 2.5},
  };
  for (const Case& c : floats) {
    float f = 7;
    EXPECT_EQ(common::ParseFieldNumber(c.field, f), c.read) << c.field;
    EXPECT_EQ(f, c.read ? static_cast<float>(c.value) : 7.0f) << c.field;
    if (c.read && c.value == 0) {
      EXPECT_FALSE(std::signbit(f)) << c.field;
    }
  }
  const std::vector<Case> doubles = {
      {"1e-50", true, 1e-50},
      {"1e-400", true, 0},
      {"-0.0000000001e-400;x", true, 0},
      {"1e400", false, 0},
      {"-1e400", false, 0},
  };
  for (const Case& c : doubles) {
    double d = 7;
    EXPECT_EQ(common::ParseFieldNumber(c.field, d), c.read) << c.field;
    EXPECT_EQ(d, c.read ? c.value : 7.0) << c.field;
  }
}

}  // namespace
