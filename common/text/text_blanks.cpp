/*
 * In-place blank helpers for std::string, where only space and tab count as blanks.
 * FormatLeftAligned prints through PrintfInteger and then moves the leading blanks to the end.
 */
#include "common/text/text_blanks.h"

#include "common/text/printf_format.h"

namespace common {
namespace {
bool IsBlank(char c) { return c == ' ' || c == '\t'; }
}  // namespace

void Trim(std::string& text) {
  size_t end = text.size();
  while (end > 0 && IsBlank(text[end - 1])) --end;
  size_t start = 0;
  while (start < end && IsBlank(text[start])) ++start;
  // The tail is cut first. Erasing the front first would shift the characters, and end would no
  // longer point at the right place.
  text.erase(end);
  text.erase(0, start);
}

void PadRight(std::string& text, size_t width) { text.resize(width, ' '); }

void CompactBlanks(std::string& text, char c) {
  std::string out;
  out.reserve(text.size());
  size_t moved = 0;
  for (size_t i = 0; i < text.size(); ++i) {
    out += text[i];
    if (text[i] != c) continue;
    while (i + 1 < text.size() && text[i + 1] == ' ') {
      ++i;
      ++moved;
    }
  }
  // The moved blanks are appended once at the end, so the length does not change.
  out.append(moved, ' ');
  text = std::move(out);
}

std::string FormatLeftAligned(const char* format, int value) {
  std::string text;
  if (!PrintfInteger(format, value, text)) return {};
  size_t blanks = 0;
  while (blanks < text.size() && text[blanks] == ' ') ++blanks;
  text.erase(0, blanks);
  text.append(blanks, ' ');
  return text;
}

}  // namespace common
