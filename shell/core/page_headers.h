#pragma once
#include <string>

namespace shell {

// Where the page number stands on the page and in its line.
enum NumberPosition { kNumberAtTop = 0, kNumberAtBottom = 1 };
enum NumberAlignment { kAlignRight = 0, kAlignLeft = 1, kAlignCentre = 2, kAlignOutside = 3, kAlignInside = 4 };

// The text in the middle of `width` blanks; an empty text gives the blanks with `fill`, else
// an empty line. A text longer than the line is kept whole.
std::u32string CenterText(const std::u32string& text, int width, bool fill);

// The header (or footer) lines of one side of the page: A for pages without a number, B for
// odd and C for even page numbers. B and C keep a three-character slot for the number
// (slot -1: the line has none). Nothing in them is a format: every character prints as typed.
struct THeaderLines {
  std::u32string a, b, c;
  int slotB = -1;
  int slotC = -1;
};

// The lines of one header or footer text; with `numbered` B and C get their slots by the
// alignment (right, left, centre, outside, inside).
THeaderLines FormHeaderLines(const std::u32string& text, int width, bool numbered, int alignment);

// The line with the number right-aligned in its three-character slot, as "%3d" would print
// it; a longer number lengthens the line. A line without a slot is returned unchanged.
std::u32string FillPageNumber(const std::u32string& line, int slot, int number);

// The header or footer line printed on the page with the given page number: nothing when line
// A is empty; line A on the first page unless it carries a number (numberOnFirstPage);
// elsewhere B or C by parity, with the number when `numbered`.
std::u32string PageLine(const THeaderLines& lines, bool firstPage, int pageNumber, bool numbered,
                        bool numberOnFirstPage);

}  // namespace shell
