#pragma once
#include <span>
#include <string_view>
#include <vector>

namespace common {

// The value as "%lf" (six decimals), cut (not rounded) after `digits` decimals when digits is
// not negative, read back: (2.718281828, 2) -> 2.71, (2.718281828, -1) -> 2.718282. A value
// that is not finite is returned as it is.
double RoundToDigits(double value, int digits);

// For each i, the position in the text of the occurrences[i]-th (from 1) occurrence of
// chars[i], or -1. Pairs beyond the shorter of the two lists are not searched.
std::vector<int> FindNthChars(std::string_view text, std::string_view chars, std::span<const int> occurrences);

}  // namespace common
