/*
 * Turns a printer's paper description into a width and height in whole millimetres and compares
 * them with a minimum. GetPaperSize starts from 210 x 297 (297 x 210 with landscapeDefault),
 * replaces that with the table entry for codes 1 to 41 or with the driver's own size for codes 0
 * and 256, then swaps the sides for landscape; CheckPaperSize only compares that result.
 */
#include "shell/core/paper.h"

#include <array>
#include <cstddef>
#include <utility>

namespace shell {
namespace {

// Portrait sizes in mm of the paper codes 1 to 41.
constexpr std::array<TPaperSize, 41> kPaperSizes = {{
    {215, 279}, {215, 279}, {279, 431}, {279, 431}, {215, 355}, {139, 215}, {184, 266},
    {297, 420}, {210, 297}, {210, 297}, {148, 210}, {250, 354}, {182, 257}, {215, 330},
    {215, 275}, {253, 355}, {279, 431}, {215, 279}, {98, 225},  {104, 241}, {114, 263},
    {108, 279}, {126, 292}, {215, 279}, {215, 279}, {215, 279}, {215, 279}, {162, 229},
    {324, 458}, {229, 324}, {114, 162}, {114, 229}, {250, 353}, {176, 250}, {176, 125},
    {110, 230}, {98, 190},  {92, 165},  {377, 279}, {215, 304}, {215, 330}}};

}  // namespace

TPaperSize GetPaperSize(const TPaperInfo* paper, bool landscapeDefault) {
  TPaperSize size = landscapeDefault ? TPaperSize{297, 210} : TPaperSize{210, 297};
  if (!paper) return size;
  if (paper->paperCode >= 1 && paper->paperCode <= static_cast<int>(kPaperSizes.size())) {
    // The table is indexed by code minus one: code 9 reads kPaperSizes[8].
    size = kPaperSizes[static_cast<std::size_t>(paper->paperCode - 1)];
  } else if (paper->paperCode == 0 || paper->paperCode == 256) {
    // Integer division cuts tenths to whole millimetres: 2159 tenths gives 215.
    size = {paper->paperWidthTenths / 10, paper->paperLengthTenths / 10};
  }
  // The swap also applies to the default, so an unknown code with landscapeDefault and orientation
  // 2 ends as 210 x 297.
  if (paper->orientation == 2) std::swap(size.width, size.height);
  return size;
}

bool CheckPaperSize(const TPaperInfo* paper, int minWidth, int minHeight, bool landscapeDefault) {
  const TPaperSize size = GetPaperSize(paper, landscapeDefault);
  return size.width >= minWidth && size.height >= minHeight;
}

}  // namespace shell
