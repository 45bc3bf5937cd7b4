#pragma once
#include <cstddef>
#include <string>
#include <string_view>

namespace common {

// The most of an input row (or of a text cut from one, a name) that a message quotes, so
// that a message, and "errors.out", stays small whatever the input holds.
inline constexpr size_t kQuotedRowLimit = 200;

// The row as a message quotes it: whole when it has at most kQuotedRowLimit characters,
// else its first kQuotedRowLimit characters followed by "...".
std::string QuotedRow(std::string_view row);

}  // namespace common
