#pragma once
// Edits of a copied table's text for tests that change one row of an example.
#include <gtest/gtest.h>

#include <string>

namespace testing_support {

// Replaces the only occurrence of `from`; a change that matches twice would test the wrong row.
inline void ReplaceOnce(std::string& text, const std::string& from, const std::string& to) {
  const size_t at = text.find(from);
  ASSERT_NE(at, std::string::npos) << from;
  ASSERT_EQ(text.find(from, at + 1), std::string::npos) << from << " occurs twice";
  text.replace(at, from.size(), to);
}

// The text with Windows line ends.
inline std::string WithCrlf(const std::string& text) {
  std::string out;
  for (char c : text) {
    if (c == '\n') out += '\r';
    out += c;
  }
  return out;
}

}  // namespace testing_support
