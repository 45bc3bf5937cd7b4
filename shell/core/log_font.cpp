/*
 * Builds the LOGFONT values of a result window: Win32-style integer scaling, the small-font
 * height, and the five view fonts derived from one normal font.
 */
#include "shell/core/log_font.h"

#include <cstdint>

namespace shell {

int MulDiv(int a, int b, int c) {
  if (c == 0) return -1;
  // The product is formed in 64 bits, so a*b cannot overflow before the division.
  const int64_t product = static_cast<int64_t>(a) * b;
  const int64_t divisor = c;
  int64_t quotient = product / divisor;
  const int64_t remainder = product % divisor;
  // Half away from zero: |2 r| >= |c| moves the quotient one step away from zero.
  if (2 * (remainder < 0 ? -remainder : remainder) >= (divisor < 0 ? -divisor : divisor)) {
    quotient += ((product < 0) != (divisor < 0)) ? -1 : 1;
  }
  return static_cast<int>(quotient);
}

int SmallFontHeight(int height, float scale) {
  return static_cast<int>(static_cast<double>(height) * static_cast<double>(scale));
}

TViewFonts DeriveViewFonts(const TLogFont& normal, float smallScale) {
  TViewFonts fonts;
  fonts.fill(normal);
  // Only the normal font's width is reset to 0; the other four keep the width of the font passed
  // in.
  fonts[kNormalFont].width = 0;
  fonts[kBoldFont].weight = 700;
  fonts[kItalicFont].italic = true;
  fonts[kSmallFont].height = SmallFontHeight(normal.height, smallScale);
  fonts[kSymbolFont].face = "Symbol";
  return fonts;
}

TLogFont InitLogFont(int height, int weight, int charSet, bool italic, const std::string& face) {
  TLogFont font;
  font.height = height;
  font.weight = weight;
  font.charSet = charSet;
  font.italic = italic;
  font.outPrecision = 0;
  font.clipPrecision = 0;
  font.quality = 2;
  font.pitchAndFamily = 18;
  font.face = face;
  return font;
}

}  // namespace shell
