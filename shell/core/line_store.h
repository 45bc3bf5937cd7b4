#pragma once
#include <string>
#include <string_view>
#include <vector>

namespace shell {

// The lines of a report, one character per column.
using LineStore = std::vector<std::u32string>;

// Text width before a file is loaded, and after it could not be read.
inline constexpr int kUnloadedTextWidth = 60;

// Splits the file's bytes into lines (each without its "\n" or "\r\n"; no line after a final
// "\n") and decodes them: as UTF-8 when the whole text is valid UTF-8, else as code page 1251.
// With dosToWindows every byte first goes through DosToWindows. Returns the text width, the
// longest line in characters.
int DecodeReport(std::string bytes, bool dosToWindows, LineStore& lines);

// Reads the report file into `lines`. False when the file cannot be read; `lines` is then
// empty and the width kUnloadedTextWidth.
bool LoadReport(const std::string& path, bool dosToWindows, LineStore& lines, int& textWidth);

}  // namespace shell
