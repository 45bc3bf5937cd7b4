#pragma once
#include <string>
#include <string_view>

namespace common {

// A JSON string literal for `text`: quotes around it, '"' and '\' escaped, control
// characters (below 0x20) escaped, every other byte (also >= 0x80) passed through, so
// names in any single-byte code page come back byte for byte.
std::string JsonQuote(std::string_view text);

// Same literal, appended to `out` (for building long JSON texts without temporaries).
void AppendJsonQuote(std::string& out, std::string_view text);

}  // namespace common
