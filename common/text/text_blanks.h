#pragma once
#include <string>

namespace common {

// Removes leading and trailing blanks (spaces and tabs) in place.
void Trim(std::string& text);

// Makes the text exactly `width` characters: appends blanks or cuts it.
void PadRight(std::string& text, size_t width);

// Moves the run of blanks that follows each occurrence of c to the end of the text
// (the length stays the same).
void CompactBlanks(std::string& text, char c);

// The integer printed with the format, its leading blanks moved to the end (same length),
// so a right-aligned column becomes left-aligned. Empty when the format takes no integer.
std::string FormatLeftAligned(const char* format, int value);

}  // namespace common
