/*
 * Tests settings_table.h, where a constexpr table built with EBUS_SETTING ties each key name and
 * default text to a member of a settings struct. SetDefaultSettings applies the default texts as
 * if they were file lines. ReadSettings reads a file over them, the last line of a key winning,
 * and can skip one key. EchoSettings prints chosen keys. EBUS_SETTING_IN adds a range that
 * CheckSettingRanges checks.
 */
#include <gtest/gtest.h>

#include <array>
#include <span>
#include <string>

#include "common/testing/test_dir.h"
#include "common/text/settings_table.h"

namespace {

// Sample has one member of each kind used in its table: an integer, a byte read as a flag, a
// float, a text and a character.
struct Sample {
  int32_t count = 0;
  uint8_t flag = 0;
  float rate = 0;
  std::string name;
  char separator = 0;
};

// Each entry gives the struct type, key, default text and member, with the member written through
// s. SettingFlag wraps a byte so that it holds only 0 or 1.
constexpr std::array kSampleKeys = {
    EBUS_SETTING(Sample, "count", "7", &s.count),
    EBUS_SETTING(Sample, "flag", "1", common::SettingFlag{&s.flag}),
    EBUS_SETTING(Sample, "rate", "0.25", &s.rate),
    EBUS_SETTING(Sample, "name", "none", &s.name),
    EBUS_SETTING(Sample, "razd", ",", &s.separator),
};

// Returns the table as the span the settings functions take.
std::span<const common::SettingKey<Sample>> Keys() { return kSampleKeys; }

TEST(SettingsTable, DefaultsAreReadLikeLinesOfTheFile) {
  Sample s;
  common::SetDefaultSettings(Keys(), s);
  EXPECT_EQ(s.count, 7);
  EXPECT_EQ(s.flag, 1);
  EXPECT_EQ(s.rate, 0.25f);
  EXPECT_EQ(s.name, "none");
  EXPECT_EQ(s.separator, ',');
}

TEST(SettingsTable, ValuesByTheirKind) {
  Sample s;
  common::SetDefaultSettings(Keys(), s);
  // ApplySetting parses by the member's type. When the text does not parse, it returns false and
  // keeps the old value.
  EXPECT_TRUE(common::ApplySetting(&s.count, "-3"));
  EXPECT_EQ(s.count, -3);
  EXPECT_FALSE(common::ApplySetting(&s.count, "many"));
  EXPECT_EQ(s.count, -3) << "a value that does not parse keeps the setting";
  // A flag reads an integer and stores 1 if it is above 0, else 0: 5 gives 1 and -2 gives 0.
  EXPECT_TRUE(common::ApplySetting(common::SettingFlag{&s.flag}, "5"));
  EXPECT_EQ(s.flag, 1) << "a flag is 1 for any value above 0";
  EXPECT_TRUE(common::ApplySetting(common::SettingFlag{&s.flag}, "-2"));
  EXPECT_EQ(s.flag, 0);
  EXPECT_FALSE(common::ApplySetting(common::SettingFlag{&s.flag}, "x"));
  EXPECT_EQ(s.flag, 0);
  EXPECT_FALSE(common::ApplySetting(&s.rate, ""));
  EXPECT_EQ(s.rate, 0.25f);
  EXPECT_TRUE(common::ApplySetting(&s.name, " a=b "));
  EXPECT_EQ(s.name, " a=b ") << "a text is taken whole";
  EXPECT_FALSE(common::ApplySetting(&s.separator, ""));
  EXPECT_EQ(s.separator, ',');
  // A character setting takes the first character, so ";x" gives ';'.
  EXPECT_TRUE(common::ApplySetting(&s.separator, ";x"));
  EXPECT_EQ(s.separator, ';');
}

TEST(SettingsTable, ReadsTheFileOverTheSettingsWithAKeySwitchedOff) {
  const auto dir = testing_support::FreshTestDir("ebus_settings_table_");
  // count appears twice, and "count=4," loses its trailing comma. rate=x does not parse, so the
  // default 0.25 stays.
  testing_support::WriteFile(dir / "s.ini", "count=3\ncount=4,\nflag=0\nname=given\nrate=x\nrazd=;\n");
  Sample s;
  common::SetDefaultSettings(Keys(), s);
  std::string last;
  // "name" is the key switched off, and last receives the file's last line after its cuts.
  ASSERT_TRUE(common::ReadSettings((dir / "s.ini").string(), Keys(), s, "name", &last));
  EXPECT_EQ(s.count, 4) << "the last line of a key wins";
  EXPECT_EQ(s.flag, 0);
  EXPECT_EQ(s.rate, 0.25f);
  EXPECT_EQ(s.name, "none") << "the key switched off is not read";
  EXPECT_EQ(s.separator, ';');
  EXPECT_EQ(last, "razd=;");
  ASSERT_TRUE(common::ReadSettings((dir / "s.ini").string(), Keys(), s));
  EXPECT_EQ(s.name, "given");
  EXPECT_FALSE(common::ReadSettings((dir / "missing.ini").string(), Keys(), s));
}

TEST(SettingsTable, EchoesTheNamedKeysInTheOrderNamed) {
  Sample s;
  common::SetDefaultSettings(Keys(), s);
  s.rate = 1.5f;
  // Keys are echoed as key=value in the order asked, joined by blanks, and an unknown name is
  // skipped. The separator's value ',' appears right after "razd=".
  EXPECT_EQ(common::EchoSettings(Keys(), s, {"razd", "count", "unknown", "flag", "rate", "name"}),
            "razd=, count=7 flag=1 rate=1.5 name=none");
  EXPECT_EQ(common::EchoSettings(Keys(), s, {}), "");
}

}  // namespace

// A range bounds only the integer keys that carry one; the message names the first key out of
// its range, its value, the file and the range (one end or both).
TEST(SettingsTable, RangesOfIntegerKeys) {
  // Only low and both carry ranges, so open accepts even INT32_MIN, and the flag is never
  // range-checked.
  struct Counts {
    int32_t open = 0, low = 0, both = 0;
    uint8_t flag = 0;
  };
  static constexpr std::array kKeys = {
      EBUS_SETTING(Counts, "open", "0", &s.open),
      EBUS_SETTING(Counts, "flag", "0", common::SettingFlag{&s.flag}),
      EBUS_SETTING_IN(Counts, "low", "1", &s.low, 1, INT32_MAX),
      EBUS_SETTING_IN(Counts, "both", "5", &s.both, 0, 9),
  };
  const std::span<const common::SettingKey<Counts>> keys = kKeys;
  // Each case sets all four members. An empty message means every value is in range and the
  // message argument must stay "untouched".
  const struct {
    Counts values;
    std::string message;  // empty: every value in its range
  } cases[] = {
      {{INT32_MIN, 1, 0, 0}, ""},
      {{0, 1, 9, 0}, ""},
      {{0, 0, 5, 0}, "Setting low=0 in <a.ini> is out of its range: low >= 1"},
      {{0, 1, 10, 0}, "Setting both=10 in <a.ini> is out of its range: 0 <= both <= 9"},
      {{0, 1, -1, 0}, "Setting both=-1 in <a.ini> is out of its range: 0 <= both <= 9"},
      {{0, -7, -1, 0}, "Setting low=-7 in <a.ini> is out of its range: low >= 1"},
  };
  // In the last case both low and both are out of range, and the message names low, the first such
  // key in table order.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.message);
    std::string message = "untouched";
    // CheckSettingRanges returns true when every value is in range and writes the message only
    // when one is not.
    EXPECT_EQ(common::CheckSettingRanges(keys, c.values, "a.ini", message), c.message.empty());
    EXPECT_EQ(message, c.message.empty() ? "untouched" : c.message);
  }
  // A range whose lower end is INT32_MIN is shown by its upper bound alone.
  EXPECT_EQ(common::SettingRangeMessage("top", 12, {INT32_MIN, 10}, "b.ini"),
            "Setting top=12 in <b.ini> is out of its range: top <= 10");
}
