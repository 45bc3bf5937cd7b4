/*
 * Tests the JSON reader: ParseJson builds a JsonValue tree whose numbers keep their text as
 * written and whose values record begin and end offsets into the source, and Find looks up a key
 * of one object. Further tests cover JsonUnquote, the error kind and offset of each refused text
 * and its line and column from JsonErrorText, the element-by-element JsonReader, one-time sizing
 * of array storage, and IsJsonNumber.
 */
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "common/json/json_reader.h"
#include "common/json/json_text.h"

using common::JsonErrorKind;
using common::JsonValue;

namespace {

// Every text this reader refuses below is also checked against an independent parser, so the
// refusals follow JSON and not just this reader.
bool NlohmannAccepts(const std::string& text) { return nlohmann::json::accept(text); }

TEST(JsonReader, ReadsValuesKeepingNumberTextsAndOffsets) {
  // A UTF-8 byte order mark, blanks and a CRLF around the object are accepted; v.begin skips them
  // and points at '{'.
  const std::string text =
      "\xEF\xBB\xBF { \"a\": 1.50, \"b\": [-0, 1e+20, 2E-3], \"s\": \"x\\ty\", \"t\": true, \"n\": null,"
      " \"o\": {\"k\": []}}\r\n";
  JsonValue v;
  common::JsonError error;
  ASSERT_TRUE(common::ParseJson(text, v, error)) << common::JsonErrorText(text, error);
  ASSERT_TRUE(v.IsObject());
  ASSERT_EQ(v.members.size(), 6u);
  EXPECT_EQ(v.Find("a")->text, "1.50");  // as written, not re-printed
  const JsonValue* b = v.Find("b");
  ASSERT_TRUE(b && b->IsArray());
  ASSERT_EQ(b->elements.size(), 3u);
  EXPECT_EQ(b->elements[0].text, "-0");
  EXPECT_EQ(b->elements[1].text, "1e+20");
  EXPECT_EQ(b->elements[2].text, "2E-3");
  // begin and end form a half-open range: end is one past the closing ']'.
  EXPECT_EQ(text.substr(b->begin, b->end - b->begin), "[-0, 1e+20, 2E-3]");
  // Texts are unescaped: the two characters \t become one tab byte.
  EXPECT_EQ(v.Find("s")->text, "x\ty");
  EXPECT_EQ(v.Find("t")->kind, JsonValue::Kind::kBool);
  EXPECT_EQ(v.Find("n")->kind, JsonValue::Kind::kNull);
  EXPECT_TRUE(v.Find("o")->Find("k")->IsArray());
  EXPECT_EQ(text[v.begin], '{');
  EXPECT_EQ(text[v.end - 1], '}');
}

TEST(JsonReader, FindsOnlyWholeKeysOfItsOwnLevel) {
  JsonValue v;
  common::JsonError error;
  // Duplicate keys are accepted; "nv" also appears as a text, inside a longer key and as a nested
  // key, none of which Find takes.
  ASSERT_TRUE(common::ParseJson(R"({"nv_b": [1], "o": {"nv": 2}, "s": "nv", "nv": 3, "nv": 4})", v, error));
  ASSERT_NE(v.Find("nv"), nullptr);
  EXPECT_EQ(v.Find("nv")->text, "3");  // the first of a repeated key
  ASSERT_TRUE(common::ParseJson(R"({"nv_b": [1], "o": {"nv": 2}, "s": "nv", "xnv": 1})", v, error));
  // Neither "xnv" nor "nv_b" nor a text value matches "nv", and "n", a prefix of those keys,
  // matches nothing either.
  EXPECT_EQ(v.Find("nv"), nullptr);
  EXPECT_EQ(v.Find("n"), nullptr);
  EXPECT_EQ(v.Find("o")->Find("nv")->text, "2");
}

TEST(JsonReader, UnescapesTextsIntoBytes) {
  struct Case {
    std::string literal;
    std::string text;
  };
  const std::vector<Case> cases = {
      {R"("\" \\ \/ \b \f \n \r \t")", "\" \\ / \b \f \n \r \t"},
      {R"("\u0041\u00e9\u20AC")", "A\xC3\xA9\xE2\x82\xAC"},    // UTF-8 bytes of e-acute and the euro sign
      {R"("\ud83d\ude00")", "\xF0\x9F\x98\x80"},                // a surrogate pair
      {R"("\u0000\u001f")", std::string("\0\x1f", 2)},
      {"\"\xcc\xe0\xf0\xf8\xf0\xf3\xf2\"", "\xcc\xe0\xf0\xf8\xf0\xf3\xf2"},  // cp1251 bytes as they are
      {"\"\xd0\x9c\xd0\xb0\"", "\xd0\x9c\xd0\xb0"},
  };
  for (const Case& c : cases) {
    std::string text;
    ASSERT_TRUE(common::JsonUnquote(c.literal, text)) << c.literal;
    EXPECT_EQ(text, c.text) << c.literal;
  }
  // JsonQuote and JsonUnquote are inverse for every byte.
  std::string all;
  // All 256 byte values, NUL and bytes of 0x80 and above included, go through JsonQuote and back
  // unchanged.
  for (int b = 0; b < 256; ++b) all.push_back(static_cast<char>(b));
  std::string back;
  ASSERT_TRUE(common::JsonUnquote(common::JsonQuote(all), back));
  EXPECT_EQ(back, all);
  // Not one whole literal.
  for (const char* bad : {"abc", "\"a\" ", " \"a\"", "\"a", "1", ""}) {
    EXPECT_FALSE(common::JsonUnquote(bad, back)) << bad;
  }
}

TEST(JsonReader, RefusesMalformedTextWithKindAndPlace) {
  struct Case {
    std::string text;
    JsonErrorKind kind;
    std::size_t offset;
  };
  // Offsets are 0-based byte positions: the opening quote of an unterminated text (6), the
  // backslash of a bad escape (8, 2), the first character of a bad number (1), and the '1' after
  // the complete number "0" in "[01]" (2). For kTooDeep the offset kMaxJsonDepth is the index of
  // the first '[' beyond kMaxJsonDepth levels.
  const std::vector<Case> cases = {
      {"", JsonErrorKind::kEndOfText, 0},
      {"{\"a\": \"xy}", JsonErrorKind::kUnterminatedString, 6},
      {"{\"a\": \"x\\qy\"}", JsonErrorKind::kBadEscape, 8},
      {"[\"\\u12g4\"]", JsonErrorKind::kBadUnicode, 2},
      {"[\"\\ud800x\"]", JsonErrorKind::kBadUnicode, 2},  // lone high surrogate
      {"[\"\\udc00\"]", JsonErrorKind::kBadUnicode, 2},   // lone low surrogate
      {"[\"a\tb\"]", JsonErrorKind::kControlCharacter, 3},
      {"{\"a\": 1 \"b\": 2}", JsonErrorKind::kUnexpectedCharacter, 8},  // missing ','
      {"{\"a\" 1}", JsonErrorKind::kUnexpectedCharacter, 5},           // missing ':'
      {"[1, 2", JsonErrorKind::kEndOfText, 5},                          // missing ']'
      {"[1, 2}", JsonErrorKind::kUnexpectedCharacter, 5},
      {"[1, 2,]", JsonErrorKind::kUnexpectedCharacter, 6},  // trailing comma
      {"{\"a\": 1,}", JsonErrorKind::kUnexpectedCharacter, 8},
      {"{a: 1}", JsonErrorKind::kUnexpectedCharacter, 1},
      {"[+1]", JsonErrorKind::kUnexpectedCharacter, 1},
      {"[.5]", JsonErrorKind::kUnexpectedCharacter, 1},
      {"[1.]", JsonErrorKind::kBadNumber, 1},
      {"[-]", JsonErrorKind::kBadNumber, 1},
      {"[1e]", JsonErrorKind::kBadNumber, 1},
      {"[01]", JsonErrorKind::kUnexpectedCharacter, 2},
      {"[nan]", JsonErrorKind::kUnexpectedCharacter, 1},
      {"[tru]", JsonErrorKind::kUnexpectedCharacter, 1},
      {"{} {}", JsonErrorKind::kTrailingText, 3},
      {"{\"a\": 1 /* note */}", JsonErrorKind::kUnexpectedCharacter, 8},
      {std::string(600, '['), JsonErrorKind::kTooDeep, static_cast<std::size_t>(common::kMaxJsonDepth)},
  };
  for (const Case& c : cases) {
    JsonValue v;
    common::JsonError error;
    EXPECT_FALSE(common::ParseJson(c.text, v, error)) << c.text;
    EXPECT_EQ(error.kind, c.kind) << c.text;
    EXPECT_EQ(error.offset, c.offset) << c.text;
    EXPECT_FALSE(NlohmannAccepts(c.text)) << c.text;
  }
  // Far deeper nesting is refused the same way, without running out of stack.
  JsonValue v;
  common::JsonError error;
  EXPECT_FALSE(common::ParseJson(std::string(200000, '['), v, error));
  EXPECT_EQ(error.kind, JsonErrorKind::kTooDeep);
  // A hundred levels parse, so the depth limit is at least 100.
  EXPECT_TRUE(common::ParseJson(std::string(100, '[') + std::string(100, ']'), v, error));

  const std::string text = "{\n  \"a\": [1,\n  2 3]\n}";
  ASSERT_FALSE(common::ParseJson(text, v, error));
  // Lines are counted by '\n' and columns from 1: the fault is the '3' at index 4 of the third
  // line "  2 3]", hence column 5.
  EXPECT_EQ(common::JsonErrorText(text, error), "unexpected character at line 3, column 5");
}

// The reader walks the text in place: NextMember yields each key, NextElement is true while the
// array has another element, and each value is then read whole with ReadValue or passed over with
// SkipValue; Peek shows its first character so the caller can choose per element.
TEST(JsonReader, WalksContainersElementByElement) {
  common::JsonReader reader(R"({"T": [{"a": 1}, 7, {"a": 2}], "rest": {"x": [true]}})");
  ASSERT_TRUE(reader.BeginObject());
  std::string key;
  ASSERT_TRUE(reader.NextMember(key));
  EXPECT_EQ(key, "T");
  ASSERT_TRUE(reader.BeginArray());
  std::vector<std::string> seen;
  while (reader.NextElement()) {
    if (reader.Peek() == '{') {
      JsonValue v;
      ASSERT_TRUE(reader.ReadValue(v));
      seen.push_back(v.Find("a")->text);
    } else {
      ASSERT_TRUE(reader.SkipValue());
      seen.push_back("skipped");
    }
  }
  EXPECT_EQ(seen, (std::vector<std::string>{"1", "skipped", "2"}));
  ASSERT_TRUE(reader.NextMember(key));
  EXPECT_EQ(key, "rest");
  EXPECT_TRUE(reader.SkipValue());
  // NextMember is false at the object's '}', and ExpectEnd is then true with nothing left.
  EXPECT_FALSE(reader.NextMember(key));
  EXPECT_TRUE(reader.ExpectEnd());
  EXPECT_FALSE(reader.Failed());

  // A fault sticks: later calls fail and keep the first fault.
  common::JsonReader bad("[1 2]");
  ASSERT_TRUE(bad.BeginArray());
  EXPECT_TRUE(bad.NextElement());
  EXPECT_TRUE(bad.SkipValue());
  // After 1, NextElement finds '2' where ',' or ']' must stand: a fault at offset 3.
  EXPECT_FALSE(bad.NextElement());
  EXPECT_TRUE(bad.Failed());
  EXPECT_EQ(bad.Error().offset, 3u);
  EXPECT_FALSE(bad.SkipValue());
  EXPECT_EQ(bad.Error().offset, 3u);
}

// A new array is sized from the text before it is read: the count must see through texts,
// escapes and nested containers, or a long array would grow step by step again.
TEST(JsonReader, SizesANewArrayOnceFromTheText) {
  // Commas and brackets inside texts, also after an escaped quote, and inside nested arrays and
  // objects are not counted: the last two cases hold 3 elements each.
  struct Case {
    const char* text;
    std::size_t elements;
  } const cases[] = {
      {"[]", 0},
      {"[ ]", 0},
      {"[7]", 1},
      {"[1, 2, 3]", 3},
      {R"(["a,b", "c]d", "e\",f"])", 3},
      {R"([[1, 2], {"k": [3, 4], "m": "],"}, 5])", 3},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    JsonValue v;
    common::JsonError error;
    ASSERT_TRUE(common::ParseJson(c.text, v, error));
    EXPECT_EQ(v.elements.size(), c.elements);
    // Capacity equal to size means storage was reserved once at the exact count; a larger
    // reservation fails too.
    EXPECT_EQ(v.elements.capacity(), c.elements);
  }
  // Only values that are there count: bare commas reserve nothing; the reader holds just the
  // element it was reading when it found the fault.
  JsonValue commas;
  common::JsonError fault;
  EXPECT_FALSE(common::ParseJson("[" + std::string(100000, ',') + "]", commas, fault));
  EXPECT_LE(commas.elements.capacity(), 1u);
  // Arrays inside objects inside arrays are each sized from their own elements.
  JsonValue v;
  common::JsonError error;
  ASSERT_TRUE(common::ParseJson(R"({"outer": [{"inner": [1, 2, 3, 4]}, 0]})", v, error));
  const JsonValue& outer = *v.Find("outer");
  // outer holds 2 elements, the first an object whose inner array holds 4; neither count includes
  // the other's elements.
  EXPECT_EQ(outer.elements.capacity(), 2u);
  EXPECT_EQ(outer.elements[0].Find("inner")->elements.capacity(), 4u);
}

TEST(JsonReader, NumberGrammar) {
  // The whole text must be a number: JSON allows no leading '+', no bare '.', no leading zero, no
  // hex, inf or nan, and no blanks around it.
  for (const char* good : {"0", "-0", "12", "-1.25", "1e5", "1E+5", "2.5e-10"}) {
    EXPECT_TRUE(common::IsJsonNumber(good)) << good;
  }
  for (const char* bad : {"", "+1", ".5", "1.", "01", "1e", "--1", "0x10", "inf", "nan", " 1", "1 "}) {
    EXPECT_FALSE(common::IsJsonNumber(bad)) << bad;
  }
}

}  // namespace
