#pragma once

namespace shell {

// What the printer driver tells about its paper: the Windows paper code (DMPAPER_*: A4 9,
// Letter 1, A3 8, Legal 5, A5 11), the orientation (1 portrait, 2 landscape) and, for the
// codes 0 and 256, the paper's own size in tenths of a millimetre.
struct TPaperInfo {
  int paperCode = 9;
  int orientation = 1;
  int paperWidthTenths = 0;
  int paperLengthTenths = 0;
};

struct TPaperSize {
  int width = 0;   // mm
  int height = 0;  // mm
};

// The paper size for the printer's paper (none: no printer). Unknown codes keep A4 (297 x 210
// with landscapeDefault); landscape orientation swaps width and height.
TPaperSize GetPaperSize(const TPaperInfo* paper, bool landscapeDefault = false);

// True unless the paper is narrower or shorter than the minimum.
bool CheckPaperSize(const TPaperInfo* paper, int minWidth, int minHeight, bool landscapeDefault = false);

}  // namespace shell
