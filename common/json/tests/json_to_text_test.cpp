#include <gtest/gtest.h>

#include <memory>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "common/json/json_to_text.h"
#include "common/json/json_writer.h"
#include "platform/files.h"
#include "common/testing/test_dir.h"
#include "common/text/sprintf.h"

using common::JsonArrayKey;
using common::JsonFields;
using common::JsonScalarKey;
using testing_support::TempDir;

namespace {

// Converts a JSON text; the lines, or "!<code>: <message>" on a fault.
std::string Convert(const std::string& json, const JsonFields& fields, bool list = false, char separator = ',') {
  std::string lines = "";
  std::string message;
  const int rc = common::JsonTextToText(json, lines, fields, separator, list, message);
  if (rc != 0) {
    EXPECT_EQ(lines, "") << "lines added despite a fault";
    return common::Sprintf("!%d: %s", rc, message.c_str());
  }
  return lines;
}

TEST(JsonToText, ScalarsThenArraysOneLineEach) {
  const JsonFields fields{{{"a", 'i'}, {"s", 's'}}, {{"v", 'i'}}};
  EXPECT_EQ(Convert(R"({"a": 1, "s": "xy", "v": [1, 2, 3]})", fields), "1,xy\n1,2,3\n");
  // Order in the object does not matter; numbers keep their digits; blanks and line ends around
  // tokens are no part of the values.
  const JsonFields reals{{{"a", 'f'}, {"s", 's'}}, {{"v", 'd'}}};
  const std::string spaced = "{\r\n\"v\" :\n[ 1.50 ,\t-2e3 ]\r\n, \"s\":\"xy\",\"a\" : 7e0}";
  EXPECT_EQ(Convert(spaced, reals), "7e0,xy\n1.50,-2e3\n");
  EXPECT_EQ(Convert(R"({"a": 1, "s": "xy", "v": [1, 2, 3]})", fields, false, ';'), "1;xy\n1;2;3\n");

  const JsonFields texts{{}, {{"n", 's'}}};
  EXPECT_EQ(Convert(R"({"n": ["ab", "c"]})", texts), "ab,c\n");
  EXPECT_EQ(Convert(R"({"n":["a","b","c","d","e","f","g","h","i","j","k","l"]})", texts),
            "a,b,c,d,e,f,g,h,i,j,k,l\n");

  // No length limit: a line of 5000 numbers comes whole.
  std::string json = "{\"v\": [";
  std::string expected;
  for (int i = 0; i < 5000; ++i) {
    const std::string number = common::Sprintf(i ? ",%d" : "%d", i * 1000);
    json += number;
    expected += number;
  }
  json += "]}";
  EXPECT_EQ(Convert(json, {{}, {{"v", 'f'}}}), expected + "\n");
}

TEST(JsonToText, KeysMatchWholeAndOnlyAtTheObjectsLevel) {
  const JsonFields fields{{{"nv", 'i'}}, {}};
  EXPECT_EQ(Convert(R"({"nv_b": [1, 2], "nv": 7})", fields), "7\n");
  EXPECT_EQ(Convert(R"({"nv_b": [1, 2], "s": "nv", "o": {"nv": 5}, "xnv": 3, "nv ": 4})", fields),
            "!-11: Cannot find object <nv>\n");
  const JsonFields arrays{{}, {{"nv", 'i'}}};
  EXPECT_EQ(Convert(R"({"nv_b": [1, 2], "nv": [3]})", arrays), "3\n");
  EXPECT_EQ(Convert(R"({"nv_b": [1, 2]})", arrays), "!-20: Cannot find object <nv>\n");
}

TEST(JsonToText, FaultsGiveTheirCodeMessageAndNoLines) {
  struct Case {
    std::string json;
    JsonFields fields;
    std::string result;
  };
  const JsonFields as{{{"a", 'i'}, {"s", 's'}}, {}};
  const JsonFields vs{{}, {{"v", 'f'}, {"n", 's'}}};
  const std::vector<Case> cases = {
      {R"({"a": "1", "s": "x"})", as, "!-8: Cannot find value for <a>\n"},
      {R"({"a": null, "s": "x"})", as, "!-8: Cannot find value for <a>\n"},
      {R"({"a": 1, "s": 2})", as, "!-7: Cannot find <\"> for <s>\n"},
      {R"({"a": 1, "s": ["x"]})", as, "!-7: Cannot find <\"> for <s>\n"},
      {R"({"a": 1})", as, "!-11: Cannot find object <s>\n"},
      {R"({"a": 1, "s": "x,y"})", as, "!-13: Text of <s> contains the separator <,>\n"},
      {R"({"a": 1, "s": "x\ny"})", as, "!-13: Text of <s> contains a line end\n"},
      {R"({"a": 1, "s": "x\ry"})", as, "!-13: Text of <s> contains a line end\n"},
      {R"({"a": 1, "s": ""})", as, "!-13: Text of <s> is empty\n"},
      {R"({"a": 1, "s": "x"})", {{{"a", 'i'}, {"", 's'}}, {}}, "!-12: Invalid call: 2 parameter is equal to 0\n"},
      {R"({"v": [1], "n": ["a"]})", {{}, {{"v", 'f'}, {"", 's'}}}, "!-22: Invalid call: 2 parameter is equal to 0\n"},
      {R"({"v": [1, "2"], "n": []})", vs, "!-19: Cannot find value for <v>\n"},
      {R"({"v": [1, true], "n": []})", vs, "!-19: Cannot find value for <v>\n"},
      {R"({"v": [1], "n": ["a", 2]})", vs, "!-18: Cannot find <\"> for <n>\n"},
      {R"({"v": [1], "n": ["a", "b,c"]})", vs, "!-23: Text of <n> contains the separator <,>\n"},
      {R"({"v": [1], "n": [""]})", vs, "!-23: Text of <n> is empty\n"},
      {R"({"v": [1]})", vs, "!-20: Cannot find object <n>\n"},
      {R"({"v": 1, "n": []})", vs, "!-24: Cannot find <[> for <v>\n"},
      {R"({"v": {"x": [1]}, "n": []})", vs, "!-24: Cannot find <[> for <v>\n"},
      {R"([{"a": 1, "s": "x"}])", as, "!-2: Cannot find first {\n"},
      {"", as, "!-2: Cannot find first {\n"},
      {R"({"a": 1, "s": "x)", as, "!-4: Invalid JSON: unterminated text at line 1, column 15\n"},
      {R"({"a": 1, "s": "x\q"})", as, "!-4: Invalid JSON: invalid escape at line 1, column 17\n"},
      {R"({"a": 1 "s": "x"})", as, "!-4: Invalid JSON: unexpected character at line 1, column 9\n"},
      {R"({"v": [1, 2, "n": []})", vs, "!-4: Invalid JSON: unexpected character at line 1, column 17\n"},
      {R"({"a": 1, "s": "x"} ,)", as, "!-4: Invalid JSON: unexpected text after the end at line 1, column 20\n"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(Convert(c.json, c.fields), c.result) << c.json;
  }
}

// An integer field takes a JSON integer of its type's range, never what "%d" would make of
// another number ("1e3" read as 1, "2.9" as 2).
TEST(JsonToText, IntegerFieldsTakeOnlyIntegers) {
  struct Case {
    std::string value;
    char type;
    std::string result;
  };
  const std::vector<Case> cases = {
      {"12", 'i', "12\n"},
      {"-0", 'i', "0\n"},  // the integer 0, written plainly
      {"2147483647", 'l', "2147483647\n"},
      {"-2147483648", 'i', "-2147483648\n"},
      {"-32768", 'h', "-32768\n"},
      {"1e3", 'i', "!-14: Value <1e3> of <n> is not an integer\n"},
      {"2.9", 'l', "!-14: Value <2.9> of <n> is not an integer\n"},
      {"2.0", 'h', "!-14: Value <2.0> of <n> is not an integer\n"},
      {"-0.0", 'i', "!-14: Value <-0.0> of <n> is not an integer\n"},
      {"2147483648", 'i', "!-14: Value <2147483648> of <n> is out of range [-2147483648,2147483647]\n"},
      {"99999999999999999999", 'l',
       "!-14: Value <99999999999999999999> of <n> is out of range [-2147483648,2147483647]\n"},
      {"32768", 'h', "!-14: Value <32768> of <n> is out of range [-32768,32767]\n"},
      {"1e3", 'f', "1e3\n"},  // reals keep their text
      {"2.9", 'd', "2.9\n"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(Convert("{\"n\": " + c.value + "}", {{{"n", c.type}}, {}}), c.result) << c.value;
    // The same in an array, with the element codes.
    std::string inArray = c.result;
    if (inArray.starts_with("!-14")) inArray.replace(0, 4, "!-25");
    EXPECT_EQ(Convert("{\"n\": [1, " + c.value + "]}", {{}, {{"n", c.type}}}),
              inArray.starts_with("!") ? inArray : "1," + inArray) << c.value;
  }
  // Counts of a departure input that "%d" would read as 1, 2 and 0.
  EXPECT_EQ(Convert(R"({"sn_b": ["A", "B", "C"], "nv_b": [1e3, 2.9, -0]})", {{}, {{"sn_b", 's'}, {"nv_b", 'i'}}}),
            "!-25: Value <1e3> of <nv_b> is not an integer\n");
}

TEST(JsonToText, EmptyAndOptionalArraysGiveNoLine) {
  const JsonFields fields{{{"sn", 's'}}, {{"a_1", 'f', false}, {"a_2", 'f', false}, {"n", 's'}, {"v", 'f'}}};
  std::string lines;
  std::string message;
  EXPECT_EQ(common::JsonTextToText(R"({"sn": "B1", "a_1": [1, 2], "n": [], "v": []})", lines, fields, ',', false,
                                   message),
            0);
  EXPECT_EQ(lines, "B1\n1,2\n");
  EXPECT_EQ(message, "Cannot find the object <a_2>");  // a report, not an error

  // A character may come as a digit or as a one-character text.
  EXPECT_EQ(Convert(R"({"e": [0, 1, "1", "x"]})", {{}, {{"e", 'c'}}}), "0,1,1,x\n");
  EXPECT_EQ(Convert(R"({"e": ["10"]})", {{}, {{"e", 'c'}}}), "!-19: Cannot find value for <e>\n");
}

// A group of numbered arrays ("a_1", "b_1", then "a_2", ...) is converted up to the highest
// number that any of its keys bears; a gap names the missing key, never cuts the record short.
TEST(JsonToText, NumberedGroupsAreWholeOrNamedAtTheirGap) {
  JsonFields one{{{"sn", 's'}}, {}};
  one.numbered.group = {"a_", "b_"};
  JsonFields two = one;
  two.numbered.levels = 2;
  struct Case {
    const char* json;
    const JsonFields& fields;
    std::string result;
  };
  const std::vector<Case> cases = {
      {R"({"sn": "B", "a_1": [1], "b_1": [2], "a_2": [3], "b_2": [4]})", one, "B\n1\n2\n3\n4\n"},
      {R"({"sn": "B", "b_2": [4], "a_2": [3], "b_1": [2], "a_1": [1]})", one, "B\n1\n2\n3\n4\n"},
      {R"({"sn": "B"})", one, "B\n"},
      // The second function renamed to the third.
      {R"({"sn": "B", "a_1": [1], "b_1": [2], "a_3": [3], "b_3": [4]})", one, "!-20: Cannot find object <a_2>\n"},
      // Only a later key of the group bears the highest number.
      {R"({"sn": "B", "a_1": [1], "b_1": [2], "b_2": [4]})", one, "!-20: Cannot find object <a_2>\n"},
      {R"({"sn": "B", "b_1": [2]})", one, "!-20: Cannot find object <a_1>\n"},
      // Keys that only look numbered are no part of the group.
      {R"({"sn": "B", "a_1": [1], "b_1": [2], "a_02": [3], "a_x": [3], "a_": [3], "a_1_1": [3]})", one,
       "B\n1\n2\n"},
      // Two levels: every outer number with every inner one.
      {R"({"sn": "E", "a_1_1": [1], "b_1_1": [2], "a_1_2": [3], "b_1_2": [4], "a_2_1": [5], "b_2_1": [6],
           "a_2_2": [7], "b_2_2": [8]})",
       two, "E\n1\n2\n3\n4\n5\n6\n7\n8\n"},
      {R"({"sn": "E", "a_1_1": [1], "b_1_1": [2], "a_2_2": [7], "b_2_2": [8]})", two,
       "!-20: Cannot find object <a_1_2>\n"},
      {R"({"sn": "E", "a_1_1": [1], "b_1_1": [2], "a_1_2": [3], "b_1_2": [4], "a_3_1": [5], "b_3_1": [6],
           "a_3_2": [7], "b_3_2": [8]})",
       two, "!-20: Cannot find object <a_2_1>\n"},
  };
  for (const Case& c : cases) EXPECT_EQ(Convert(c.json, c.fields), c.result) << c.json;
}

// With refuseEmptyArrays an array that must give a row refuses to be empty, naming the array
// and the record; an optional array stays without a row.
TEST(JsonToText, EmptyRowsAreRefusedWhereEveryArrayIsARow) {
  JsonFields fields{{{"fn", 's'}, {"sn", 's'}}, {{"v", 'f'}, {"o", 'f', false}}};
  fields.numbered.group = {"a_"};
  fields.refuseEmptyArrays = true;
  fields.nameKey = "sn";
  JsonFields unnamed = fields;
  unnamed.nameKey.clear();
  struct Case {
    const char* json;
    const JsonFields& fields;
    bool list;
    std::string result;
  };
  const std::vector<Case> cases = {
      {R"({"R": [{"fn": "x", "sn": "B1", "v": [1], "o": []}]})", fields, true, "x,B1\n1\n"},
      {R"({"R": [{"fn": "x", "sn": "B1", "v": [1]}, {"fn": "y", "sn": "B2", "v": []}]})", fields, true,
       "!-26: Array <v> of record 2 <B2> is empty\n"},
      {R"({"R": [{"fn": "x", "sn": "B1", "v": [1], "a_1": [2], "a_2": []}]})", fields, true,
       "!-26: Array <a_2> of record 1 <B1> is empty\n"},
      {R"({"R": [{"fn": "x", "sn": "B1", "v": [1]}, {"fn": "y", "sn": "B2", "v": []}]})", unnamed, true,
       "!-26: Array <v> of record 2 is empty\n"},
      {R"({"fn": "x", "sn": "B1", "v": []})", fields, false, "!-26: Array <v> is empty\n"},
  };
  for (const Case& c : cases) EXPECT_EQ(Convert(c.json, c.fields, c.list), c.result) << c.json;
}

// An optional array with emptyRow keeps its row when it is missing or empty, so that a record
// always has its number of rows; without the flag it has none.
TEST(JsonToText, OptionalArraysWithEmptyRowsKeepTheRecordsLength) {
  JsonFields rows{{{"sn", 's'}}, {{"p", 'f', false, true}, {"f", 'f', false, true}}};
  rows.refuseEmptyArrays = true;
  JsonFields noRows{{{"sn", 's'}}, {{"p", 'f', false}, {"f", 'f', false}}};
  noRows.refuseEmptyArrays = true;
  struct Case {
    const char* json;
    const JsonFields& fields;
    std::string result;
  };
  const std::vector<Case> cases = {
      {R"({"R": [{"sn": "B1", "p": [], "f": []}, {"sn": "B2", "p": [1], "f": [2]}]})", rows, "B1\n\n\nB2\n1\n2\n"},
      {R"({"R": [{"sn": "B1"}, {"sn": "B2", "p": [1], "f": [2]}]})", rows, "B1\n\n\nB2\n1\n2\n"},
      {R"({"R": [{"sn": "B1", "f": [2]}]})", rows, "B1\n\n2\n"},
      {R"({"R": [{"sn": "B1", "p": [], "f": []}, {"sn": "B2", "p": [1], "f": [2]}]})", noRows, "B1\nB2\n1\n2\n"},
  };
  for (const Case& c : cases) EXPECT_EQ(Convert(c.json, c.fields, true), c.result) << c.json;
}

TEST(JsonToText, TableConvertsEveryObjectAndStopsAtTheFirstFault) {
  const JsonFields fields{{{"sn_r", 's'}, {"l_r", 'f'}}, {{"s_r", 's'}}};
  EXPECT_EQ(Convert(R"({ "R": [{"sn_r": "R1", "l_r": 5, "s_r": ["A", "B"]},
                              {"sn_r": "R2", "l_r": 7.5, "s_r": ["B"]}]})",
                    fields, true),
            "R1,5\nA,B\nR2,7.5\nB\n");
  EXPECT_EQ(Convert(R"({ "R": []})", fields, true), "");
  // Other members of the outer object are checked but not converted; the first array is the table.
  EXPECT_EQ(Convert(R"({"note": {"sn_r": "X"}, "R": [{"sn_r": "R1", "l_r": 5, "s_r": ["A"]}], "S": [{}]})", fields,
                    true),
            "R1,5\nA\n");
  // The second object fails: no lines at all, though the third would convert.
  EXPECT_EQ(Convert(R"({ "R": [{"sn_r": "R1", "l_r": 5, "s_r": ["A"]},
                              {"sn_r": "R2", "s_r": ["A"]},
                              {"sn_r": "R3", "l_r": 5, "s_r": ["A"]}]})",
                    fields, true),
            "!-11: Cannot find object <l_r>\n");
  // A fault of the text after a failing object is still reported as what it is.
  EXPECT_EQ(Convert(R"({ "R": [{"sn_r": "R2"}, {"sn_r": ]})", fields, true),
            "!-4: Invalid JSON: unexpected character at line 1, column 34\n");
  EXPECT_EQ(Convert(R"({ "R": [{"sn_r": "R1", "l_r": 5, "s_r": ["A"]}, 3]})", fields, true),
            "!-3: Element 2 of the table is not an object\n");
  EXPECT_EQ(Convert(R"({ "R": {"sn_r": "R1"}})", fields, true), "!-3: Cannot find first [\n");
  EXPECT_EQ(Convert(R"({})", fields, true), "!-3: Cannot find first [\n");
}

TEST(JsonFileToText, FileFaultsNameThePathAndWriteNothing) {
  TempDir dir("json_file_to_text");
  const JsonFields fields{{{"a", 'i'}}, {}};
  struct Case {
    std::string name;
    const char* content;  // null: no file
    int code;
    std::string message;  // <path> stands for the file's path
  };
  const std::vector<Case> cases = {
      {"missing.json", nullptr, -1, "Cannot open file <<path>>\n"},
      {"nobrace.json", "[1, 2]", -2, "Cannot find first {\n in file <<path>>\n"},
      {"cut.json", "{\"a\": 1", -4, "Invalid JSON: unexpected end of text at line 1, column 8\n in file <<path>>\n"},
      {"nokey.json", "{\"b\": 1}", -11, "Cannot find object <a>\n in file <<path>>\n"},
  };
  for (const Case& c : cases) {
    if (c.content) dir.Write(c.name, c.content);
    const std::string path = dir.File(c.name);
    {
      platform::FilePtr out = platform::OpenFile(dir.File("out.txt"), "w");
      std::string message;
      EXPECT_EQ(common::JsonFileToText(path, out.get(), fields, ',', false, message), c.code) << c.name;
      std::string expected = c.message;
      expected.replace(expected.find("<path>"), 6, path);
      EXPECT_EQ(message, expected);
    }
    EXPECT_EQ(dir.Read("out.txt"), "") << c.name;
  }
  // The invalid-call codes are the caller's fault, not the file's: no path.
  dir.Write("ok.json", "{\"a\": 1}");
  platform::FilePtr out = platform::OpenFile(dir.File("out.txt"), "w");
  std::string message;
  EXPECT_EQ(common::JsonFileToText(dir.File("ok.json"), out.get(), {{{"", 'i'}}, {}}, ',', false, message), -12);
  EXPECT_EQ(message, "Invalid call: 1 parameter is equal to 0\n");
}

TEST(JsonObjectToLine, ObjectTextToAnOpenFile) {
  TempDir dir("json_object_to_line");
  const JsonFields fields{{{"a", 'i'}, {"s", 's'}}, {{"v", 'i'}}};
  struct Case {
    std::string text;
    int code;
    std::string written;
  };
  const std::vector<Case> cases = {
      {R"({"a": 1, "s": "xy", "v": [1, 2, 3]})", 0, "1,xy\n1,2,3\n"},
      {R"({"a": 1, "s": "xy", "v": [1, 2, 3]}, {})", -4, ""},
      {R"({"a": 1, "s": "xy", "v": [1 2]})", -4, ""},
      {R"("a")", -2, ""},
      {R"({"a": 1, "s": "xy"})", -20, ""},
  };
  for (const Case& c : cases) {
    {
      platform::FilePtr out = platform::OpenFile(dir.File("out.txt"), "w");
      std::string message;
      EXPECT_EQ(common::JsonObjectToLine(out.get(), c.text, fields, ',', message), c.code) << c.text;
    }
    EXPECT_EQ(dir.Read("out.txt"), c.written) << c.text;
  }
}

// deporderin.json as the departure-order driver writes and reads it.
TEST(JsonFileToText, DepartureInputRoundTrip) {
  TempDir dir("json_deporder_input");
  const std::vector<std::string> names = {"A", "B", "C"};
  const std::vector<int32_t> counts = {3, 2, 1};
  {
    platform::FilePtr file = platform::OpenFile(dir.File("deporderin.json"), "w");
    EXPECT_EQ(common::WriteJsonObject(file.get(), {}, {{"sn_b", names}, {"nv_b", counts, "%d,"}}), 0);
  }
  const std::string json = dir.Read("deporderin.json");
  EXPECT_EQ(json, "{\n  \"sn_b\": [\"A\",\"B\",\"C\"],\n  \"nv_b\": [3,2,1]\n}\n");
  EXPECT_TRUE(nlohmann::json::accept(json));
  {
    platform::FilePtr out = platform::OpenFile(dir.File("deporderin.txt"), "w");
    std::string message;
    EXPECT_EQ(common::JsonFileToText(dir.File("deporderin.json"), out.get(), {{}, {{"sn_b", 's'}, {"nv_b", 'i'}}},
                                     ';', false, message),
              0);
  }
  EXPECT_EQ(dir.Read("deporderin.txt"), "A;B;C\n3;2;1\n");
}

// Names with quotes, backslashes, tabs, UTF-8 and cp1251 bytes written by the JSON writer come
// back byte for byte.
TEST(JsonFileToText, EscapedTextsRoundTrip) {
  TempDir dir("json_escape_round_trip");
  const std::vector<std::string> names = {
      "say \"hi\"", "C:\\routes\\", "tab\there", "\xd0\x9c\xd0\xb0\xd1\x80\xd1\x88", "/slash/", "\x7f",
      "\xcc\xe0\xf0\xf8\xf0\xf3\xf2",  // cp1251: not UTF-8, so only our own reader can take this file
  };
  for (std::size_t i = 0; i < names.size(); ++i) {
    const std::string name = common::Sprintf("t%zu.json", i);
    {
      platform::FilePtr file = platform::OpenFile(dir.File(name), "w");
      const std::vector<std::string> list = {names[i], "x"};
      EXPECT_EQ(common::WriteJsonObject(file.get(), {{"fn", names[i]}, {"n", 2}}, {{"list", list}}), 0);
    }
    const std::string json = dir.Read(name);
    if (i + 1 < names.size()) {
      ASSERT_TRUE(nlohmann::json::accept(json)) << json;
      EXPECT_EQ(nlohmann::json::parse(json)["fn"], names[i]);
    }
    platform::FilePtr out = platform::OpenFile(dir.File("out.txt"), "w");
    std::string message;
    ASSERT_EQ(common::JsonFileToText(dir.File(name), out.get(), {{{"fn", 's'}, {"n", 'i'}}, {{"list", 's'}}}, ',',
                                     false, message),
              0)
        << message;
    out.reset();
    EXPECT_EQ(dir.Read("out.txt"), names[i] + ",2\n" + names[i] + ",x\n");
  }
}

TEST(FindPair, MatchesNestingAndSkipsTexts) {
  struct Case {
    std::string text;
    std::size_t start;
    bool found;
    std::size_t first, match;
  };
  constexpr std::size_t npos = std::string::npos;
  const std::vector<Case> cases = {
      {"{a{b}c}", 0, true, 0, 6},
      {"x {a{b}c} {}", 0, true, 2, 8},
      {"{a{b}c} {d}", 1, true, 2, 4},
      {"} {a}", 0, true, 2, 4},                // a closing one before the first opening is ignored
      {"{\"}\" \"\\\"}\"}", 0, true, 0, 10},    // braces and escaped quotes inside texts
      {"{a{b}", 0, false, 0, npos},
      {"abc", 0, false, npos, npos},
      {"{\"}", 0, false, 0, npos},              // unterminated text
  };
  for (const Case& c : cases) {
    std::size_t first = 7, match = 7;
    EXPECT_EQ(common::FindPair(c.text, c.start, '{', '}', first, match), c.found) << c.text;
    EXPECT_EQ(first, c.first) << c.text;
    EXPECT_EQ(match, c.match) << c.text;
  }
  std::size_t first, match;
  EXPECT_TRUE(common::FindPair("{\"a\": [1, [2], \"]\"]}", 0, '[', ']', first, match));
  EXPECT_EQ(first, 6u);
  EXPECT_EQ(match, 18u);
}

}  // namespace
