/*
 * Tests the key=value settings reader of settings_lines.h. It covers matching a line against a key
 * table, reading a whole file through a callback that gets each matched key's index and value, and
 * parsing values into integers, reals and characters. The file tests write their input byte for
 * byte into a fresh temporary directory and remove it afterwards. This lets them cover "\r\n"
 * endings, byte-order marks, NUL bytes and trailing commas.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "common/text/settings_lines.h"

namespace {

namespace fs = std::filesystem;

TEST(SettingsLines, FindKeyValueMatchesWholeKeysExactly) {
  const std::vector<std::string_view> keys = {"json", "meth", "dir", ""};
  struct Case {
    std::string line;
    int index;
    std::optional<std::string> value;
  };
  const std::vector<Case> cases = {
      {"meth=3", 1, "3"},
      {"meth =3", -1, std::nullopt},   // blanks belong to the key
      {"Meth=3", -1, std::nullopt},    // case matters
      {"dir=a=b", 2, "a=b"},           // later '=' belong to the value
      {"dir= /x y ", 2, " /x y "},     // the value is kept as it stands
      {"meth", -1, std::nullopt},
      {"methx=1", -1, std::nullopt},
      {"=5", -1, std::nullopt},        // an empty key in the table never matches
      {"json=", 0, ""},
  };
  for (const Case& c : cases) {
    // index starts at 99 to show that FindKeyValue writes -1 when no key matches.
    int index = 99;
    const auto value = common::FindKeyValue(c.line, keys, '=', index);
    EXPECT_EQ(index, c.index) << c.line;
    ASSERT_EQ(value.has_value(), c.value.has_value()) << c.line;
    if (value) {
      EXPECT_EQ(*value, *c.value) << c.line;
    }
  }
}

TEST(SettingsLines, FindQuotedKeyReadsJsonStyleKeys) {
  const std::vector<std::string_view> keys = {"sn_b", "nv_b"};
  int index = 42;
  // The key may follow leading blanks but must be quoted and directly followed by the separator.
  // The value runs to the end of the line, trailing comma included.
  auto value = common::FindQuotedKey(R"(  "nv_b":[1,2],)", keys, ':', index);
  ASSERT_TRUE(value);
  EXPECT_EQ(index, 1);
  EXPECT_EQ(*value, "[1,2],");
  index = 42;
  EXPECT_FALSE(common::FindQuotedKey(R"("nv_b" :[1])", keys, ':', index));
  EXPECT_FALSE(common::FindQuotedKey(R"("other":1)", keys, ':', index));
  EXPECT_FALSE(common::FindQuotedKey(R"("nv_b)", keys, ':', index));
  EXPECT_FALSE(common::FindQuotedKey(R"("nv_b")", keys, ':', index));
  EXPECT_EQ(index, 42) << "written only on a match";
}

TEST(SettingsLines, ReadSettingsFileAppliesTheLastOccurrence) {
  const fs::path dir = fs::temp_directory_path() / "ebus_settings_ReadSettingsFileAppliesTheLastOccurrence";
  fs::remove_all(dir);
  fs::create_directories(dir);
  const fs::path path = dir / "probl.ini";
  // The file mixes "\r\n" and "\n" endings, an unknown key, a line without '=', an empty line and
  // a repeated key. Only known keys reach the callback, in file order.
  std::ofstream(path, std::ios::binary) << "meth=3,\r\n"
                                           "razd=;\r\n"
                                           "unknown=7\n"
                                           "a line without separator\n"
                                           "\n"
                                           "meth=5\r\n"
                                           "w=0.5,\n"
                                           "dir=/data/x,y,\n"
                                           "nit=abc\n";
  const std::vector<std::string_view> keys = {"meth", "razd", "w", "dir", "nit"};
  std::map<int, std::vector<std::string>> seen;
  int meth = 1, nit = 10;
  char razd = ',';
  float w = 1;
  std::string dataDir;
  // The callback parses each value by its key's kind. ReadSettingsFile itself cuts only the line
  // ending and one trailing ','.
  ASSERT_TRUE(common::ReadSettingsFile(path.string(), keys, [&](int index, std::string_view value) {
    seen[index].emplace_back(value);
    switch (index) {
      case 0:
        common::ParseSettingInt(value, meth);
        break;
      case 1:
        common::ParseSettingChar(value, razd);
        break;
      case 2:
        common::ParseSettingFloat(value, w);
        break;
      case 3:
        dataDir = value;
        break;
      case 4:
        common::ParseSettingInt(value, nit);
        break;
    }
  }));
  // Both meth lines reach the callback in order, so the later value, 5, is the one kept.
  EXPECT_EQ(seen[0], (std::vector<std::string>{"3", "5"}));
  EXPECT_EQ(meth, 5);
  EXPECT_EQ(razd, ';');
  EXPECT_FLOAT_EQ(w, 0.5f);
  EXPECT_EQ(dataDir, "/data/x,y");  // only one trailing ',' is cut
  EXPECT_EQ(nit, 10);               // a value that does not parse keeps the default
  // All five keys were seen, nit included, although its value did not parse.
  EXPECT_EQ(seen.size(), 5u);

  // A file that cannot be opened returns false and never calls the callback.
  EXPECT_FALSE(common::ReadSettingsFile((dir / "missing.ini").string(), keys,
                                        [](int, std::string_view) { FAIL() << "no lines from a missing file"; }));
  fs::remove_all(dir);
}

// A byte-order mark that an editor put before the first key does not hide that key; elsewhere
// the same bytes are part of the line.
TEST(SettingsLines, ReadSettingsFileSkipsAByteOrderMark) {
  const fs::path dir = fs::temp_directory_path() / "ebus_settings_ReadSettingsFileSkipsAByteOrderMark";
  fs::remove_all(dir);
  fs::create_directories(dir);
  const fs::path path = dir / "battplan.ini";
  // The mark before the first line is skipped, so typ_pr is found. The same bytes before json stay
  // part of the key, which then matches nothing, so only index 0 is applied.
  std::ofstream(path, std::ios::binary) << "\xEF\xBB\xBFtyp_pr=0\r\n\xEF\xBB\xBFjson=0\n";
  const std::vector<std::string_view> keys = {"typ_pr", "json"};
  std::map<int, std::string> seen;
  ASSERT_TRUE(common::ReadSettingsFile(path.string(), keys,
                                       [&](int index, std::string_view value) { seen[index] = value; }));
  EXPECT_EQ(seen, (std::map<int, std::string>{{0, "0"}}));
  fs::remove_all(dir);
}

// A stray NUL byte spoils only its own line: the next line is still a setting of its own.
TEST(SettingsLines, ReadSettingsFileKeepsTheLineAfterANulByte) {
  const fs::path dir = fs::temp_directory_path() / "ebus_settings_ReadSettingsFileKeepsTheLineAfterANulByte";
  fs::remove_all(dir);
  fs::create_directories(dir);
  const fs::path path = dir / "probl.ini";
  // The explicit length 13 keeps the NUL and what follows inside the string; the constructor
  // without a length would stop at the NUL.
  std::ofstream(path, std::ios::binary) << std::string("w=1\0x\nmeth=2\n", 13);
  const std::vector<std::string_view> keys = {"meth", "w"};
  std::vector<std::pair<int, std::string>> applied;
  ASSERT_TRUE(common::ReadSettingsFile(path.string(), keys, [&](int index, std::string_view value) {
    applied.emplace_back(index, value);
  }));
  // The NUL and "x" stay in w's value, "1\0x", while meth=2 on the next line is still read on its
  // own.
  EXPECT_EQ(applied, (std::vector<std::pair<int, std::string>>{{1, std::string("1\0x", 3)}, {0, "2"}}));
  fs::remove_all(dir);
}

// The last line read is handed back whatever its key, after its cuts; a file without lines
// leaves the caller's text as it was.
TEST(SettingsLines, ReadSettingsFileHandsBackTheLastLine) {
  const fs::path dir = fs::temp_directory_path() / "ebus_settings_ReadSettingsFileHandsBackTheLastLine";
  fs::remove_all(dir);
  fs::create_directories(dir);
  const std::vector<std::string_view> keys = {"meth"};
  const auto lastLineOf = [&](const std::string& content) {
    std::ofstream(dir / "probl.ini", std::ios::binary | std::ios::trunc) << content;
    std::string last = "<none>";
    common::ReadSettingsFile((dir / "probl.ini").string(), keys, [](int, std::string_view) {}, &last);
    return last;
  };
  // "unknown=2,\r\n" comes back as "unknown=2", with its ending and trailing comma cut even though
  // the key is unknown. A final empty line gives "".
  EXPECT_EQ(lastLineOf("meth=1\nunknown=2,\r\n"), "unknown=2");
  EXPECT_EQ(lastLineOf("meth=1\n\n"), "");
  EXPECT_EQ(lastLineOf(""), "<none>");
  fs::remove_all(dir);
}

TEST(SettingsLines, SettingValueKinds) {
  int32_t i = 7;
  // Leading blanks are skipped. Empty text or a value beyond int32_t returns false and keeps the
  // old value.
  EXPECT_TRUE(common::ParseSettingInt(" -12", i));
  EXPECT_EQ(i, -12);
  EXPECT_FALSE(common::ParseSettingInt("", i));
  EXPECT_FALSE(common::ParseSettingInt("99999999999", i));
  EXPECT_EQ(i, -12);
  double d = 0;
  EXPECT_TRUE(common::ParseSettingDouble("1e-3", d));
  EXPECT_DOUBLE_EQ(d, 1e-3);
  char c = ',';
  // An empty value leaves the character unchanged.
  EXPECT_FALSE(common::ParseSettingChar("", c));
  EXPECT_EQ(c, ',');
  EXPECT_TRUE(common::ParseSettingChar(" ", c));  // "%c" takes a blank too
  EXPECT_EQ(c, ' ');
}

}  // namespace
