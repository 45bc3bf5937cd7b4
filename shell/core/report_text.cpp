/*
 * Converts report text between bytes and Unicode: it validates and decodes UTF-8, maps code page
 * 1251 both ways, encodes UTF-8, remaps single DOS bytes to Windows bytes, and finds a character's
 * Symbol-font glyph. For 1251, the letters 0xC0..0xFF are computed and only 0x80..0xBF go through
 * kCp1251Upper. DecodeUtf8 trusts lead bytes, and IsValidUtf8 applies the stricter rules of
 * Utf8SequenceLength. SymbolGlyph chains UnicodeToCp1251 into kSymbolEncoding, so the glyph is
 * found through the character's 1251 byte.
 */
#include "shell/core/report_text.h"

#include <array>

namespace shell {
namespace {

// 0x80 to 0xBF of code page 1251; 0xC0 to 0xFF are U+0410 to U+044F in order.
constexpr std::array<char16_t, 64> kCp1251Upper = {
    0x0402, 0x0403, 0x201A, 0x0453, 0x201E, 0x2026, 0x2020, 0x2021,
    0x20AC, 0x2030, 0x0409, 0x2039, 0x040A, 0x040C, 0x040B, 0x040F,
    0x0452, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
    0xFFFD, 0x2122, 0x0459, 0x203A, 0x045A, 0x045C, 0x045B, 0x045F,
    0x00A0, 0x040E, 0x045E, 0x0408, 0x00A4, 0x0490, 0x00A6, 0x00A7,
    0x0401, 0x00A9, 0x0404, 0x00AB, 0x00AC, 0x00AD, 0x00AE, 0x0407,
    0x00B0, 0x00B1, 0x0406, 0x0456, 0x0491, 0x00B5, 0x00B6, 0x00B7,
    0x0451, 0x2116, 0x0454, 0x00BB, 0x0458, 0x0405, 0x0455, 0x0457};

// The Symbol font's encoding from 0x20 to 0xFF (Adobe's public table); 0 where the encoding
// assigns nothing.
constexpr std::array<char16_t, 224> kSymbolEncoding = {
    // 0x20
    0x0020, 0x0021, 0x2200, 0x0023, 0x2203, 0x0025, 0x0026, 0x220B,
    0x0028, 0x0029, 0x2217, 0x002B, 0x002C, 0x2212, 0x002E, 0x002F,
    0x0030, 0x0031, 0x0032, 0x0033, 0x0034, 0x0035, 0x0036, 0x0037,
    0x0038, 0x0039, 0x003A, 0x003B, 0x003C, 0x003D, 0x003E, 0x003F,
    // 0x40
    0x2245, 0x0391, 0x0392, 0x03A7, 0x0394, 0x0395, 0x03A6, 0x0393,
    0x0397, 0x0399, 0x03D1, 0x039A, 0x039B, 0x039C, 0x039D, 0x039F,
    0x03A0, 0x0398, 0x03A1, 0x03A3, 0x03A4, 0x03A5, 0x03C2, 0x03A9,
    0x039E, 0x03A8, 0x0396, 0x005B, 0x2234, 0x005D, 0x22A5, 0x005F,
    // 0x60
    0x203E, 0x03B1, 0x03B2, 0x03C7, 0x03B4, 0x03B5, 0x03C6, 0x03B3,
    0x03B7, 0x03B9, 0x03D5, 0x03BA, 0x03BB, 0x03BC, 0x03BD, 0x03BF,
    0x03C0, 0x03B8, 0x03C1, 0x03C3, 0x03C4, 0x03C5, 0x03D6, 0x03C9,
    0x03BE, 0x03C8, 0x03B6, 0x007B, 0x007C, 0x007D, 0x223C, 0,
    // 0x80 to 0x9F: unassigned
    0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0,
    0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0,
    // 0xA0
    0x20AC, 0x03D2, 0x2032, 0x2264, 0x2044, 0x221E, 0x0192, 0x2663,
    0x2666, 0x2665, 0x2660, 0x2194, 0x2190, 0x2191, 0x2192, 0x2193,
    0x00B0, 0x00B1, 0x2033, 0x2265, 0x00D7, 0x221D, 0x2202, 0x2022,
    0x00F7, 0x2260, 0x2261, 0x2248, 0x2026, 0x23D0, 0x23AF, 0x21B5,
    // 0xC0
    0x2135, 0x2111, 0x211C, 0x2118, 0x2297, 0x2295, 0x2205, 0x2229,
    0x222A, 0x2283, 0x2287, 0x2284, 0x2282, 0x2286, 0x2208, 0x2209,
    0x2220, 0x2207, 0x00AE, 0x00A9, 0x2122, 0x220F, 0x221A, 0x22C5,
    0x00AC, 0x2227, 0x2228, 0x21D4, 0x21D0, 0x21D1, 0x21D2, 0x21D3,
    // 0xE0
    0x25CA, 0x2329, 0x00AE, 0x00A9, 0x2122, 0x2211, 0x239B, 0x239C,
    0x239D, 0x23A1, 0x23A2, 0x23A3, 0x23A7, 0x23A8, 0x23A9, 0x23AA,
    0, 0x232A, 0x222B, 0x2320, 0x23AE, 0x2321, 0x239E, 0x239F,
    0x23A0, 0x23A4, 0x23A5, 0x23A6, 0x23AB, 0x23AC, 0x23AD, 0};

// Length of the UTF-8 sequence that starts at bytes[i] and is well-formed, 0 when none is.
size_t Utf8SequenceLength(std::string_view bytes, size_t i) {
  const auto at = [&](size_t k) { return static_cast<unsigned char>(bytes[k]); };
  const unsigned char b = at(i);
  // A byte below 0x80 is a complete one-byte sequence.
  if (b < 0x80) return 1;
  size_t length;
  unsigned char low = 0x80, high = 0xBF;  // allowed range of the second byte
  // Lead bytes start at 0xC2 because 0xC0 and 0xC1 could only begin overlong forms. Continuation
  // bytes and 0xF5..0xFF fall to the final else and are refused as leads.
  if (b >= 0xC2 && b <= 0xDF) {
    length = 2;
  } else if (b >= 0xE0 && b <= 0xEF) {
    length = 3;
    if (b == 0xE0) low = 0xA0;   // no overlong forms
    if (b == 0xED) high = 0x9F;  // no surrogates
  } else if (b >= 0xF0 && b <= 0xF4) {
    length = 4;
    // After 0xF0 the second byte must be at least 0x90, which rules out overlong four-byte forms.
    if (b == 0xF0) low = 0x90;
    if (b == 0xF4) high = 0x8F;  // nothing above U+10FFFF
  } else {
    return 0;
  }
  // A sequence cut off by the end of the input is not well-formed.
  if (i + length > bytes.size()) return 0;
  // Only the second byte has a narrowed range; later bytes just need the form 10xxxxxx. E0 9F 80
  // fails here because 0x9F < 0xA0.
  if (at(i + 1) < low || at(i + 1) > high) return 0;
  for (size_t k = 2; k < length; ++k) {
    if ((at(i + k) & 0xC0) != 0x80) return 0;
  }
  return length;
}

}  // namespace

bool IsValidUtf8(std::string_view bytes) {
  // Advances one sequence at a time; an empty input is valid.
  for (size_t i = 0; i < bytes.size();) {
    const size_t length = Utf8SequenceLength(bytes, i);
    if (length == 0) return false;
    i += length;
  }
  return true;
}

char32_t Cp1251ToUnicode(unsigned char byte) {
  if (byte < 0x80) return byte;
  // 0xC0 becomes U+0410 and 0xFF becomes U+044F.
  if (byte >= 0xC0) return 0x0410 + (byte - 0xC0);
  return kCp1251Upper[byte - 0x80];
}

int UnicodeToCp1251(char32_t c) {
  if (c < 0x80) return static_cast<int>(c);
  if (c >= 0x0410 && c <= 0x044F) return static_cast<int>(c - 0x0410 + 0xC0);
  // kCp1251Upper holds U+FFFD in one slot; refusing it first keeps U+FFFD from encoding as that
  // slot's byte.
  if (c == 0xFFFD) return -1;
  // A linear search of the 64 entries; the first match wins.
  for (size_t k = 0; k < kCp1251Upper.size(); ++k) {
    if (kCp1251Upper[k] == c) return static_cast<int>(0x80 + k);
  }
  return -1;
}

std::u32string DecodeUtf8(std::string_view bytes) {
  // Sized once to the characters: every byte but a continuation byte starts one.
  size_t count = 0;
  // "Aж" is 41 D0 B6, which has two bytes that are not continuation bytes, so two characters.
  for (char b : bytes) count += (static_cast<unsigned char>(b) & 0xC0) != 0x80;
  std::u32string out(count, U'\0');
  size_t k = 0;
  // k < count stops writing once the counted slots are full, since here a continuation byte at i
  // is still read as if it were a lead byte.
  for (size_t i = 0; i < bytes.size() && k < count;) {
    const auto b = static_cast<unsigned char>(bytes[i]);
    // The length comes from the lead byte alone; the continuation bytes are not checked here.
    size_t length = b < 0x80 ? 1 : b < 0xE0 ? 2 : b < 0xF0 ? 3 : 4;
    // A sequence cut off at the end uses only the bytes that remain.
    if (i + length > bytes.size()) length = bytes.size() - i;
    // The lead byte gives 5, 4 or 3 bits, and each continuation byte adds 6: D0 B6 gives (0x10 <<
    // 6) | 0x36 = 0x436.
    char32_t c = length == 1 ? b : length == 2 ? (b & 0x1F) : length == 3 ? (b & 0x0F) : (b & 0x07);
    for (size_t m = 1; m < length; ++m) c = (c << 6) | (static_cast<unsigned char>(bytes[i + m]) & 0x3F);
    out[k++] = c;
    i += length;
  }
  return out;
}

std::u32string DecodeCp1251(std::string_view bytes) {
  // Each byte gives exactly one character, so the output is sized once.
  std::u32string out(bytes.size(), U'\0');
  for (size_t i = 0; i < bytes.size(); ++i) out[i] = Cp1251ToUnicode(static_cast<unsigned char>(bytes[i]));
  return out;
}

std::string EncodeUtf8(std::u32string_view text) {
  std::string out;
  // One byte per character is reserved; multi-byte sequences grow the string past that.
  out.reserve(text.size());
  for (char32_t c : text) {
    if (c < 0x80) {
      out.push_back(static_cast<char>(c));
    } else if (c < 0x800) {
      // U+0436 gives 0xC0 | 0x10 = 0xD0, then 0x80 | 0x36 = 0xB6.
      out.push_back(static_cast<char>(0xC0 | (c >> 6)));
      out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
    } else if (c < 0x10000) {
      out.push_back(static_cast<char>(0xE0 | (c >> 12)));
      out.push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
      out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
    } else {
      // Four bytes carry 21 bits: 3 in the lead byte and 6 in each of the three continuation
      // bytes.
      out.push_back(static_cast<char>(0xF0 | (c >> 18)));
      out.push_back(static_cast<char>(0x80 | ((c >> 12) & 0x3F)));
      out.push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
      out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
    }
  }
  return out;
}

unsigned char DosToWindows(unsigned char byte) {
  // 0x80..0xAF move up by 0x40 to 0xC0..0xEF, and 0xE0..0xEF move up by 0x10 to 0xF0..0xFF.
  if (byte >= 0x80 && byte <= 0xAF) return static_cast<unsigned char>(byte + 0x40);
  if (byte >= 0xE0 && byte <= 0xEF) return static_cast<unsigned char>(byte + 0x10);
  if (byte >= 0xB0) return ' ';  // 0xB0-0xDF and 0xF0-0xFF
  return byte;
}

char32_t SymbolGlyph(char32_t c) {
  // Characters with no 1251 byte (-1) and bytes below 0x20 come back unchanged.
  const int byte = UnicodeToCp1251(c);
  if (byte < 0x20) return c;
  const char16_t glyph = kSymbolEncoding[static_cast<size_t>(byte - 0x20)];
  // A byte that kSymbolEncoding leaves at 0 also keeps the original character.
  return glyph != 0 ? glyph : c;
}

}  // namespace shell
