/*
 * Turns a report file's raw bytes into decoded lines. LoadReport reads the whole file and hands
 * the bytes to DecodeReport. DecodeReport remaps every byte when asked, picks one decoding for the
 * entire text, then splits the text at newlines and tracks the widest line.
 */
#include "shell/core/line_store.h"

#include <algorithm>

#include "platform/files.h"
#include "shell/core/report_text.h"

namespace shell {

int DecodeReport(std::string bytes, bool dosToWindows, LineStore& lines) {
  lines.clear();
  if (dosToWindows) {
    for (char& c : bytes) c = static_cast<char>(DosToWindows(static_cast<unsigned char>(c)));
  }
  // One decision for the whole file: a report is never half UTF-8 and half code page 1251.
  const bool utf8 = IsValidUtf8(bytes);
  const std::string_view text(bytes);
  // Reserving the newline count plus one leaves room for every line, including a last line that
  // has no final newline.
  lines.reserve(static_cast<size_t>(std::count(text.begin(), text.end(), '\n')) + 1);
  size_t width = 0;
  for (size_t start = 0; start < text.size();) {
    size_t end = text.find('\n', start);
    // next skips past the newline; for "abc\n" it reaches the end, so the loop stops and no empty
    // last line is added.
    const size_t next = end == std::string_view::npos ? text.size() : end + 1;
    if (end == std::string_view::npos) end = text.size();
    // Only a carriage return just before the split point is dropped: "a\r\n" gives "a", while a
    // lone '\r' inside a line stays.
    if (end > start && text[end - 1] == '\r') --end;
    const std::string_view line = text.substr(start, end - start);
    if (utf8) {
      lines.push_back(DecodeUtf8(line));
    } else {
      std::u32string& decoded = lines.emplace_back(line.size(), U'\0');
      for (size_t k = 0; k < line.size(); ++k) decoded[k] = Cp1251ToUnicode(static_cast<unsigned char>(line[k]));
    }
    width = std::max(width, lines.back().size());
    start = next;
  }
  return static_cast<int>(width);
}

bool LoadReport(const std::string& path, bool dosToWindows, LineStore& lines, int& textWidth) {
  lines.clear();
  // The width is set before reading, so a failed read still leaves kUnloadedTextWidth.
  textWidth = kUnloadedTextWidth;
  std::string bytes;
  if (!platform::ReadWholeFile(path, bytes)) return false;
  textWidth = DecodeReport(std::move(bytes), dosToWindows, lines);
  return true;
}

}  // namespace shell
