/*
 * Tests JsonQuote: each case gives the exact quoted text and must parse back, by an independent
 * parser, to the original bytes.
 */
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "common/json/json_text.h"

namespace {

TEST(JsonQuote, EscapesAndRoundTrips) {
  struct Case {
    std::string text;
    std::string quoted;
  };
  const std::vector<Case> cases = {
      {"", "\"\""},
      {"R12", "\"R12\""},
      {"a\"b", "\"a\\\"b\""},
      {"C:\\dir\\", "\"C:\\\\dir\\\\\""},
      {"tab\there\nline\r", "\"tab\\there\\nline\\r\""},
      {std::string("\x01\x1f\b\f", 4), "\"\\u0001\\u001f\\b\\f\""},
      {std::string("nul\0x", 5), "\"nul\\u0000x\""},
      {"slash/ del\x7f", "\"slash/ del\x7f\""},
  };
  for (const Case& c : cases) {
    const std::string quoted = common::JsonQuote(c.text);
    EXPECT_EQ(quoted, c.quoted);
    EXPECT_EQ(nlohmann::json::parse(quoted).get<std::string>(), c.text) << c.quoted;
  }
  // Bytes of 0x80 and above pass through: UTF-8 stays UTF-8, code-page text stays as is.
  EXPECT_EQ(common::JsonQuote("\xd0\x9c\xd0\xb0"), "\"\xd0\x9c\xd0\xb0\"");
  EXPECT_EQ(common::JsonQuote("\xcc\xe0"), "\"\xcc\xe0\"");

  // AppendJsonQuote adds the quoted text after what out already holds.
  std::string out = "[";
  common::AppendJsonQuote(out, "x\"");
  EXPECT_EQ(out, "[\"x\\\"\"");
}

}  // namespace
