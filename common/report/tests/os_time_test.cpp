/*
 * Tests PrintOsTime, which writes an optional title line, then the time as hh:mm:ss and the date
 * as month/day/two-digit year, and returns the time text.
 */
#include <gtest/gtest.h>

#include <cctype>
#include <string>

#include "common/report/os_time.h"
#include "common/testing/printer_test_support.h"

namespace {

using printer_test::Capture;

TEST(PrintOsTime, TitleTimeAndDateLines) {
  platform::LocalDateTime when;
  when.year = 2007;
  when.month = 3;
  when.day = 5;
  when.hour = 7;
  when.minute = 8;
  when.second = 9;
  std::string time;
  EXPECT_EQ(Capture([&](std::FILE* f) { time = common::PrintOsTime(f, "Stopped", when); }),
            "Stopped\nOS time:07:08:09\nOS date:03/05/07\n");
  EXPECT_EQ(time, "07:08:09");
  // An empty title leaves out the title line.
  EXPECT_EQ(Capture([&](std::FILE* f) { common::PrintOsTime(f, "", when); }), "OS time:07:08:09\nOS date:03/05/07\n");

  // Called without a moment it prints the current time, so only the layout can be checked.
  const std::string now = Capture([&](std::FILE* f) { common::PrintOsTime(f); });
  // The current moment in the same layout: every '9' of the pattern stands for a digit.
  const std::string pattern = "OS time:99:99:99\nOS date:99/99/99\n";
  // The sizes must agree first, so the loop below indexes both strings within range.
  ASSERT_EQ(now.size(), pattern.size()) << now;
  for (std::size_t i = 0; i < now.size(); ++i) {
    if (pattern[i] == '9') EXPECT_TRUE(std::isdigit(static_cast<unsigned char>(now[i]))) << now;
    else EXPECT_EQ(now[i], pattern[i]) << now;
  }
}

}  // namespace
