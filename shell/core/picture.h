#pragma once
#include <string>
#include <string_view>

namespace shell {

// Input pictures as the page dialogs use them: '#' a digit, '?' a letter, '&' a letter
// (upper-cased), '@' any character, '!' any character (upper-cased), '{a,b}' one of the
// alternatives, '[...]' an optional part, '*' followed by a count or not: repetition of the
// next item, ';' takes the next character literally; anything else stands for itself.

// True when the text can be the beginning of a text the picture describes (the empty text
// always can); the picture need not be complete. A malformed picture accepts nothing but "".
bool MatchesPicturePrefix(std::string_view picture, std::u32string_view text);

// The picture of a whole number: a sign or a digit first ("{+,-,#}", or "{+,#}" when no
// negative value is allowed), then digits - 1 digits.
std::string IntPicture(bool signedNumber, int digits);

// The picture of a decimal number of n digits with f fraction digits; for n = 5 and f = 2:
// {+,-,#}{.##,#.##,##.##,###.##}.
std::string RealPicture(bool signedNumber, int digits, int fractionDigits);

}  // namespace shell
