#pragma once
#include <cstdio>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace common {

// Fields of a separator line: a run of separators counts as one, separators at the start and
// the end of the line are ignored, and so are "\n"/"\r\n" at its end; no field is empty.

// The text without the "\r" and "\n" characters at its end.
std::string_view TrimLineEnd(std::string_view text);

// Number of fields ("a" 1, ",,a,,b,," 2, ",,,\n" 0).
int CountFields(std::string_view line, char separator);

// 0, then the position after each separator (here every separator counts, runs are not
// merged); the last position is dropped when the line ends in a separator.
std::vector<size_t> FieldPositions(std::string_view line, char separator);

// Skips separators from `scan`; false at the end of the line. Otherwise the field is
// [fieldStart, fieldEnd) with fieldEnd at the next separator or the line end, and scan is
// left at fieldEnd, so calling again yields the next field (scan = fieldEnd + 1 does too).
bool NextField(std::string_view line, char separator, size_t& scan, size_t& fieldStart, size_t& fieldEnd);

// True when the word occurs preceded by the line start or a separator and followed by a
// separator or the line end.
bool HasDelimitedWord(std::string_view line, std::string_view word, char separator);

// Index of the first (non-empty) key that starts the line and is followed right there by the
// separator; -1 when none.
int FindKeyIndex(std::string_view line, std::span<const std::string_view> keys, char separator);

// 1 and position = start of the first occurrence + 1; 0 when the pattern does not occur
// (an empty pattern never does). An occurrence may end at the text's last character.
int FindSubstring(std::string_view text, std::string_view pattern, int& position);

// Position of the n-th (from 1) occurrence of c; -1 when there are fewer or n < 1.
int NthCharPos(std::string_view text, char c, int n);

// Replaces every `from` by `to` at positions [start, end) of text (end is bounded by the
// text's size); returns end.
size_t ReplaceChar(size_t start, size_t end, std::string& text, char from, char to);

// Reads one line "<key><separator><integer>" and returns the integer. The line read is left
// in `line`. -1 no file, -2 end of file, -3 the line does not start with the key, -4 the
// character after the key is not the separator, -5 no integer there ("%d"). A value of -1
// to -5 in the file reads like these codes.
int ReadIntKey(std::FILE* file, std::string& line, char separator, std::string_view key);

}  // namespace common
