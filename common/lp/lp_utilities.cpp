/*
 * Two text helpers: RoundToDigits cuts a value's "%lf" text after a number of decimals and reads
 * it back, and FindNthChars finds the n-th occurrence of each given character.
 */
#include "common/lp/lp_utilities.h"

#include <charconv>
#include <cmath>
#include <string>

#include "common/text/sprintf.h"

namespace common {

double RoundToDigits(double value, int digits) {
  if (!std::isfinite(value)) return value;
  // The text has no fixed size here: a value of any magnitude is printed whole.
  std::string text = Sprintf("%lf", value);
  const size_t point = text.find('.');
  // For 2.718281828 the text is "2.718282" with the point at 1. Digits 2 gives 4 < 8, so it is cut
  // to "2.71"; digits 6 gives 8, which is not less than 8, so nothing is cut.
  if (digits >= 0 && point != std::string::npos && point + 1 + static_cast<size_t>(digits) < text.size())
    text.resize(point + 1 + static_cast<size_t>(digits));
  double result = value;
  // If parsing fails, from_chars leaves result unchanged, so the input value is returned.
  std::from_chars(text.data(), text.data() + text.size(), result);
  return result;
}

std::vector<int> FindNthChars(std::string_view text, std::string_view chars, std::span<const int> occurrences) {
  const size_t n = std::min(chars.size(), occurrences.size());
  std::vector<int> positions(n, -1);
  for (size_t i = 0; i < n; ++i) {
    int seen = 0;
    for (size_t at = 0; at < text.size(); ++at) {
      // An occurrence of zero or less never equals seen, which starts at 1, so its position stays
      // -1.
      if (text[at] == chars[i] && ++seen == occurrences[i]) {
        positions[i] = static_cast<int>(at);
        break;
      }
    }
  }
  return positions;
}

}  // namespace common
