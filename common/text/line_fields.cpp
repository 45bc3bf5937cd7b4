/*
 * Splits and searches separator-delimited lines of the table files. Most helpers treat a trailing
 * "\r" or "\n" as outside the line. CountFields and NextField merge runs of separators so no field
 * is empty, while FieldPositions counts every separator. ReadIntKey joins a line read through the
 * platform layer with a key check and ParseFieldNumber, and reports each failure as a negative
 * code.
 */
#include "common/text/line_fields.h"

#include <cstdint>

#include "common/text/field_number.h"
#include "platform/files.h"

namespace common {
namespace {

bool IsNewline(char c) { return c == '\n' || c == '\r'; }

}  // namespace

std::string_view TrimLineEnd(std::string_view text) {
  while (!text.empty() && IsNewline(text.back())) text.remove_suffix(1);
  return text;
}

int CountFields(std::string_view line, char separator) {
  size_t length = line.size();
  while (length > 0 && (line[length - 1] == separator || IsNewline(line[length - 1]))) --length;
  if (length == 0) return 0;
  int count = 0;
  bool inField = false;
  for (size_t i = 0; i < length; ++i) {
    if (line[i] == separator) {
      // Only a separator that follows field text ends a field, so leading separators and runs add
      // nothing: ",,a,,b" counts 1 after "a", plus the final 1, giving 2.
      if (inField) ++count;
      inField = false;
    } else {
      inField = true;
    }
  }
  return count + 1;  // the last field ends with the line
}

std::vector<size_t> FieldPositions(std::string_view line, char separator) {
  line = TrimLineEnd(line);
  // Position 0 is always present, so an empty line gives {0}.
  std::vector<size_t> positions{0};
  for (size_t i = 0; i < line.size(); ++i) {
    if (line[i] == separator) positions.push_back(i + 1);
  }
  // For "a,b," the positions are {0, 2, 4}; the 4 starts no field and is dropped, giving {0, 2}.
  if (!line.empty() && line.back() == separator) positions.pop_back();
  return positions;
}

bool NextField(std::string_view line, char separator, size_t& scan, size_t& fieldStart, size_t& fieldEnd) {
  size_t p = scan;
  while (p < line.size() && line[p] == separator) ++p;
  if (p >= line.size()) {
    scan = line.size();
    return false;
  }
  fieldStart = p;
  const size_t end = line.find(separator, p);
  fieldEnd = end == std::string_view::npos ? line.size() : end;
  scan = fieldEnd;
  return true;
}

bool HasDelimitedWord(std::string_view line, std::string_view word, char separator) {
  if (word.empty()) return false;
  // The search resumes at at + 1, so every occurrence is tried: "ab" in "xab,ab" fails at 1, after
  // 'x', and matches at 4.
  for (size_t at = line.find(word); at != std::string_view::npos; at = line.find(word, at + 1)) {
    const size_t after = at + word.size();
    const bool startOk = at == 0 || line[at - 1] == separator;
    const bool endOk = after == line.size() || line[after] == separator;
    if (startOk && endOk) return true;
  }
  return false;
}

int FindKeyIndex(std::string_view line, std::span<const std::string_view> keys, char separator) {
  for (size_t i = 0; i < keys.size(); ++i) {
    const std::string_view key = keys[i];
    // line.size() > key.size() makes line[key.size()] valid, so a line that is only the key never
    // matches.
    if (!key.empty() && line.size() > key.size() && line.starts_with(key) && line[key.size()] == separator) {
      return static_cast<int>(i);
    }
  }
  return -1;
}

int FindSubstring(std::string_view text, std::string_view pattern, int& position) {
  if (pattern.empty()) return 0;
  const size_t at = text.find(pattern);
  if (at == std::string_view::npos) return 0;
  // The position is one-based: "c" in "abc" gives 3.
  position = static_cast<int>(at + 1);
  return 1;
}

int NthCharPos(std::string_view text, char c, int n) {
  if (n < 1) return -1;
  for (size_t i = 0; i < text.size(); ++i) {
    // The && means --n runs only on a match, so n counts down the matches to zero.
    if (text[i] == c && --n == 0) return static_cast<int>(i);
  }
  return -1;
}

size_t ReplaceChar(size_t start, size_t end, std::string& text, char from, char to) {
  for (size_t i = start; i < end && i < text.size(); ++i) {
    if (text[i] == from) text[i] = to;
  }
  return end;
}

int ReadIntKey(std::FILE* file, std::string& line, char separator, std::string_view key) {
  line.clear();
  if (!file) return -1;
  if (!platform::ReadLine(file, line)) return -2;
  if (!std::string_view(line).starts_with(key)) return -3;
  if (line.size() <= key.size() || line[key.size()] != separator) return -4;
  int32_t value = 0;
  // Parsing starts right after the separator; leading blanks and a '+' are accepted, and text
  // after the integer is ignored.
  if (!ParseFieldNumber(std::string_view(line).substr(key.size() + 1), value)) return -5;
  return value;
}

}  // namespace common
