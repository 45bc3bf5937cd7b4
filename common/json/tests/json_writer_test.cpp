/*
 * Tests the JSON writer by comparing its output with exact expected text, and in most cases also
 * parses that text with nlohmann::json to confirm it is valid JSON. An object puts one field on
 * each line with a two-space indent: scalars first, then arrays, with a comma after every field
 * but the last. The cases cover row breaks inside arrays, escaping of keys and texts, number
 * formats, refused formats, and empty keys that stop the write while the object stays valid. They
 * also cover the single-field appender and a table file built from a start, objects joined by the
 * separator, and an end.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <limits>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "common/json/json_writer.h"
#include "platform/files.h"
#include "common/testing/test_dir.h"
#include "common/text/sprintf.h"

using common::JsonArrayField;
using common::JsonField;
using testing_support::TempDir;

namespace {

TEST(WriteJsonObject, OneFieldPerLineScalarsThenArrays) {
  const std::vector<float> v = {1, 2.5f, 0.1f};
  const std::vector<std::string> names = {"ab", "c"};
  const std::vector<int32_t> none;
  std::string out;
  EXPECT_EQ(common::AppendJsonObject(out,
                                     {{"a", 1}, {"s", std::string("xy")}, {"x", 0.1}, {"f", 1e20f}},
                                     {{"v", v}, {"n", names}, {"e", none}}),
            0);
  // The float 0.1f is written as 0.1 and 1e20f as 1e+20, the shortest text for the float itself
  // rather than the long digits of its double value; the empty array "e" still gets a line of its
  // own.
  EXPECT_EQ(out,
            "{\n"
            "  \"a\": 1,\n"
            "  \"s\": \"xy\",\n"
            "  \"x\": 0.1,\n"
            "  \"f\": 1e+20,\n"
            "  \"v\": [1,2.5,0.1],\n"
            "  \"n\": [\"ab\",\"c\"],\n"
            "  \"e\": []\n"
            "}\n");
  const nlohmann::json j = nlohmann::json::parse(out);
  EXPECT_EQ(j["s"], "xy");
  EXPECT_TRUE(j["e"].empty());
  // The shortest text reads back to the very float that was written.
  EXPECT_EQ(j["v"][2].get<float>(), 0.1f);

  // With no fields at all the writer still emits the braces and a newline, and that parses as an
  // empty object.
  out.clear();
  EXPECT_EQ(common::AppendJsonObject(out, {}, {}), 0);
  EXPECT_EQ(out, "{\n}\n");
  EXPECT_TRUE(nlohmann::json::parse(out).empty());
}

TEST(WriteJsonObject, ArraysInRows) {
  const std::vector<int32_t> v = {1, 2, 3, 4, 5};
  struct Case {
    int perRow;
    std::string text;
  };
  // A count of 0, or one equal to the length, keeps the array on one line. A count of 2 breaks
  // after every second element, with the newline after the comma: 1,2 then 3,4 then 5. The last
  // element never gets a comma or a newline.
  const std::vector<Case> cases = {
      {0, "[1,2,3,4,5]"},
      {2, "[1,2,\n3,4,\n5]"},
      {5, "[1,2,3,4,5]"},
      {1, "[1,\n2,\n3,\n4,\n5]"},
  };
  for (const Case& c : cases) {
    std::string out;
    EXPECT_EQ(common::AppendJsonObject(out, {}, {JsonArrayField("v", v, "%d,", c.perRow)}), 0);
    EXPECT_EQ(out, "{\n  \"v\": " + c.text + "\n}\n") << c.perRow;
    // Every row layout must read back as the same five integers.
    EXPECT_EQ(nlohmann::json::parse(out)["v"], nlohmann::json(v));
  }
}

TEST(WriteJsonObject, TextsAndKeysEscaped) {
  // The inputs hold a quote, a backslash with a tab, a multi-byte UTF-8 sequence and a newline.
  // Quotes and backslashes get a backslash, tab and newline become \t and \n, and the UTF-8 bytes
  // pass through unchanged.
  const std::vector<std::string> names = {"say \"hi\"", "C:\\route\t7", "\xd0\x9c\xd0\xb0", "line\nend"};
  std::string out;
  EXPECT_EQ(common::AppendJsonObject(out, {{"k\"ey", names[0]}}, {{"n", names}}), 0);
  EXPECT_EQ(out,
            "{\n"
            "  \"k\\\"ey\": \"say \\\"hi\\\"\",\n"
            "  \"n\": [\"say \\\"hi\\\"\",\"C:\\\\route\\t7\",\"\xd0\x9c\xd0\xb0\",\"line\\nend\"]\n"
            "}\n");
  const nlohmann::json j = nlohmann::json::parse(out);
  EXPECT_EQ(j["k\"ey"], names[0]);
  EXPECT_EQ(j["n"], nlohmann::json(names));
}

TEST(WriteJsonObject, NumberFormatsCharactersAndNonFiniteValues) {
  struct Case {
    JsonField field;
    std::string value;  // empty: refused
  };
  // For example, "%5d" makes "   42" and the blanks are trimmed to "42". A double 1/3 prints 16
  // digits but a float 1/3 only 8, each the shortest exact form. A digit character becomes a bare
  // number, while any other character becomes a quoted text.
  const std::vector<Case> cases = {
      {{"i", int32_t{-7}}, "-7"},
      {{"h", int16_t{300}}, "300"},
      {{"i", 42, "%5d"}, "42"},           // blanks of a width are trimmed
      {{"f", 2.5f, "%.3f"}, "2.500"},     // a report format is kept
      {{"f", 2.5f, "%g,"}, "2.5"},        // the element ',' of older formats is dropped
      {{"d", 1.0 / 3}, "0.3333333333333333"},
      {{"f", 1.0f / 3}, "0.33333334"},
      {{"d", std::nan("")}, "null"},
      {{"f", std::numeric_limits<float>::infinity(), "%g"}, "null"},
      {{"c", '1'}, "1"},
      {{"c", 'x'}, "\"x\""},
      {{"c", '"'}, "\"\\\"\""},
      {{"s", std::string("5"), "%d"}, "\"5\""},  // texts are always texts
      {{"i", 5, "%g"}, ""},                     // a real format for an integer
      {{"f", 5.0f, "%d"}, ""},
      {{"i", 255, "%x"}, ""},                   // "ff" is no JSON number
      {{"i", 5, "%+d"}, ""},
      {{"i", 5, "%d %d"}, ""},
  };
  for (const Case& c : cases) {
    std::string out;
    // The tested field follows "first", so a refused field must leave "first" as the last field,
    // with no trailing comma.
    const int rc = common::AppendJsonObject(out, {{"first", 1}, c.field});
    if (c.value.empty()) {
      EXPECT_EQ(rc, common::kJsonBadFormat) << c.field.format;
      EXPECT_EQ(out, "{\n  \"first\": 1\n}\n") << c.field.format;
    } else {
      EXPECT_EQ(rc, 0) << c.value;
      EXPECT_EQ(out, "{\n  \"first\": 1,\n  \"" + c.field.key + "\": " + c.value + "\n}\n");
    }
    // Whether a field is written or refused, the output must still parse.
    EXPECT_TRUE(nlohmann::json::accept(out)) << out;
  }
  // A string given as an array field is written as one number per digit character: "0110" becomes
  // [0,1,1,0].
  const std::string indicators = "0110";
  std::string out;
  EXPECT_EQ(common::AppendJsonObject(out, {}, {{"e_rb_1", indicators}}), 0);
  EXPECT_EQ(out, "{\n  \"e_rb_1\": [0,1,1,0]\n}\n");
}

TEST(WriteJsonObject, EmptyKeyStopsButTheObjectStaysValid) {
  const std::vector<int32_t> v = {1};
  struct Case {
    std::vector<JsonField> scalars;
    std::vector<JsonArrayField> arrays;
    std::string text;
  };
  // An empty key stops the write where it occurs. In the first case "c" and the arrays are
  // skipped; an empty first key leaves only the braces; an empty array key keeps every field
  // before it.
  const std::vector<Case> cases = {
      {{{"a", 1}, {"", 2}, {"c", 3}}, {{"v", v}}, "{\n  \"a\": 1\n}\n"},
      {{{"", 1}}, {}, "{\n}\n"},
      {{{"a", 1}}, {{"v", v}, {"", v}}, "{\n  \"a\": 1,\n  \"v\": [1]\n}\n"},
  };
  for (const Case& c : cases) {
    std::string out;
    EXPECT_EQ(common::AppendJsonObject(out, c.scalars, c.arrays), common::kJsonEmptyKey);
    EXPECT_EQ(out, c.text);
    EXPECT_TRUE(nlohmann::json::accept(out)) << out;
  }
}

// One array field for objects of another layout: appended to the text as it stands, without
// indentation; a field it cannot write leaves the text as it was.
TEST(AppendJsonArrayField, OneFieldAppended) {
  const std::vector<std::string> names = {"a\"b", "c"};
  const std::vector<float> numbers = {2, 0.5f, 1e6f};
  const std::vector<int32_t> none;
  std::string out = "{";
  // The field is appended directly after the existing "{" with no newline, indent, comma or
  // closing brace.
  EXPECT_EQ(common::AppendJsonArrayField(out, JsonArrayField("n\"s", names)), 0);
  EXPECT_EQ(out, "{\"n\\\"s\": [\"a\\\"b\",\"c\"]");
  out.clear();
  EXPECT_EQ(common::AppendJsonArrayField(out, JsonArrayField("NV", numbers, "%g")), 0);
  EXPECT_EQ(out, "\"NV\": [2,0.5,1e+06]");
  out.clear();
  // An empty format with a row count of 2 still uses the shortest numbers and breaks after the
  // second element.
  EXPECT_EQ(common::AppendJsonArrayField(out, JsonArrayField("v", numbers, "", 2)), 0);
  EXPECT_EQ(out, "\"v\": [2,0.5,\n1e+06]");
  out.clear();
  EXPECT_EQ(common::AppendJsonArrayField(out, JsonArrayField("e", none)), 0);
  EXPECT_EQ(out, "\"e\": []");

  // Both the empty key and the hexadecimal format are refused, and neither changes the existing
  // text "kept".
  out = "kept";
  EXPECT_EQ(common::AppendJsonArrayField(out, JsonArrayField("", names)), common::kJsonEmptyKey);
  EXPECT_EQ(common::AppendJsonArrayField(out, JsonArrayField("x", numbers, "%x")), common::kJsonBadFormat);
  EXPECT_EQ(out, "kept");
}

TEST(WriteJsonObject, TableFileOfObjects) {
  TempDir dir("json_writer_table");
  const std::string path = dir.File("routes.json");
  {
    platform::FilePtr file = platform::OpenFile(path, "w");
    ASSERT_TRUE(file);
    ASSERT_TRUE(common::WriteJsonTableStart(file.get(), "R"));
    const std::vector<float> l = {0, 1.5f};
    for (int i = 0; i < 3; ++i) {
      // The caller writes the separator only before the second and later objects; the expected
      // text shows it as a comma on a line of its own between the objects.
      if (i > 0) std::fputs(std::string(common::kJsonObjectSeparator).c_str(), file.get());
      EXPECT_EQ(common::WriteJsonObject(file.get(), {{"sn_r", common::Sprintf("R%d", i)}}, {{"l_r", l}}), 0);
    }
    ASSERT_TRUE(common::WriteJsonTableEnd(file.get()));
  }
  const std::string text = dir.Read("routes.json");
  EXPECT_TRUE(text.starts_with("{ \"R\": [{\n  \"sn_r\": \"R0\",\n")) << text;
  EXPECT_TRUE(text.ends_with("\n}\n,\n{\n  \"sn_r\": \"R2\",\n  \"l_r\": [0,1.5]\n}\n]}\n")) << text;
  const nlohmann::json j = nlohmann::json::parse(text);
  ASSERT_EQ(j["R"].size(), 3u);
  EXPECT_EQ(j["R"][2]["sn_r"], "R2");
  EXPECT_EQ(j["R"][1]["l_r"][1], 1.5);

  EXPECT_EQ(common::JsonTableStart("C") + std::string(common::kJsonTableEnd), "{ \"C\": []}\n");
  EXPECT_TRUE(nlohmann::json::parse(common::JsonTableStart("C") + std::string(common::kJsonTableEnd))["C"].empty());
  // A null stream is reported as kJsonNoFile by the object writer and as false by the table start.
  EXPECT_EQ(common::WriteJsonObject(nullptr, {{"a", 1}}), common::kJsonNoFile);
  EXPECT_FALSE(common::WriteJsonTableStart(nullptr, "C"));
}

}  // namespace
