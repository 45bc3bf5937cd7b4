#pragma once
#include <array>
#include <string>

namespace shell {

// a * b / c rounded half away from zero, as Win32's MulDiv; -1 when c is 0.
int MulDiv(int a, int b, int c);

// The fields of a Windows LOGFONT. Heights are in points, negative (character height).
struct TLogFont {
  int height = -10;
  int width = 0;
  int escapement = 0;
  int orientation = 0;
  int weight = 400;
  bool italic = false;
  bool underline = false;
  bool strikeOut = false;
  int charSet = 204;
  int outPrecision = 3;
  int clipPrecision = 2;
  int quality = 1;
  int pitchAndFamily = 0x31;  // fixed pitch, modern family
  std::string face = "Courier New";
};

// The five fonts of a result window, in the order of the markup's font numbers (the two small
// sizes share one font).
enum ViewFont { kNormalFont = 0, kBoldFont, kItalicFont, kSmallFont, kSymbolFont, kViewFontCount };
using TViewFonts = std::array<TLogFont, kViewFontCount>;

// Height of the small font: the product truncated toward zero, computed in double
// (-10 x 0.7f gives -6; the same product in float gives -7).
int SmallFontHeight(int height, float scale);

// The five fonts from the normal one: bold weight 700, italic, the small height, face "Symbol".
TViewFonts DeriveViewFonts(const TLogFont& normal, float smallScale);

// A LOGFONT as the dialogs start it: width, escapement, orientation 0, no underline or
// strike-out, precisions 0, quality 2, pitch and family 18; the face when one is given.
TLogFont InitLogFont(int height, int weight, int charSet, bool italic, const std::string& face);

}  // namespace shell
