#pragma once
#include <string>
#include <string_view>

namespace shell {

// Characters of the report markup.
inline constexpr char32_t kRuleChar = U'\u2014';  // horizontal rule: byte 0x97 of code page 1251
inline constexpr char32_t kBarChar = U'|';       // vertical rule
inline constexpr char32_t kEscapeChar = U'\\';   // font switch: '\\' and '0' to '5'

// True when the whole text is well-formed UTF-8 (no overlong forms, no surrogates).
bool IsValidUtf8(std::string_view bytes);

// Unicode of one code page 1251 byte; the one unassigned byte 0x98 gives U+FFFD.
char32_t Cp1251ToUnicode(unsigned char byte);
// The code page 1251 byte of a character, -1 when the code page has none.
int UnicodeToCp1251(char32_t c);

std::u32string DecodeUtf8(std::string_view bytes);   // bytes must be valid UTF-8
std::string EncodeUtf8(std::u32string_view text);

// Code page 866 text read as code page 1251: the Cyrillic letters move to their 1251 places,
// the box-drawing and other upper characters become blanks.
unsigned char DosToWindows(unsigned char byte);

// The character drawn for `c` in the symbol font. "Symbol" has its own encoding: a character
// that code page 1251 has is taken by its 1251 byte through that encoding (a -> alpha,
// D -> Delta, 0xC6 -> empty set); any other character, or a byte the encoding leaves
// unassigned, stays as it is.
char32_t SymbolGlyph(char32_t c);

}  // namespace shell
