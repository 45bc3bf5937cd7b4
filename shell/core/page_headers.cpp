/*
 * Builds header and footer text. FormHeaderLines centres the text and places the three-character
 * number slots for odd and even pages. PageLine picks the line a page prints and fills its slot
 * through FillPageNumber.
 */
#include "shell/core/page_headers.h"

#include <cstdio>

namespace shell {

std::u32string CenterText(const std::u32string& text, int width, bool fill) {
  if (text.empty()) return fill ? std::u32string(static_cast<size_t>(width), U' ') : std::u32string();
  if (text.size() >= static_cast<size_t>(width)) return text;
  std::u32string line(static_cast<size_t>(width), U' ');
  line.replace((static_cast<size_t>(width) - text.size()) / 2, text.size(), text);
  return line;
}

THeaderLines FormHeaderLines(const std::u32string& text, int width, bool numbered, int alignment) {
  THeaderLines lines;
  lines.a = CenterText(text, width, numbered);
  lines.b = lines.a;
  lines.c = lines.a;
  if (!numbered) return lines;
  const int length = static_cast<int>(lines.b.size());
  // The right slot starts four characters before the end, leaving one blank after the three
  // digits; width 16 gives 12.
  const int right = length - 4;
  switch (alignment) {
    case kAlignLeft: lines.slotB = lines.slotC = 0; break;
    // The centre slot begins at length / 2 - 4, so width 16 gives 4.
    case kAlignCentre: lines.slotB = lines.slotC = length / 2 - 4; break;
    case kAlignOutside: lines.slotB = 0; lines.slotC = right; break;
    case kAlignInside: lines.slotB = right; lines.slotC = 0; break;
    default: lines.slotB = lines.slotC = right; break;
  }
  return lines;
}

std::u32string FillPageNumber(const std::u32string& line, int slot, int number) {
  if (slot < 0 || static_cast<size_t>(slot) + 3 > line.size()) return line;
  char digits[16];
  // "%3d" pads a number to three characters, but a four-digit number writes four, so replacing
  // three characters lengthens the line by one.
  std::snprintf(digits, sizeof digits, "%3d", number);
  const std::string text(digits);
  std::u32string out = line;
  out.replace(static_cast<size_t>(slot), 3, std::u32string(text.begin(), text.end()));
  return out;
}

std::u32string PageLine(const THeaderLines& lines, bool firstPage, int pageNumber, bool numbered,
                        bool numberOnFirstPage) {
  if (lines.a.empty()) return {};
  // A first page that prints no number gets line A, which has no slot.
  if (firstPage && !(numbered && numberOnFirstPage)) return lines.a;
  const bool odd = pageNumber % 2 != 0;
  const std::u32string& line = odd ? lines.b : lines.c;
  if (!numbered) return line;
  return FillPageNumber(line, odd ? lines.slotB : lines.slotC, pageNumber);
}

}  // namespace shell
